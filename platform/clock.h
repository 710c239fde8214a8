#pragma once
#include "platform/seam.h"
#include <cstdint>

// A day of the calendar: year, month 1..12, day 1..31.
struct TCalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

// Time as the input handling measures it, through the current Clock: by
// default a steady clock and the desktop's double-click interval, in tests a
// ManualClock that the test sets.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping around after 2^32 ms
    // (about 49.7 days): compare two ticks by their unsigned difference.
    virtual uint32_t TickCount() = 0;
    // The longest time between the clicks of a double click, in milliseconds.
    virtual int DoubleClickTime() = 0;
    // Today's date on the calendar of the user's time zone.
    virtual TCalendarDate Today() = 0;
};

uint32_t GetTickCount();
int GetDoubleClickTime();
TCalendarDate Today();

// Installs a clock for the guard's lifetime and then restores the one before it.
using ScopedClock = ScopedSeam<Clock>;

// A clock for tests that moves only when told to.
class ManualClock : public Clock {
public:
    uint32_t TickCount() override { return ticks_; }
    int DoubleClickTime() override { return doubleClick_; }
    TCalendarDate Today() override { return today_; }

    void SetTickCount(uint32_t ticks) { ticks_ = ticks; }
    void Advance(uint32_t ms) { ticks_ += ms; }  // wraps as the real tick count does
    void SetDoubleClickTime(int ms) { doubleClick_ = ms; }
    void SetToday(TCalendarDate date) { today_ = date; }

private:
    uint32_t ticks_ = 0;
    int doubleClick_ = 500;
    TCalendarDate today_;
};
