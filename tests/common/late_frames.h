#pragma once
// A window system that frames the windows as a window manager does: a
// window shows unframed, nothing known of its frame, until the test frames
// it (Frame) with the margins the window manager chose for it, and the
// window is painted framed; a window that hides loses its frame. Where a
// window stands is read by these frames (FrameOf), not by the test
// platform's own.
//
//   TLateFrames frames;
//   ScopedWindowFrames installed(frames);

#include "platform/windowframes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <map>
#include <optional>

class TLateFrames : public QObject, public WindowFrames {
public:
    TLateFrames() { QCoreApplication::instance()->installEventFilter(this); }
    ~TLateFrames() override { QCoreApplication::instance()->removeEventFilter(this); }

    std::optional<QMargins> Frame(const QWindow& window) override
    {
        const auto found = frames_.find(&window);
        if (found == frames_.end())
            return std::nullopt;
        return found->second;
    }
    // The window manager frames the shown window, which is then painted
    // framed.
    void Frame(QWidget& window, const QMargins& margins)
    {
        QWindow* handle = window.windowHandle();
        if (frames_.count(handle) == 0)
            connect(handle, &QObject::destroyed, this, [this, handle] { frames_.erase(handle); });
        frames_[handle] = margins;
        window.repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The rectangle of the framed window's frame on the screen.
    QRect FrameOf(const QWidget& window) const
    {
        return window.geometry().marginsAdded(frames_.at(window.windowHandle()));
    }
    // The user drags the framed window by its title bar: the window manager
    // moves the frame, and the window inside it, to the place.
    void Drag(QWidget& window, QPoint frameTopLeft)
    {
        const QMargins margins = frames_.at(window.windowHandle());
        window.windowHandle()->setPosition(frameTopLeft + QPoint(margins.left(), margins.top()));
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->isWindow() && widget->windowHandle() != nullptr)
                frames_.erase(widget->windowHandle());
        }
        return false;
    }

private:
    std::map<const QWindow*, QMargins> frames_;
};
