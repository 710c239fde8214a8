#include "dialogs/dialogplace.h"

#include "platform/inifile.h"
#include "platform/windowframes.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace {

// The window's own frame, once the window system has framed it; a window
// without a frame has none from the start.
std::optional<QMargins> OwnFrame(const QWidget& window)
{
    const QWidget* top = window.window();
    if (top->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    if (const QWindow* own = top->windowHandle())
        return CurrentWindowFrames().Frame(*own);
    return std::nullopt;
}

}  // namespace

QMargins FrameMargins(const QWidget& window)
{
    if (const std::optional<QMargins> own = OwnFrame(window))
        return *own;
    const QWidget* top = window.window();
    const QWidget* owner = top->parentWidget() != nullptr ? top->parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->windowHandle() != nullptr) {
        if (const std::optional<QMargins> owners = CurrentWindowFrames().Frame(*owner->windowHandle()))
            return *owners;
    }
    return {};
}

QPoint FramePlace(const QWidget& window)
{
    const QMargins frame = FrameMargins(window);
    return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void PlaceFrameAt(QWidget& window, QPoint frameTopLeft, QSize client, const QMargins& frame)
{
    if (frame.isNull() && !window.testAttribute(Qt::WA_WState_Created)) {
        // Nothing known of the frame yet: the window system is told where
        // the frame goes, to put it there whatever frame it gives.
        window.resize(client);
        window.move(frameTopLeft);
        return;
    }
    // The client's place: the window system takes it as the frame measured
    // took it, not by a frame of its own, which need not be that one.
    window.setGeometry(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), client));
}

namespace {

// Places its window again once the window system has framed it after it
// showed, when that frame differs from the one it was placed for; then
// goes. A window manager frames a window only after it maps it, and while
// it puts the window into its frame the frame the window reads is not yet
// the one it gives: the frame counts once the window is exposed in it.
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
        if (watched == &window_) {
            switch (event->type()) {
            case QEvent::Show:
                shown_ = true;
                handle_ = window_.windowHandle();
                if (handle_ != nullptr)
                    handle_->installEventFilter(this);
                Check();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                Check();
                break;
            case QEvent::Paint:
                Check(true);
                break;
            case QEvent::Hide:
                // Hidden unframed: the next showing places itself anew.
                if (shown_)
                    Go();
                break;
            default:
                break;
            }
        } else if (watched == handle_ && event->type() == QEvent::Expose) {
            Check();
        }
        return false;
    }

private:
    void Check(bool painting = false)
    {
        if (!shown_ || done_ || handle_ == nullptr || !handle_->isExposed())
            return;
        const std::optional<QMargins> own = OwnFrame(window_);
        if (!own)
            return;
        done_ = true;
        if (*own == placedFor_) {
            Go();
            return;
        }
        if (!painting) {
            Go();
            place_(*own);
            return;
        }
        // Not in the middle of a paint: as soon as it is done.
        QMetaObject::invokeMethod(
            this,
            [this, frame = *own] {
                Go();
                place_(frame);
            },
            Qt::QueuedConnection);
    }
    void Go()
    {
        window_.removeEventFilter(this);
        if (handle_ != nullptr)
            handle_->removeEventFilter(this);
        deleteLater();
    }

    QWidget& window_;
    QPointer<QWindow> handle_;
    std::function<void(const QMargins&)> place_;
    QMargins placedFor_;
    bool shown_ = false;
    bool done_ = false;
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

QRect FitSavedPlace(const QRect& saved, QSize least, const QMargins& frame)
{
    // A place from the file opens on a screen, at a size that fits it.
    QScreen* screen = QGuiApplication::screenAt(QPoint(saved.x() + 20, saved.y() + 20));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return saved;
    return FitDialogPlace(saved, least, frame, screen->availableGeometry());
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
        const QRect place = FitSavedPlace(saved, least, frame);
        if (placed)
            PlaceFrameAt(dialog, place.topLeft(), place.size(), frame);
        else
            dialog.resize(place.size());
    });
}

void SaveDialogPlace(const QWidget& dialog, const AnsiString& iniFileName, const char* section)
{
    TMemIniFile ini(iniFileName);
    ini.WriteInteger(section, "Width", dialog.width());
    ini.WriteInteger(section, "Height", dialog.height());
    const QPoint place = FramePlace(dialog);
    ini.WriteInteger(section, "Top", place.y());
    ini.WriteInteger(section, "Left", place.x());
    ini.UpdateFile();
}
