#pragma once
// The tag-structured CSV text of the family's earlier drawing programs
// (".qul", ".vpt"): sections between tag lines such as "<LINE>" and
// "</LINE>", one comma-separated record per line, read into one layer of a
// document.

#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <array>
#include <functional>
#include <vector>

class TPageData;
class TZukei;
using TList = std::vector<TZukei*>;

class TVpFileIO {
public:
    // figures: receives every new figure (selected) when reading into an
    // existing layer; may be null. progress: told the position 0 to 100.
    TVpFileIO(TPageData* doc, TList* figures, std::function<void(int)> progress = {});

    void SetLayerName(const AnsiString& name) { layerName_ = name; }

    // Reads the lines: layer < 0 into a new layer, else into that layer.
    // 0, or -1 (with a warning beep for an empty list) when the lines are
    // empty, hold a value that is not a number where one is read, a palette
    // of fewer than 200 colours or a polygon with fewer coordinates than
    // vertices, when there is no such layer, or when all 256 layers are
    // taken. The document is changed only when the whole text was read.
    int Read(const TStringList& lines, int layer);

    // min x, min y, max x, max y of everything read, always holding (0, 0)-(1, 1).
    std::array<double, 4> GetExtent() const { return extent_; }

private:
    struct Staged;
    void ReadShapes(const std::vector<std::vector<AnsiString>>& rows, Staged& staged) const;

    TPageData* doc_;
    TList* figures_;
    std::function<void(int)> progress_;
    AnsiString layerName_;
    std::array<double, 4> extent_{0.0, 0.0, 1.0, 1.0};
};
