/*
 * Builds the listing in one pass over the live menu bar, where AddItem calls itself for submenus,
 * and a second over the given actions, both reading key names through ShortcutText.
 */
#include "shell/menulisting.h"

#include "platform/encoding.h"
#include "platform/stringlist.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Portable text keeps key names the same in every interface language; an action without a shortcut
// gives an empty string, which both callers test for.
AnsiString ShortcutText(const QAction& action)
{
    return QStringToCp932(action.shortcut().toString(QKeySequence::PortableText));
}

void AddItem(const QAction& item, const AnsiString& indent, std::vector<AnsiString>& lines)
{
    if (item.isSeparator() || item.text() == QLatin1String("-"))
        return;
    QString caption = item.text();
    // Cuts from the mnemonic on, so "File(&F)..." becomes "File"; a caption without "(&" stays
    // whole.
    if (const qsizetype cut = caption.indexOf(QLatin1String("(&")); cut >= 0)
        caption.truncate(cut);
    QString hint = item.statusTip();
    // Only what follows the first bar is kept: "short|long" gives "long", and a tip without a bar
    // is used whole.
    if (const qsizetype bar = hint.indexOf(QLatin1Char('|')); bar >= 0)
        hint = hint.mid(bar + 1);
    const AnsiString shortcut = ShortcutText(item);
    lines.push_back(indent + "<b><FONT COLOR=#00B000>" + QStringToCp932(caption) + "</FONT></b><br>");
    if (!hint.isEmpty())
        lines.push_back(indent + Sjis(u8"説明 : ") + QStringToCp932(hint) + "<br>");
    if (!shortcut.empty())
        lines.push_back(indent + "[ " + shortcut + " ]<br>");
    lines.push_back("<br>");
    // Each level down indents by one more space.
    if (const QMenu* submenu = item.menu())
        for (const QAction* sub : submenu->actions())
            AddItem(*sub, indent + " ", lines);
}

}  // namespace

std::vector<AnsiString> MenuListingLines(const QMenuBar& menu, std::span<QAction* const> actions)
{
    std::vector<AnsiString> lines;
    lines.push_back(Sjis(u8"<b>■コマンドメニュー</b><br>"));
    lines.push_back("<br>");
    for (const QAction* item : menu.actions())
        AddItem(*item, AnsiString(), lines);
    lines.push_back("<br>");
    lines.push_back(Sjis(u8"<b>■ショートカットキー</b><br>"));
    lines.push_back("<br>");
    // Each line starts with its shortcut, so sorting whole lines groups them by key rather than by
    // caption.
    TStringList shortcuts;
    for (const QAction* action : actions) {
        if (action == nullptr)
            continue;
        const AnsiString shortcut = ShortcutText(*action);
        if (!shortcut.empty())
            shortcuts.Add(shortcut + Sjis(u8"\u3000") + QStringToCp932(action->text()) + "<br>");
    }
    shortcuts.Sort();
    for (int i = 0; i < shortcuts.Count(); ++i)
        lines.push_back(shortcuts[i]);
    return lines;
}
