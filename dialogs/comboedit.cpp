/*
 * Runs an edit box together with the pop-up list it owns. A press of the button marks the matching
 * row, sizes the list to its items and shows it; the current row then follows the mouse. A left
 * release on an item, or Enter, emits Click, upon which the edit takes the item's text and emits
 * OnClick. However the list comes to be hidden, its hideEvent emits CloseUp, so closing needs no
 * other notice.
 */
#include "dialogs/comboedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

TInplaceListBox_F::TInplaceListBox_F(TComboEdit_F* edit) : QListWidget(edit), edit_(edit)
{
    setWindowFlags(Qt::Popup);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    // Without tracking, moves would arrive only while a mouse button is held, and the current row
    // could not follow a free mouse.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

void TInplaceListBox_F::mousePressEvent(QMouseEvent* event)
{
    // An open pop-up also receives the presses made outside it, hence the test of the position.
    if (!rect().contains(event->position().toPoint())) {
        // A press on the edit's button only closes the list: it is not
        // handed on to the button, which would drop the list again.
        const QPoint global = event->globalPosition().toPoint();
        QToolButton* button = edit_->Button();
        if (button->rect().contains(button->mapFromGlobal(global)))
            setAttribute(Qt::WA_NoMouseReplay);
        hide();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void TInplaceListBox_F::mouseMoveEvent(QMouseEvent* event)
{
    // Off the items no row is current, so that Enter pressed then closes the list without
    // choosing.
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (item != nullptr)
        setCurrentItem(item);
    else
        setCurrentRow(-1);
}

void TInplaceListBox_F::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidgetItem* item = itemAt(event->position().toPoint());
    if (item == nullptr || event->button() != Qt::LeftButton)
        return;
    setCurrentItem(item);
    emit Click();
    hide();
}

void TInplaceListBox_F::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (currentItem() != nullptr)
            emit Click();
        hide();
        return;
    case Qt::Key_Escape:
        hide();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void TInplaceListBox_F::hideEvent(QHideEvent* event)
{
    QListWidget::hideEvent(event);
    emit CloseUp();
    // The attribute holds for one closing only; left set, it would swallow the next outside press
    // as well.
    setAttribute(Qt::WA_NoMouseReplay, false);
}

TComboEdit_F::TComboEdit_F(QWidget* parent) : QLineEdit(parent)
{
    list_ = new TInplaceListBox_F(this);
    connect(list_, &TInplaceListBox_F::Click, this, [this] { ListClick(); });
    connect(list_, &TInplaceListBox_F::CloseUp, this, [this] { ListCloseUp(); });
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    // A child without a cursor of its own would show the edit's text cursor.
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::pressed, this, [this] { DropDownMouseDown(); });
    connect(button_, &QToolButton::released, this, [this] { DropDownMouseUp(); });
    connect(button_, &QToolButton::clicked, this, [this] { ButtonClick(); });
    // The text stops short of the button.
    setTextMargins(0, 0, kButtonWidth + 2, 0);
    PlaceButton();
}

void TComboEdit_F::PlaceButton()
{
    // An edit of 100 by 24 has its button at (80, 2), 18 wide and 20 high.
    button_->setGeometry(width() - kButtonWidth - 2, 2, kButtonWidth, std::max(1, height() - 4));
}

void TComboEdit_F::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TComboEdit_F::changeEvent(QEvent* event)
{
    // Showing the list may itself take the activation from the window; as the active pop-up it is
    // spared, or it would close on opening.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && list_->isVisible() &&
        QApplication::activePopupWidget() != list_)
        list_->hide();
    QLineEdit::changeEvent(event);
}

int TComboEdit_F::ItemHeight() const
{
    if (list_->count() > 0)
        return list_->sizeHintForRow(0);
    // An empty list is as high as a row of one item.
    list_->addItem(QStringLiteral("X"));
    // Any item's height will do, as the list has uniform item sizes; the trial item goes again at
    // once.
    const int height = list_->sizeHintForRow(0);
    delete list_->takeItem(0);
    return height;
}

void TComboEdit_F::SizeList()
{
    const int rows = std::min(list_->count(), dropDownCount_);
    // With 12 items, a drop-down count of 8 and rows of 16 pixels the height is 8 * 16 + 8 = 136;
    // an empty list still gets one row.
    const int height = (rows > 0 ? rows : 1) * ItemHeight() + 8;
    list_->resize(dropDownWidth_ > 0 ? dropDownWidth_ : width(), height);
}

void TComboEdit_F::SetDropDownCount(int count)
{
    dropDownCount_ = std::max(1, count);
    SizeList();
}

void TComboEdit_F::SetDropDownWidth(int width)
{
    dropDownWidth_ = std::max(0, width);
    list_->hide();
}

void TComboEdit_F::DropDownMouseDown()
{
    if (list_->isVisible()) {
        list_->hide();
        return;
    }
    // The first item that starts with the text, letter case aside, is
    // marked, so that Enter or a click picks it; the text stays as typed
    // (20 typed is not made 200) until an item is picked.
    const QString typed = text();
    // Clears the mark of the last opening, which would otherwise stay when nothing matches.
    list_->setCurrentRow(-1);
    if (!typed.isEmpty()) {
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
                list_->setCurrentRow(i);
                break;
            }
    }
    SizeList();
    list_->move(mapToGlobal(QPoint(0, height() - 2)));
    list_->show();
    emit OnDropDown();
}

void TComboEdit_F::DropDown()
{
    if (!list_->isVisible()) {
        SizeList();
        // The width must be settled by SizeList first: an edit of 100 with a list of 150 gives x =
        // -51, so the list juts out to the left.
        list_->move(mapToGlobal(QPoint(width() - list_->width() - 1, height() - 1)));
        list_->show();
        list_->setFocus();
    }
    update();
    selectAll();
}

void TComboEdit_F::ListCloseUp() {}

void TComboEdit_F::ListClick()
{
    if (QListWidgetItem* item = list_->currentItem()) {
        setText(item->text());
        selectAll();
    }
    // Hidden first, so that CloseUp has gone out before OnClick is heard.
    list_->hide();
    emit OnClick();
}
