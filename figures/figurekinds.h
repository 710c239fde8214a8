#pragma once
// The figure classes by name: the record tag that creates each, the kind a
// figure belongs to for the attribute filter, and the nested lists a record
// of each class reads. Each table holds one line per class; a new figure
// class adds its lines here and nowhere else.

#include "figures/recordcursor.h"
#include "figures/zukei.h"
#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <string_view>
#include <vector>

// Which record tree is being read: the page's, the block library's, or a
// figure file's (which knows no layers and no graphs).
enum class RecordPass { Page, Reference, FigureFile };

// A new figure for the record tag (compared without regard to case), or
// null for a tag that creates nothing in this pass. The caller owns it.
TZukei* CreateFigureForTag(std::string_view tag, RecordPass pass);
// Every record tag that creates a figure in some pass, in the table's order:
// with CreateFigureForTag, one figure of each class a drawing can hold.
std::vector<std::string_view> FigureTags();

// The kinds of the attribute filter, in the order the filter tests them.
enum class FilterKind { None, Line, Dimension, Block, Arc, Point, Text, Polygon, Path, Rectangle };

// The filter kind of a figure (its class or a class derived from it);
// None for solids, graphs, containers and bare figures.
FilterKind FilterKindOf(const TZukei* figure);

// Whether every number the figure keeps to place, size or turn it is
// finite: its box, its points, radii, ratios, angles, scales, text and
// texture sizes, and those of every figure it holds. A transform whose
// result would not be finite is refused by this test of the result.
bool FigureValuesFinite(const TZukei& figure);

// Whether a scale of sx and sy leaves the figure's box (width and height;
// a scale about any point multiplies each by its own factor) below the
// largest size a typed value may come to (kLargestTypedValue) along each
// side that it enlarges. A scale of at most 1 either way makes nothing
// larger, so a figure that is already that large may still be made
// smaller, or only moved or turned.
bool ScaledSizeUsable(const TZukei& figure, double sx, double sy);

// Whether moving the figure by (dx, dy) surely keeps every value finite
// without trying it: its box, moved, stays far within the numbers, and
// the points it keeps lie in the box or beside it. False says only that it
// must be tried (on a copy).
bool MoveSurelyFinite(const TZukei& figure, double dx, double dy);

// True for the classes that bind a picture of the document (polygons and
// rectangle figures): the container's picture walks hand them on.
bool CarriesPicture(const TZukei* figure);

// Reads the nested list `name` of the record from the lines at index on
// (leading TABs already stripped by the reader, rows up to the closing
// "}", which is consumed); false, nothing consumed, when the record's class
// reads no list of that name. Container "shapes" lists are the parser's.
bool ReadFigureList(TZukei* record, std::string_view name, RecordCursor& lines, RecordPass pass);
// The same over the lines of a list from index on.
bool ReadFigureList(TZukei* record, const AnsiString& name, const TStringList& lines, int& index,
                    RecordPass pass);
