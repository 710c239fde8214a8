/*
 * Builds small Qt menu bars in memory and compares the lines MenuListingLines returns with the
 * full expected list, so text, order, indentation and blank lines all count. The bar supplies the
 * menu section, and the separate action list supplies the shortcut section.
 */
#include "shell/menulisting.h"

#include "platform/encoding.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Expected lines holding Japanese go through this conversion because the listing is compared as
// encoded bytes; pure ASCII lines can stay plain literals.
AnsiString S(const char8_t* utf8) { return Sjis(utf8); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(MenuListingTest, ListsTheMenusDepthFirstAndTheShortcutsSorted)
{
    QMenuBar bar;
    QMenu* file = bar.addMenu(U("ファイル(&F)"));
    QAction* open = file->addAction(U("開く(&O)..."));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // Only the part after the bar is expected as the description; the palette's tip has no bar and
    // is expected whole.
    open->setStatusTip(U("開く|ファイルを開きます"));
    file->addSeparator();
    QMenu* options = file->addMenu(U("オプション(&T)"));
    QAction* palette = options->addAction(U("パレット(&P)"));
    palette->setStatusTip(U("色の設定"));
    QAction* list = options->addAction(U("メニュー項目をファイルに出力"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    // A separator is left out with whatever hangs below it.
    QAction* dash = file->addAction(QStringLiteral("-"));
    // The bar is the parent because setMenu takes no ownership.
    QMenu* below = new QMenu(&bar);
    below->addAction(U("見えない"));
    dash->setMenu(below);
    QMenu* help = bar.addMenu(U("ヘルプ(&H)"));
    QAction* helpItem = help->addAction(U("ヘルプ(&H)"));
    helpItem->setShortcut(QKeySequence(Qt::Key_F1));
    QAction* about = help->addAction(U("バージョン情報(&A)..."));
    // An action in no menu counts for the shortcuts only.
    QAction alone(U("削除(&D)"));
    alone.setShortcut(QKeySequence(Qt::Key_Delete));

    // F1 is passed before Del but expected after it, which shows the sorting; palette and about
    // have no shortcut and so get no line there.
    const std::vector<QAction*> actions = {open, palette, list, helpItem, about, &alone};
    const std::vector<AnsiString> lines = MenuListingLines(bar, actions);
    // Each level indents by one space: ファイル has none, 開く one, パレット two. Menu captions lose "(&O)"
    // and "...", while the shortcut lines keep them.
    const std::vector<AnsiString> wanted = {
        S(u8"<b>■コマンドメニュー</b><br>"),
        "<br>",
        S(u8"<b><FONT COLOR=#00B000>ファイル</FONT></b><br>"),
        "<br>",
        S(u8" <b><FONT COLOR=#00B000>開く</FONT></b><br>"),
        S(u8" 説明 : ファイルを開きます<br>"),
        " [ Ctrl+O ]<br>",
        "<br>",
        S(u8" <b><FONT COLOR=#00B000>オプション</FONT></b><br>"),
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>パレット</FONT></b><br>"),
        S(u8"  説明 : 色の設定<br>"),
        "<br>",
        S(u8"  <b><FONT COLOR=#00B000>メニュー項目をファイルに出力</FONT></b><br>"),
        "  [ Ctrl+Shift+F12 ]<br>",
        "<br>",
        S(u8"<b><FONT COLOR=#00B000>ヘルプ</FONT></b><br>"),
        "<br>",
        S(u8" <b><FONT COLOR=#00B000>ヘルプ</FONT></b><br>"),
        " [ F1 ]<br>",
        "<br>",
        S(u8" <b><FONT COLOR=#00B000>バージョン情報</FONT></b><br>"),
        "<br>",
        "<br>",
        S(u8"<b>■ショートカットキー</b><br>"),
        "<br>",
        S(u8"Ctrl+O\u3000開く(&O)...<br>"),
        S(u8"Ctrl+Shift+F12\u3000メニュー項目をファイルに出力<br>"),
        S(u8"Del\u3000削除(&D)<br>"),
        S(u8"F1\u3000ヘルプ(&H)<br>"),
    };
    EXPECT_EQ(lines, wanted);
}

TEST(MenuListingTest, AnEmptyMenuListsTheHeadingsOnly)
{
    QMenuBar bar;
    const std::vector<AnsiString> lines = MenuListingLines(bar, {});
    // The third line closes the menu section, even with no menus in it.
    const std::vector<AnsiString> wanted = {S(u8"<b>■コマンドメニュー</b><br>"), "<br>", "<br>",
                                            S(u8"<b>■ショートカットキー</b><br>"), "<br>"};
    EXPECT_EQ(lines, wanted);
}

}  // namespace
