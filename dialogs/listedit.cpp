#include "dialogs/listedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>

TDropDownList::TDropDownList(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) {
        if (OnClick)
            OnClick(this);
    });
}

void TDropDownList::SetEditable(bool editable, TTypedText typing)
{
    setEditable(editable);
    SetTypedText(this, typing, [this](const QString& typed) {
        if (OnTyped)
            OnTyped(typed);
    });
}

void TDropDownList::focusOutEvent(QFocusEvent* event)
{
    QWidget* entries = view();
    if (QApplication::focusWidget() == entries || QApplication::activePopupWidget() == entries->window())
        return;
    QComboBox::focusOutEvent(event);
}

void TDropDownList::hidePopup()
{
    QComboBox::hidePopup();
    if (OnCloseUp)
        OnCloseUp();
}

QPixmap DropDownArrowGlyph()
{
    // A small black triangle pointing down, on a clear ground.
    QPixmap pixmap(7, 4);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(7, 0), QPoint(3, 4)}));
    return pixmap;
}

int EditWidthToShow(const QLineEdit& edit, const QString& text)
{
    edit.ensurePolished();
    // The frame as the edit's style draws it around the text's room.
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.rect = QRect(0, 0, 1000, std::max(edit.height(), 1));
    frame.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    const QRect room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit);
    const int frameWidth = frame.rect.width() - room.width();
    const QMargins margins = edit.textMargins();
    // The edit keeps two pixels clear on either side of its text, and scrolls
    // the text unless the cursor fits after it as well.
    constexpr int kInnerMargin = 2;
    return frameWidth + margins.left() + margins.right() + 2 * kInnerMargin + edit.fontMetrics().horizontalAdvance(text) +
           1;
}

TListEdit_F::TListEdit_F(QWidget* parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button_->setLayoutDirection(Qt::RightToLeft);  // the picture right of the text
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { ButtonClick(); });
    SetGlyph(DropDownArrowGlyph());
    PlaceButton();
}

TListEdit_F::~TListEdit_F()
{
    // The list outlives the box: it must not call into a freed box.
    Detach();
}

void TListEdit_F::Detach()
{
    if (combo_ && combo_->Receiver == this) {
        combo_->OnCloseUp = nullptr;
        combo_->OnClick = nullptr;
        combo_->OnTyped = nullptr;
        combo_->Receiver = nullptr;
    }
}

QSize TListEdit_F::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    return {std::max(base.width(), buttonWidth_ * 3), base.height()};
}

void TListEdit_F::SetCombo(TDropDownList* list)
{
    if (!list)
        return;
    Detach();
    combo_ = list;
    list->Receiver = this;
    list->OnCloseUp = [this] { ListCloseUp(); };
    list->OnClick = [this](QObject* sender) { ListClick(sender); };
    list->OnTyped = [this](const QString& typed) { ListTyped(typed); };
}

void TListEdit_F::SetButtonWidth(int width)
{
    if (width == buttonWidth_)
        return;
    buttonWidth_ = width;
    PlaceButton();
    update();
}

void TListEdit_F::SetGlyph(const QPixmap& glyph)
{
    glyph_ = glyph;
    ShowGlyph();
}

QPixmap TListEdit_F::GetGlyph() const { return glyph_; }

void TListEdit_F::SetNumGlyphs(int count)
{
    numGlyphs_ = std::max(1, count);
    ShowGlyph();
}

int TListEdit_F::GetNumGlyphs() const { return numGlyphs_; }

void TListEdit_F::SetCaption(const QString& caption) { button_->setText(caption); }

QString TListEdit_F::GetCaption() const { return button_->text(); }

void TListEdit_F::ShowGlyph()
{
    // A picture of several glyphs side by side shows its first (the "up" one).
    if (glyph_.isNull()) {
        button_->setIcon(QIcon());
        return;
    }
    const int w = glyph_.width() / numGlyphs_;
    const QPixmap first = glyph_.copy(0, 0, std::max(1, w), glyph_.height());
    button_->setIcon(QIcon(first));
    button_->setIconSize(first.size());
}

void TListEdit_F::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick();
    if (!combo_)
        return;
    combo_->setCurrentText(text());
    if (combo_->lineEdit())
        combo_->lineEdit()->selectAll();
    combo_->setParent(parentWidget());
    combo_->setGeometry(geometry());
    combo_->setVisible(true);
    combo_->raise();
    combo_->setFocus();
    combo_->showPopup();
}

void TListEdit_F::ListClick(QObject* sender)
{
    if (!combo_ || combo_->currentIndex() < 0)
        return;
    // The change handler that writing the text runs may read the index of
    // the entry just picked.
    itemIndex_ = combo_->currentIndex();
    setText(combo_->itemText(combo_->currentIndex()));
    selectAll();
    if (sender)
        ListCloseUp();
    if (OnClick)
        OnClick();
}

void TListEdit_F::ListTyped(const QString& typed)
{
    // No entry was chosen: the change handler reads none.
    itemIndex_ = -1;
    setText(typed);
    selectAll();
    if (OnClick)
        OnClick();
}

void TListEdit_F::ListCloseUp()
{
    if (!combo_) {
        itemIndex_ = -1;
        return;
    }
    itemIndex_ = combo_->currentIndex();
    combo_->move(kParkedPosition, kParkedPosition);
}

void TListEdit_F::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    PlaceButton();
}

void TListEdit_F::PlaceButton()
{
    button_->setGeometry(width() - buttonWidth_, 1, buttonWidth_, std::max(0, height() - 2));
    SetEditRect();
}

void TListEdit_F::SetEditRect()
{
    // Typed text never runs under the button.
    setTextMargins(0, 0, buttonWidth_ + 2, 0);
}
