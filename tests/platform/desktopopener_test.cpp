// The desktop's "open" action as a seam: the scripted twin records, and the
// program's own refuses an empty path without asking the desktop.

#include "platform/desktopopener.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopOpenerTest, TheScriptedOpenerServesWhileInstalledAndRecords)
{
    DesktopOpener& own = CurrentDesktopOpener();
    {
        ScriptedDesktopOpener scripted;
        ScopedDesktopOpener installed(scripted);
        EXPECT_EQ(&CurrentDesktopOpener(), &scripted);
        EXPECT_TRUE(CurrentDesktopOpener().OpenPath("/tmp/a.pdf"));
        EXPECT_TRUE(CurrentDesktopOpener().OpenPath("https://example.org/x"));
        EXPECT_EQ(scripted.Paths(), (std::vector<AnsiString>{"/tmp/a.pdf", "https://example.org/x"}));
    }
    EXPECT_EQ(&CurrentDesktopOpener(), &own);
}

TEST(DesktopOpenerTest, AnEmptyPathOpensNothing)
{
    EXPECT_FALSE(CurrentDesktopOpener().OpenPath(""));
}

}  // namespace
