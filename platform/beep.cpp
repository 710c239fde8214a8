/*
 * Counts each requested beep for its thread, then sounds it through the current beeper.
 */
#include "platform/beep.h"

#include <QApplication>

namespace {

class DesktopBeeper : public Beeper {
public:
    void Sound() override
    {
        // Without a QApplication the beep stays silent, though Beep has already counted it.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
            QApplication::beep();
    }
};

thread_local unsigned beepsAsked = 0;

}  // namespace

unsigned BeepsAsked()
{
    return beepsAsked;
}

void Beep()
{
    ++beepsAsked;
    static DesktopBeeper desktop;
    CurrentSeam<Beeper>(desktop).Sound();
}
