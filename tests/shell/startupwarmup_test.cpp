#include "shell/startupwarmup.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

TEST(StartupWarmUp, TheFirstWidgetsAreBuiltBesideIt)
{
    // What the main window's constructor does first (texts on toolbar
    // buttons and labels need the fonts and tell the accessibility bridge),
    // while the threads list the fonts and open the bus.
    TStartupWarmUp warmUp;
    QMainWindow window;
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    for (const char* text : {"新規作成", "開く", "上書き保存"})
        bar->addAction(QString::fromUtf8(text));
    auto* label = new QLabel(QStringLiteral("panel"));
    window.statusBar()->addWidget(label);
    const QString family = QFontInfo(label->font()).family();
    warmUp.Finish();
    warmUp.Finish();  // a second wait finds nothing to wait for
    EXPECT_FALSE(family.isEmpty());
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
}

}  // namespace
