/*
 * Answers questions about ticks, double-click time and date through the current clock, with a
 * steady one as the default.
 */
#include "platform/clock.h"

#include <QDate>
#include <QGuiApplication>
#include <QStyleHints>
#include <chrono>

namespace {

class SteadyClock : public Clock {
public:
    uint32_t TickCount() override
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        // Narrowing keeps the count modulo 2^32, so 4294967301 ms gives 5.
        return static_cast<uint32_t>(static_cast<uint64_t>(ms.count()));
    }

    int DoubleClickTime() override
    {
        // The style hints belong to a GUI application; without one, as in a console program, a
        // fixed 500 ms is used.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
            return QGuiApplication::styleHints()->mouseDoubleClickInterval();
        return 500;
    }

    TCalendarDate Today() override
    {
        const QDate date = QDate::currentDate();
        return TCalendarDate{date.year(), date.month(), date.day()};
    }
};

Clock& Current()
{
    static SteadyClock steady;
    return CurrentSeam<Clock>(steady);
}

}  // namespace

uint32_t GetTickCount()
{
    return Current().TickCount();
}

int GetDoubleClickTime()
{
    return Current().DoubleClickTime();
}

TCalendarDate Today()
{
    return Current().Today();
}
