#pragma once
// TPlainTextBox: the program's multi-line text box. Every multi-line box
// derives from it rather than from QPlainTextEdit or QTextEdit.
//
// A paste (Ctrl+V, Shift+Insert, the context menu's item, a drop) is taken
// only when what is offered holds text. When nothing owns the desktop's
// clipboard, Qt's clipboard offers no data (none at all, or on X11 an
// offer that lists no formats), and Qt 6.4's text control pastes it all
// the same: a missing offer ends the program there. Here an offer that is
// missing, lists no formats or holds no text is not read and changes
// nothing.

#include <QPlainTextEdit>

class QMimeData;

class TPlainTextBox : public QPlainTextEdit {
public:
    explicit TPlainTextBox(QWidget* parent = nullptr);

    // Whether the offer may be read as text.
    static bool OffersText(const QMimeData* source);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
