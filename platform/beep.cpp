#include "platform/beep.h"

#include <QApplication>

namespace {

class DesktopBeeper : public Beeper {
public:
    void Sound() override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
            QApplication::beep();
    }
};

}  // namespace

void Beep()
{
    static DesktopBeeper desktop;
    CurrentSeam<Beeper>(desktop).Sound();
}
