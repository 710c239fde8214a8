#pragma once
// TLeafFigure: the base of the figures that hold no other figures (lines,
// arcs, points, texts, dimensions, solids, rectangles, polygons, Bezier
// paths, block inserts). What most of them do alike it says once:
// - a crossing rectangle never takes a leaf figure: SelectCrossingRect
//   answers 0 (the line takes its own);
// - a figure file holds the figure's own record, and a record read from one
//   reads as the drawing's does (the figures that carry a picture write and
//   read their picture's index themselves).
// Shearing, the vertices collected in a rectangle and the pictures and
// block definitions of a paste are TZukei's (nothing) unless a figure has
// its own.

#include "figures/zukei.h"

class TLeafFigure : public TZukei {
public:
    // 0.
    int SelectCrossingRect(TList* sel, double x1, double y1, double x2, double y2, TGroup* blockDefs) override;
    // Write's record.
    void WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream* sourceImages, TMixStream* targetImages,
                     TRecordWriter* second, TStringList* imageMap) const override;
    // ReadProperty's keys.
    void ReadImportProperty(std::string_view key, std::string_view value, int imageBase) override;

protected:
    TLeafFigure() = default;
    TLeafFigure(const TLeafFigure& source) = default;
};
