#pragma once
// What the foreign readers return, turned into figures of a document: tag-
// structured text into a layer, JWC drawings opened as the document,
// inserted into the current layer, or read for a preview (JWK figure files
// too).

#include "platform/ansistring.h"

#include <array>
#include <functional>
#include <vector>

class TPageData;
class TZukei;
using TList = std::vector<TZukei*>;

// Told the position while reading; the first call gives the maximum as a
// negative number.
using ImportProgress = std::function<void(int)>;

// Pen widths in mm of the Jw_cad colour numbers 0 to 10, from the settings
// ini section "mPenWidth" (keys "0" to "10").
std::array<double, 11> ReadJwcPenWidths();

// All return false when the file does not exist or cannot be read, with the
// warning beep when it exists.
// A new layer named after the file; the view window becomes the extent of
// what was read. A reader failure beeps and still gives true.
bool ImportTagText(TPageData& doc, const AnsiString& path, const ImportProgress& progress = {});
// The same for a preview, which shows nothing of a text the reader gave up
// on: false for it too (after the beep), the document left as it was.
bool ImportTagTextPreview(TPageData& doc, const AnsiString& path, const ImportProgress& progress = {});
// Into the existing layer `layer`, listing the new figures, selected.
bool ImportTagTextToLayer(TPageData& doc, const AnsiString& path, int layer,
                          const ImportProgress& progress, TList* figures);
// Each non-empty Jw_cad layer of the drawing becomes one unselected group,
// named with the path, at the top of the current layer; `figures` ends empty.
// False when the reader refused the file or there is no current layer.
bool InsertJwcFile(TPageData& doc, const AnsiString& path, TList* figures,
                   const ImportProgress& progress = {});
// The drawing becomes the document, which the caller has emptied: sheet,
// scale, 256 layers, the figures on the layers of their records.
bool LoadJwcFile(TPageData& doc, const AnsiString& path, const ImportProgress& progress = {});
// The same through the appending reader, which also takes JWK figure files.
bool LoadJwcPreview(TPageData& doc, const AnsiString& path, const ImportProgress& progress = {});
// The figures of a Jw_cad JWC drawing or JWK figure file (the appending
// reader) for placement, appended to figures: lines, arcs with a radius,
// texts and points in record order, coordinates and radii divided by scale
// (a scale that is no positive number counts as 1), text sizes as the file
// gives them, each with the page's attributes, the palette's colour of its
// colour number and all its vertices selected. False, figures untouched,
// when the file is missing or the reader refuses it.
bool ReadJwcForPlacement(const TPageData& doc, const AnsiString& path, double scale, TList& figures,
                         const ImportProgress& progress = {});
