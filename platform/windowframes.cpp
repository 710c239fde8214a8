/*
 * Reads a window's frame margins from Qt, turning all-zero ones into no value, and offers that as
 * the default behind CurrentWindowFrames().
 */
#include "platform/windowframes.h"

#include <QWindow>

namespace {

class SystemWindowFrames : public WindowFrames {
public:
    std::optional<QMargins> Frame(const QWindow& window) override
    {
        const QMargins margins = window.frameMargins();
        if (margins.isNull())
            return std::nullopt;
        return margins;
    }
};

}  // namespace

WindowFrames& CurrentWindowFrames()
{
    static SystemWindowFrames own;
    return CurrentSeam<WindowFrames>(own);
}
