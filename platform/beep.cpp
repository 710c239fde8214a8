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

Beeper*& Installed()
{
    static Beeper* installed = nullptr;
    return installed;
}

}  // namespace

void Beep()
{
    static DesktopBeeper desktop;
    Beeper* b = Installed();
    (b != nullptr ? *b : desktop).Sound();
}

ScopedBeeper::ScopedBeeper(Beeper& beeper) : previous_(Installed())
{
    Installed() = &beeper;
}

ScopedBeeper::~ScopedBeeper()
{
    Installed() = previous_;
}
