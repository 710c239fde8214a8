#pragma once
// TFigureCopier: copies of a drawing's figures made by the thousand (a cut,
// a copy for the clipboard, a snapshot's of a big change). Each copy equals the
// figure's own Clone() bit for bit; lines, arcs and texts are made in
// blocks of figures (figures/figureblocks.h) rather than one heap
// allocation each, the arcs and texts with their boxes taken as they stand
// (TBoxAsItStands) rather than worked out again with sines and cosines.
// Their sources' boxes must be current, as a drawing's figures' are (the
// layers' indexes rely on it too).

#include "figures/figureblocks.h"

class TFigureCopier {
public:
    TFigureCopier() = default;
    TFigureCopier(const TFigureCopier&) = delete;
    TFigureCopier& operator=(const TFigureCopier&) = delete;

    // A copy of the figure, its box taken as it stands.
    TZukei* Copy(const TZukei& figure);

private:
    TFigureBlocks blocks_;
};
