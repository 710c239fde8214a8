#pragma once
// Shared set-up of the benchmarks that draw: fonts and pictures need a Qt
// application, and benchmarks run without a display.

#include <QGuiApplication>

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "kuvo_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}
