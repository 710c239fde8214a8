#pragma once
// Shared set-up of the benchmarks that draw: fonts and pictures need a Qt
// application, and benchmarks run without a display.

#include <QGuiApplication>

// The application object of the given class (QGuiApplication, or
// QApplication where widgets are measured), made once.
template <class Application>
inline void EnsureApplicationOf()
{
    static int argc = 1;
    static char name[] = "kuvo_bench";
    static char* argv[] = {name, nullptr};
    static Application* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new Application(argc, argv);
    }();
    (void)app;
}

inline void EnsureApplication() { EnsureApplicationOf<QGuiApplication>(); }
