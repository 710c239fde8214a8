#include "dialogs/dialogplace.h"

#include "platform/inifile.h"
#include "platform/windowframes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

QMargins FrameMargins(const QWidget& window)
{
    const QWidget* top = window.window();
    if (top->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    WindowFrames& frames = CurrentWindowFrames();
    if (const QWindow* own = top->windowHandle()) {
        if (const std::optional<QMargins> margins = frames.Frame(*own))
            return *margins;
    }
    const QWidget* owner = top->parentWidget() != nullptr ? top->parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->windowHandle() != nullptr) {
        if (const std::optional<QMargins> margins = frames.Frame(*owner->windowHandle()))
            return *margins;
    }
    return {};
}

namespace {

// Places its window again on its first showing, when the window's own
// frame differs from the one it was placed for; then goes.
class TFramePlacer : public QObject {
public:
    TFramePlacer(QWidget& window, std::function<void(const QMargins&)> place, const QMargins& placedFor)
        : QObject(&window), window_(window), place_(std::move(place)), placedFor_(placedFor)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            const QMargins own = FrameMargins(window_);
            if (own != placedFor_)
                place_(own);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void(const QMargins&)> place_;
    QMargins placedFor_;
};

}  // namespace

void PlaceByFrame(QWidget& window, std::function<void(const QMargins&)> place)
{
    const QMargins estimate = FrameMargins(window);
    place(estimate);
    new TFramePlacer(window, std::move(place), estimate);
}

QRect FitDialogPlace(const QRect& saved, QSize least, const QMargins& frame, const QRect& area)
{
    const int frameWidth = frame.left() + frame.right(), frameHeight = frame.top() + frame.bottom();
    // The largest client whose frame the area holds (a pixel at least).
    const int widest = std::max(1, area.width() - frameWidth), highest = std::max(1, area.height() - frameHeight);
    const int width = std::clamp(saved.width(), std::min(least.width(), widest), widest);
    const int height = std::clamp(saved.height(), std::min(least.height(), highest), highest);
    const int left = std::clamp(saved.x(), area.left(), std::max(area.left(), area.right() + 1 - (width + frameWidth)));
    const int top = std::clamp(saved.y(), area.top(), std::max(area.top(), area.bottom() + 1 - (height + frameHeight)));
    return QRect(left, top, width, height);
}

QPoint CentredFramePlace(QSize client, const QMargins& frame, const QRect& area)
{
    const int frameWidth = client.width() + frame.left() + frame.right();
    const int frameHeight = client.height() + frame.top() + frame.bottom();
    return QPoint(area.left() + (area.width() - frameWidth) / 2, area.top() + (area.height() - frameHeight) / 2);
}

void RestoreDialogPlace(QWidget& dialog, const AnsiString& iniFileName, const char* section, QSize designSize)
{
    const TMemIniFile ini(iniFileName);
    const QRect saved(ini.ReadInteger(section, "Left", dialog.x()), ini.ReadInteger(section, "Top", dialog.y()),
                      ini.ReadInteger(section, "Width", dialog.width()),
                      ini.ReadInteger(section, "Height", dialog.height()));
    const bool placed = ini.ValueExists(section, "Left") || ini.ValueExists(section, "Top");
    const QSize least = designSize.expandedTo(dialog.minimumSizeHint());
    PlaceByFrame(dialog, [&dialog, saved, placed, least](const QMargins& frame) {
        QRect place = saved;
        // A place from the file opens on a screen, at a size that fits it.
        QScreen* screen = QGuiApplication::screenAt(QPoint(saved.x() + 20, saved.y() + 20));
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            place = FitDialogPlace(saved, least, frame, screen->availableGeometry());
        dialog.resize(place.size());
        if (placed)
            dialog.move(place.topLeft());
    });
}

void SaveDialogPlace(const QWidget& dialog, const AnsiString& iniFileName, const char* section)
{
    TMemIniFile ini(iniFileName);
    ini.WriteInteger(section, "Width", dialog.width());
    ini.WriteInteger(section, "Height", dialog.height());
    ini.WriteInteger(section, "Top", dialog.y());
    ini.WriteInteger(section, "Left", dialog.x());
    ini.UpdateFile();
}
