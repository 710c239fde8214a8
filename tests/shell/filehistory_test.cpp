/*
 * Runs TFileHistory on a history file in a temporary folder and a plain QMenu, without a main
 * window. A test may first write the file; building the history then reads it and puts its
 * numbered items into the menu. Names given to Add wait until a call with an empty name takes them
 * in, which changes the menu. Tests of what is stored destroy the history before they read the
 * file back.
 */
#include "shell/filehistory.h"
#include "platform/files.h"
#include "platform/stringlist.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        file_ = FromFileSystemPath(temp_.path().toStdString()) + "/History.zzz";
        // Items on both sides of the separator make the expected texts show where the history's
        // items land, not just that they exist.
        menu_.addAction(QStringLiteral("before"));
        anchor_ = menu_.addSeparator();
        menu_.addAction(QStringLiteral("after"));
    }
    void WriteLines(const std::vector<AnsiString>& lines)
    {
        TStringList list;
        for (const AnsiString& line : lines)
            list.Add(line);
        ASSERT_TRUE(list.SaveToFile(file_));
    }
    std::vector<AnsiString> FileLines() const
    {
        TStringList list;
        // EXPECT, not ASSERT: the fatal form returns without a value, which a function returning a
        // vector cannot do.
        EXPECT_TRUE(list.LoadFromFile(file_));
        std::vector<AnsiString> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i]);
        return lines;
    }
    std::vector<QString> MenuTexts() const
    {
        std::vector<QString> texts;
        for (QAction* action : menu_.actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    std::unique_ptr<TFileHistory> Make(int limit = 9, bool nameOnly = false)
    {
        // The callback writes to clicked_ through this, so the history must not outlive the
        // fixture; each test holds it in a local.
        return std::make_unique<TFileHistory>(
            limit, file_, menu_, *anchor_, [this](const AnsiString& entry) { clicked_.push_back(entry); },
            nameOnly);
    }

    QTemporaryDir temp_;
    AnsiString file_;
    QMenu menu_;
    QAction* anchor_ = nullptr;
    std::vector<AnsiString> clicked_;
};

TEST_F(FileHistoryTest, AMissingFileIsWrittenEmpty)
{
    auto history = Make();
    EXPECT_TRUE(FileExists(file_));
    EXPECT_TRUE(FileLines().empty());
    EXPECT_EQ(MenuTexts(), (std::vector<QString>{"before", "-", "after"}));
}

TEST_F(FileHistoryTest, OneNameAddedGivesOneNumberedItemAndASeparator)
{
    auto history = Make();
    history->Add("a.vp3");
    EXPECT_EQ(history->Entries().Count(), 0);  // kept back until the closing call
    history->Add("");
    EXPECT_EQ(MenuTexts(), (std::vector<QString>{"before", "-", "&1 a.vp3", "-", "after"}));
}

TEST_F(FileHistoryTest, ANameComparedWithoutCaseReplacesTheOldEntry)
{
    WriteLines({"b", "a"});
    auto history = Make();
    history->Add("A");
    history->Add("");
    EXPECT_EQ(MenuTexts(), (std::vector<QString>{"before", "-", "&1 A", "&2 b", "-", "after"}));
    history.reset();
    EXPECT_EQ(FileLines(), (std::vector<AnsiString>{"A", "b"}));
}

TEST_F(FileHistoryTest, SeveralNamesStandInOrderOfAdding)
{
    WriteLines({"x"});
    auto history = Make();
    history->Add("p");
    history->Add("q");
    history->Add("x");
    // Taken in one by one at the front, the names give p x, then q p x; x is already there, so it
    // moves up instead of doubling: x q p.
    history->Add("");
    history.reset();
    EXPECT_EQ(FileLines(), (std::vector<AnsiString>{"x", "q", "p"}));
}

TEST_F(FileHistoryTest, ALongFileIsCutToTheLimit)
{
    std::vector<AnsiString> lines;
    for (int i = 1; i <= 12; ++i)
        lines.push_back("f" + std::to_string(i));
    WriteLines(lines);
    auto history = Make(9);
    EXPECT_EQ(history->Items().size(), 9);
    // Nine entries plus "before", "after" and two separators make 13 actions.
    EXPECT_EQ(MenuTexts().size(), 9u + 4u);
    history.reset();
    // New names go to the front, so cutting the end drops the oldest: f10 to f12 go.
    EXPECT_EQ(FileLines(), std::vector<AnsiString>(lines.begin(), lines.begin() + 9));
}

TEST_F(FileHistoryTest, ANameWithoutTheClosingCallIsLost)
{
    WriteLines({"a"});
    auto history = Make();
    history->Add("b");
    history.reset();
    EXPECT_EQ(FileLines(), std::vector<AnsiString>{"a"});
}

TEST_F(FileHistoryTest, AClickCallsBackWithItsEntry)
{
    WriteLines({"one", "two"});
    auto history = Make();
    // Items count from 0, so index 1 is the one numbered 2; the callback gets the bare entry,
    // without that number.
    history->Items()[1]->trigger();
    EXPECT_EQ(clicked_, std::vector<AnsiString>{"two"});
}

TEST_F(FileHistoryTest, CaptionsShowBareNamesOrShortenedPaths)
{
    const AnsiString deep = "/home/user/drawings/projects/2026/site/plans/ground-floor.vp3";
    WriteLines({deep, "/t/macro.txt"});
    {
        // The inner scope removes this history before another is built on the same file and menu.
        auto macros = Make(20, true);
        EXPECT_EQ(macros->DisplayName(deep), AnsiString("ground-floor"));
        EXPECT_EQ(macros->DisplayName("/t/macro.txt"), AnsiString("macro"));
    }
    auto history = Make();
    const AnsiString shown = history->DisplayName(deep);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(shown.rfind(".../", 0), 0u) << shown;
    EXPECT_NE(shown.find("ground-floor.vp3"), AnsiString::npos);
    EXPECT_EQ(history->DisplayName("/t/a.vp3"), AnsiString("/t/a.vp3"));
}

}  // namespace
