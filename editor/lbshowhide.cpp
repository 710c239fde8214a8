#include "editor/lbshowhide.h"

#include <QTimer>

TLbShowHide::TLbShowHide(QWidget* owner) : QLabel(owner)
{
    setAlignment(Qt::AlignCenter);
    hide();
}

void TLbShowHide::ShowTimed()
{
    if (timer_ != nullptr) {
        if (!isHidden())
            return;
        // Hidden by someone else while it ran: that showing is over.
        timer_->stop();
        timer_->deleteLater();
        timer_ = nullptr;
    }
    show();
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TLbShowHide::TimerFired);
    timer_->start();
}

void TLbShowHide::TimerFired()
{
    if (timer_ == nullptr)
        return;
    timer_->stop();
    hide();
    // Freed once its signal has returned.
    timer_->deleteLater();
    timer_ = nullptr;
}
