/*
 * Keeps a list of recent names in step with a text file and a block of menu items behind an anchor
 * action. Add holds a name in pending_, and the next Add moves it to the top of entries_, so a
 * pending name is in neither the menu nor the file. Rebuild throws the block away and makes it
 * again from entries_. A click finds its entry by position, so items and entries must keep the
 * same order.
 */
#include "shell/filehistory.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>

namespace {

// Replaces leading folders by "..." until the text fits the width; a name that
// does not fit even so keeps only "..." and its last part.
QString ShortenPath(const QString& path, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    QStringList parts = path.split(QLatin1Char('/'));
    const QString ellipsis = QStringLiteral("...");
    // With too little width, "a/b/c.txt" is tried as ".../b/c.txt", then returned as ".../c.txt"
    // whether that fits or not.
    while (parts.size() > 1) {
        parts.removeFirst();
        const QString candidate = ellipsis + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        if (metrics.horizontalAdvance(candidate) <= width || parts.size() == 1)
            return candidate;
    }
    // Reached only by a text without a slash, which stays whole even when too wide.
    return path;
}

}  // namespace

TFileHistory::TFileHistory(int limit, const AnsiString& fileName, QMenu& submenu, QAction& anchor,
                           Callback callback, bool nameOnly)
    : submenu_(submenu), anchor_(anchor), limit_(limit), fileName_(fileName), callback_(std::move(callback)),
      nameOnly_(nameOnly)
{
    if (FileExists(fileName_)) {
        entries_.LoadFromFile(fileName_);
        Rebuild();
    } else {
        entries_.SaveToFile(fileName_);
    }
}

TFileHistory::~TFileHistory() { entries_.SaveToFile(fileName_); }

int TFileHistory::AnchorIndex() const { return static_cast<int>(submenu_.actions().indexOf(&anchor_)); }

void TFileHistory::Add(const AnsiString& name)
{
    if (!pending_.empty())
        entries_.Insert(0, pending_);
    if (!name.empty()) {
        // Dropping the older entry here keeps a name from standing twice once it leaves pending_.
        // After Add("A"), Add("B"), Add("A") the list holds only B, with A pending.
        for (int i = 0; i < entries_.Count(); ++i) {
            if (SameText(entries_[i], name)) {
                entries_.Delete(i);
                break;
            }
        }
    }
    pending_ = name;
    Rebuild();
}

AnsiString TFileHistory::DisplayName(const AnsiString& entry) const
{
    AnsiString shown = entry;
    if (nameOnly_)
        shown = ChangeFileExt(ExtractFileName(entry), "");
    const QFontMetrics metrics(submenu_.font());
    return QStringToCp932(ShortenPath(Cp932ToQString(shown), metrics, kCaptionWidth));
}

QList<QAction*> TFileHistory::Items() const
{
    QList<QAction*> items;
    const QList<QAction*> all = submenu_.actions();
    const int start = AnchorIndex() + 1;
    for (int i = 0; i < entries_.Count() && start + i < all.size(); ++i)
        items.push_back(all[start + i]);
    return items;
}

void TFileHistory::Rebuild()
{
    const int start = AnchorIndex() + 1;
    // An anchor that is not in the menu has index -1, so start is 0 and nothing is touched, not
    // even the limit applied.
    if (start <= 0)
        return;
    if (trailer_ != nullptr) {
        const QList<QAction*> all = submenu_.actions();
        const qsizetype end = all.indexOf(trailer_);
        // The old block is bounded by its trailer, not by the entry count, which may have changed
        // since. Deletion is deferred because a click's callback may lead here while that item is
        // still emitting its signal.
        for (qsizetype i = start; i <= end; ++i) {
            submenu_.removeAction(all[i]);
            all[i]->deleteLater();
        }
        trailer_ = nullptr;
    }
    while (entries_.Count() > limit_)
        entries_.Delete(entries_.Count() - 1);
    if (entries_.Count() == 0)
        return;
    // Inserting before the action that now follows the anchor keeps the
    // items in order behind it.
    const QList<QAction*> all = submenu_.actions();
    // With nothing after the anchor this is null, and insertAction then appends.
    QAction* before = start < all.size() ? all[start] : nullptr;
    for (int i = 0; i < entries_.Count(); ++i) {
        const QString caption = QStringLiteral("&%1 ").arg(i + 1) + Cp932ToQString(DisplayName(entries_[i]));
        auto* item = new QAction(caption, &submenu_);
        QObject::connect(item, &QAction::triggered, &submenu_, [this, item] { OnItemClick(item); });
        submenu_.insertAction(before, item);
    }
    trailer_ = new QAction(&submenu_);
    trailer_->setSeparator(true);
    submenu_.insertAction(before, trailer_);
}

void TFileHistory::OnItemClick(QAction* item)
{
    // The menu closes first.
    QCoreApplication::processEvents();
    // With the anchor at 4, the item at 6 gives 6 - 5 = 1, the second entry. An item no longer in
    // the menu gives a negative index.
    const int index = static_cast<int>(submenu_.actions().indexOf(item)) - (AnchorIndex() + 1);
    if (index < 0 || index >= entries_.Count() || !callback_)
        return;
    const AnsiString entry = entries_[index];  // the callback may change the list
    callback_(entry);
}
