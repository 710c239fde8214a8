#pragma once
#include "platform/ansistring.h"
#include "platform/stringlist.h"

#include <QFont>
#include <functional>

class QAction;
class QMenu;

// A list of recently used files, most recent first, kept in a text file of the
// settings folder (one CP932 name a line, CR LF) and shown in a menu as
// numbered items after an anchor separator, followed by a separator of its own.
// The file is read when the list is made and written when it is destroyed.
class TFileHistory {
public:
    using Callback = std::function<void(const AnsiString& entry)>;

    // Captions are shortened to this width in pixels of the menu's font.
    static constexpr int kCaptionWidth = 150;

    TFileHistory(int limit, const AnsiString& fileName, QMenu& submenu, QAction& anchor, Callback callback,
                 bool nameOnly);
    ~TFileHistory();
    TFileHistory(const TFileHistory&) = delete;
    TFileHistory& operator=(const TFileHistory&) = delete;

    // One call per name, then one call with the empty text: every name
    // added stands once at the top, the last one first. A name is compared
    // with the entries without regard to case and kept as given; it waits
    // until the next call before it joins the list.
    void Add(const AnsiString& name);
    // Puts the items into the menu anew.
    void Rebuild();

    const TStringList& Entries() const { return entries_; }
    // The items in the menu, in order.
    QList<QAction*> Items() const;
    // The caption an entry gets (without its "&n " number).
    AnsiString DisplayName(const AnsiString& entry) const;

    // What a click on an item does: the callback with its entry.
    void OnItemClick(QAction* item);

private:
    int AnchorIndex() const;

    TStringList entries_;
    QMenu& submenu_;
    QAction& anchor_;
    QAction* trailer_ = nullptr;
    AnsiString pending_;
    int limit_;
    AnsiString fileName_;
    Callback callback_;
    bool nameOnly_;
};
