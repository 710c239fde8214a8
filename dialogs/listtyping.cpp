#include "dialogs/listtyping.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

#include <utility>

namespace {

// Completes inline, letter case aside, as an editable combo box does.
void CompleteInline(QCompleter* completer)
{
    completer->setCompletionMode(QCompleter::InlineCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
}

// The keys pressed into a box's list while it is down. The list's view
// has the keyboard then; without this, the view would search its entries
// with the keys (20 marking 200, for Enter to pick).
class TListKeys : public QObject {
public:
    explicit TListKeys(QComboBox* box) : QObject(box), box_(box)
    {
        // Watched after the list's own container, which asking for the
        // view makes: the keys come here first.
        box->view()->installEventFilter(this);
    }

    TTypedText typing = TTypedText::AsIs;
    std::function<void(const QString&)> entered;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_->view())
            return false;
        // Each time the list drops, the value shown waits to be typed over.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            typed_ = false;
            return false;
        }
        QLineEdit* edit = box_->lineEdit();
        if (event->type() != QEvent::KeyPress || !box_->isEditable() || edit == nullptr)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (printable || key->key() == Qt::Key_Backspace) {
            Type(*edit, printable ? text : QString());
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && typed_ &&
            !box_->view()->currentIndex().isValid()) {
            const QString typed = edit->text();
            box_->hidePopup();
            if (entered)
                entered(typed);
            return true;
        }
        return false;
    }

private:
    // A key typed into the edit (Backspace when text is empty). Showing the
    // list may have taken the edit's selection away (the first time a list
    // drops, Qt moves the keyboard to it as to any other widget, and the
    // edit losing it drops its selection): the first key replaces the value
    // shown whatever the edit's selection.
    void Type(QLineEdit& edit, const QString& text)
    {
        if (!typed_)
            edit.selectAll();
        typed_ = true;
        if (text.isEmpty())
            edit.backspace();
        else
            edit.insert(text);
        QAbstractItemView* view = box_->view();
        int row = -1;
        if (typing == TTypedText::CompletesNames && !text.isEmpty())
            row = Complete(edit);
        // Only an entry completed to stays marked, for Enter to pick.
        view->setCurrentIndex(row >= 0 ? box_->model()->index(row, box_->modelColumn(), box_->rootModelIndex())
                                       : QModelIndex());
    }
    // The edit completed to the first entry that starts with its text,
    // letter case aside, the rest selected; the entry's row, -1 for none.
    int Complete(QLineEdit& edit) const
    {
        const QString typed = edit.text();
        if (typed.isEmpty() || edit.cursorPosition() != typed.size())
            return -1;
        for (int row = 0; row < box_->count(); ++row) {
            const QString entry = box_->itemText(row);
            if (!entry.startsWith(typed, Qt::CaseInsensitive))
                continue;
            // What was typed stays as typed, as Qt completes.
            edit.setText(typed + entry.mid(typed.size()));
            edit.setSelection(int(edit.text().size()), int(typed.size() - edit.text().size()));
            return row;
        }
        return -1;
    }

    QComboBox* box_;
    bool typed_ = false;
};

TListKeys& ListKeys(QComboBox& box)
{
    for (QObject* child : box.children())
        if (auto* keys = dynamic_cast<TListKeys*>(child))
            return *keys;
    return *new TListKeys(&box);
}

}  // namespace

void SetTypedText(QComboBox* box, TTypedText typing, std::function<void(const QString& typed)> entered)
{
    if (box == nullptr)
        return;
    TListKeys& keys = ListKeys(*box);
    keys.typing = typing;
    keys.entered = std::move(entered);
    QLineEdit* edit = box->lineEdit();
    if (edit == nullptr)
        return;
    // Each new edit of a box comes with a completer of its own (Qt's, which
    // completes inline, letter case aside).
    if (typing == TTypedText::AsIs) {
        box->setCompleter(nullptr);
        return;
    }
    QCompleter* completer = box->completer();
    if (completer == nullptr || completer->model() != box->model()) {
        completer = new QCompleter(box->model(), edit);
        box->setCompleter(completer);
    }
    CompleteInline(completer);
}

void TakeTypedTextAsIs(QComboBox* box, std::function<void(const QString& typed)> entered)
{
    SetTypedText(box, TTypedText::AsIs, std::move(entered));
}

void CompleteTypedNames(QComboBox* box, std::function<void(const QString& typed)> entered)
{
    SetTypedText(box, TTypedText::CompletesNames, std::move(entered));
}

void CompleteTypedNames(QLineEdit* edit, const QStringList& names)
{
    if (edit == nullptr)
        return;
    auto* completer = new QCompleter(names, edit);
    CompleteInline(completer);
    edit->setCompleter(completer);
}
