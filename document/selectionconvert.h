#pragma once
// Figures of the document turned into figures of another class where they
// lie: the selected arcs become polygons, four-cornered polygons faces (in
// their places), texts give paths of their outlines (at the end of their
// containers). The container conversions of the figure model
// (TGroup::ArcsToPolygons, ...) do the same by walking the whole tree and
// bounding every container, which drops the layers' indexes; these cost
// what they convert when the figures are few and the layers' own children
// (found through the layers' indexes, their places told to them), and walk
// the tree otherwise, bounding only the containers that changed.
//
// The caller takes the undo snapshot first; the containers whose lists
// change are made the document's own here.

#include "document/pagedata.h"

#include <functional>

// The figure made from a figure, bounded, or null when it makes none.
using TFigureMaker = std::function<TZukei*(TZukei& figure)>;

// How the figures are found: through the layers' indexes where they can
// be (the program's), or by the walk over the tree (the plain road).
enum class TConvertRoad { Found, Walk };

// Each listed figure for which make gives a figure is replaced by it in
// its container's list and freed (the document's listener told, the
// selection rid of it); every listed figure met in the page's tree leaves
// the list and loses its selected mark, made into another or not.
void ReplaceListed(TPageData& doc, TList& listed, const TFigureMaker& make,
                   TConvertRoad road = TConvertRoad::Found);

// Each listed figure's made figure appended to the container holding the
// figure, in the order the figures stand there; the listed figures stay
// where they are and listed.
void AppendMadeBehind(TPageData& doc, const TList& listed, const TFigureMaker& make,
                      TConvertRoad road = TConvertRoad::Found);

// Each listed text's characters as new texts to out, in the order the
// texts stand in the page's tree; the texts stay where they are and
// listed, and every other listed figure met in the tree leaves the list
// and loses its selected mark. Nothing of the tree changes.
void SplitListedTexts(TPageData& doc, TList& listed, TList& out, TConvertRoad road = TConvertRoad::Found);
