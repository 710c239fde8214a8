#pragma once
// A label that shows itself for a while and then hides itself: the
// document window's cursor hints. A second showing while one runs does not
// make it longer: the label hides one interval after the first.

#include <QLabel>

class QTimer;

class TLbShowHide : public QLabel {
    Q_OBJECT
public:
    // Hidden, not sized to its text, its text centred.
    explicit TLbShowHide(QWidget* owner);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds) { interval_ = milliseconds; }
    // Shown now, hidden after the interval; nothing while it is showing.
    // Hidden meanwhile by other means, it shows anew for a whole interval.
    void ShowTimed();
    // The timer running while it shows; null while it is idle.
    QTimer* Timer() const { return timer_; }
    // The interval is over: hidden, and the next ShowTimed starts anew.
    void TimerFired();

private:
    int interval_ = 1000;
    QTimer* timer_ = nullptr;
};
