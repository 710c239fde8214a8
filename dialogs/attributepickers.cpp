/*
 * Draws and runs the three attribute pickers on one shared popup base. Each constructor hands its
 * item rectangles to the base and paints samples and labels once into the background; painting the
 * window then copies that background and adds the marks of the current and the hot item. Mouse and
 * key events are turned into a 1-based item number, which ChooseItem stores before Finish ends the
 * popup or the modal run. A popup also reports the choice to its host, while a modal picker only
 * keeps it for its caller to read. Item numbers, palette indices, line types and width indices all
 * count from 1, so 0 can stand for no item.
 */
#include "dialogs/attributepickers.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "render/styleline.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cstdio>

namespace {

// The frame colours of the marks: the classic three-dimensional look.
constexpr TColor kShadow = RgbToColor(128, 128, 128);
constexpr TColor kHighlight = RgbToColor(255, 255, 255);
constexpr TColor kDarkShadow = RgbToColor(64, 64, 64);
constexpr TColor kLight = RgbToColor(227, 227, 227);
constexpr TColor kSwatchFrame = RgbToColor(128, 128, 128);

// One frame of an edge: top and left in one colour, bottom and right in the
// other, on the pixels left..right-1, top..bottom-1.
void Frame(DrawingSurface& s, int left, int top, int right, int bottom, TColor topLeft, TColor bottomRight)
{
    // A box without pixels draws nothing. The edge functions below shrink their second frame by
    // one pixel on every side, so a box two pixels wide leaves that frame a width of 0.
    if (right - left < 1 || bottom - top < 1)
        return;
    s.SetPen(SurfacePen{topLeft, 1, PenStyle::Solid, {}});
    // The strokes end at right and at top - 1, one past the last pixel wanted, because the end
    // pixel of LineTo is not counted as drawn. The second colour comes last and starts at the
    // bottom left again, so the bottom-left and top-right corners take bottomRight.
    s.MoveTo(left, bottom - 1);
    s.LineTo(left, top);
    s.LineTo(right, top);
    s.SetPen(SurfacePen{bottomRight, 1, PenStyle::Solid, {}});
    s.MoveTo(left, bottom - 1);
    s.LineTo(right - 1, bottom - 1);
    s.LineTo(right - 1, top - 1);
}

SurfaceFont LabelFont()
{
    SurfaceFont font;
    font.height = -12;
    font.faceName = QApplication::font().family();
    return font;
}

void DrawLabel(DrawingSurface& s, int x, int y, const QString& text)
{
    s.SetFont(LabelFont());
    s.SetTextColor(clBlack);
    s.SetBackgroundMode(BackgroundMode::Transparent);
    s.SetTextAlign(TextAlignLeft | TextAlignTop);
    s.TextOut(x, y, text);
}

// The rows of the line pickers: left 14, right 66, 20 pixels apart.
std::vector<QRect> RowRects(int rows)
{
    std::vector<QRect> items;
    for (int r = 0; r < rows; ++r) {
        // Row 0 covers y 10 to 21 and row 1 y 30 to 41. A QRect made from two points includes both
        // of them, hence the - 1 on the right and bottom.
        const int top = 10 + 20 * r;
        items.push_back(QRect(QPoint(14, top), QPoint(66 - 1, top + 12 - 1)));
    }
    return items;
}

// A row of the line pickers reaches across the whole window, its label
// beside the sample included: the user reads the label and clicks it.
QRect RowReach(const QRect& row, int grow, int windowWidth)
{
    // With grow 4, row 0 reaches from y 6 to 25 and row 1 from 26 to 45: the rows meet without a
    // gap or an overlap.
    return QRect(0, row.top() - grow, windowWidth, row.height() + 2 * grow);
}

// Left or Up one row, Right or Down one row, wrapping at both ends.
int RowAfterKey(int key, int hot, int rows)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // The comparisons also bring a hot value outside the rows back to one end. With 9 rows, Up
        // from 1 gives 9 and Down from 9 gives 1.
        return hot <= 1 ? rows : hot - 1;
    case Qt::Key_Right:
    case Qt::Key_Down:
        return hot >= rows ? 1 : hot + 1;
    default:
        return hot;
    }
}

constexpr const char* kLineStyleLabels[TPopupLineStyleDlg::kRows] = {
    "実    線", "点    線", "破    線1", "破    線2", "一点鎖線1", "一点鎖線2", "ニ点鎖線1", "ニ点鎖線2", "補 助 線",
};

}  // namespace

void DrawSunkenEdge(DrawingSurface& s, int left, int top, int right, int bottom)
{
    // Dark colours at the top left and light ones at the bottom right make the box look pressed
    // in; DrawRaisedEdge turns the light round.
    Frame(s, left, top, right, bottom, kShadow, kHighlight);
    Frame(s, left + 1, top + 1, right - 1, bottom - 1, kDarkShadow, kLight);
}

void DrawRaisedEdge(DrawingSurface& s, int left, int top, int right, int bottom)
{
    Frame(s, left, top, right, bottom, kLight, kDarkShadow);
    Frame(s, left + 1, top + 1, right - 1, bottom - 1, kHighlight, kShadow);
}

TColor ButtonFaceColor() { return RgbToColor(240, 240, 240); }

void PaintLineTypeSample(DrawingSurface& s, int left, int top, int right, int bottom, int style)
{
    // For a picker row, top 10 and bottom 22 give the middle 16, and the three lines lie at y 15,
    // 16 and 17.
    const int middle = (top + bottom) / 2;
    const TColor colours[3] = {clWhite, clBlack, clGray};
    TDStyleLine pattern;
    pattern.SetType(style);
    for (int i = 0; i < 3; ++i) {
        const int y = middle - 1 + i;
        s.SetPen(SurfacePen{colours[i], 1, PenStyle::Solid, {}});
        // The phase and the pen position carry the state of the pattern, so both are set again for
        // each line. Otherwise the dashes of the three lines could run out of step.
        pattern.SetPhase(0.0);
        pattern.PenPos.x = left + 2;
        pattern.PenPos.y = y;
        pattern.LineTo(&s, right - 2, y);
    }
}

void PaintLineWidthSample(DrawingSurface& s, int left, int top, int right, int bottom, int index)
{
    // In a row from 10 to 22, index 4 gives a = 3, h = 1 and m = 16, so the corners lie at y 15
    // and 18. For index 1 all four corners fall on y 16 and the outline alone makes the line.
    const int a = index - 1;
    const int h = a / 2;
    const int m = (top + bottom) / 2;
    s.SetPen(SurfacePen{clBlack, 1, PenStyle::Solid, {}});
    s.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    const QPoint bar[4] = {{left + 2, m - h}, {right - 2, m - h}, {right - 2, m + a - h}, {left + 2, m + a - h}};
    s.Polygon(bar);
}

// ------------------------------------------------------------ the popups' base

TAttributePopup::TAttributePopup(QWidget* owner, TPickerHost* host, bool modal, int width, int height)
    : QDialog(owner), host_(host), modal_(modal), background_(width, height)
{
    // The popup ends at the next click anywhere; the modal one is a small
    // tool window without caption buttons.
    if (modal)
        setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    else
        setWindowFlags(Qt::Popup);
    setFixedSize(width, height);
    // Without tracking, Qt sends move events only while a button is held, and the hot mark would
    // not follow a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Only the plain face is painted here. The items are not known yet, and a virtual call from
    // this constructor would not reach the derived picker, so each derived constructor paints its
    // own content.
    background_.FillRect(0, 0, width, height, ButtonFaceColor());
}

QImage TAttributePopup::Picture() const
{
    // The marks go onto a fresh surface, so the stored background never needs repainting when they
    // move.
    DrawingSurface picture(background_.Width(), background_.Height());
    picture.DrawImage(0, 0, picture.Width(), picture.Height(), background_.Image());
    const int n = int(items_.size());
    // A current value without an item, such as palette index 0 or one past the last swatch, simply
    // gets no mark.
    const int current = CurrentItem();
    if (current >= 1 && current <= n) {
        const QRect& r = items_[std::size_t(current - 1)];
        // right() and bottom() of a QRect are the last pixels inside, while the edge functions
        // take the first ones outside, hence the + 1. A swatch from x 14 to 25 gets a sunken edge
        // from 11 up to 29.
        DrawSunkenEdge(picture, r.left() - 3, r.top() - 3, r.right() + 1 + 3, r.bottom() + 1 + 3);
    }
    // The hot mark is drawn second and reaches one pixel further out. On an item that is both hot
    // and current it covers the outer ring of the sunken edge and leaves the inner ring visible.
    if (hotMarked_ && hot_ >= 1 && hot_ <= n) {
        const QRect& r = items_[std::size_t(hot_ - 1)];
        DrawRaisedEdge(picture, r.left() - 4, r.top() - 4, r.right() + 1 + 4, r.bottom() + 1 + 4);
    }
    // The deep copy gives the result pixels of its own, as the local surface ends with this call.
    return picture.Image().copy();
}

void TAttributePopup::PopupAt(const QPoint& screenPoint)
{
    move(screenPoint);
    // A modal picker is only placed here; showing it is left to the caller that runs the dialog.
    if (modal_)
        return;
    show();
    raise();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
}

void TAttributePopup::Finish(bool chosen)
{
    // The choice must be stored before this call: accept and reject only set the dialog's result.
    // The popup has no result and ignores chosen.
    if (modal_) {
        if (chosen)
            accept();
        else
            reject();
        return;
    }
    // The popup is hidden, not destroyed, so its last choice is still there when it opens again.
    hide();
}

QRect TAttributePopup::ItemReach(std::size_t k, int grow) const
{
    return items_[k].adjusted(-grow, -grow, grow, grow);
}

int TAttributePopup::ItemAt(const QPoint& p, int grow) const
{
    // The reach is virtual, so the line pickers' wider rows count here too. Should reaches ever
    // overlap, the lowest item wins.
    for (std::size_t k = 0; k < items_.size(); ++k) {
        if (ItemReach(k, grow).contains(p))
            return int(k) + 1;
    }
    return 0;
}

// The press and release handlers share this list, so that a key whose press is swallowed is the
// same one that acts on release.
bool TAttributePopup::HandledKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Left ||
           key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

void TAttributePopup::showEvent(QShowEvent* event)
{
    // Each opening starts without a raised mark, until the mouse or an arrow key moves. hot_ still
    // holds a value, so Enter works before any move.
    hotMarked_ = false;
    Activating();
    raise();
    if (host_ != nullptr)
        host_->RestoreCanvasInput();
    QDialog::showEvent(event);
}

// The tip is a window of its own and is taken down with the popup. The host call below is queued
// so that it runs after the hiding is done; with this object as its context, Qt drops it if the
// picker is destroyed first.
void TAttributePopup::hideEvent(QHideEvent* event)
{
    QToolTip::hideText();
    QDialog::hideEvent(event);
    // The popup gone, the keyboard goes back to the drawing as the mouse
    // did: left in the hidden popup (where some platforms leave it), Ctrl+Z
    // and the drawing's keys would reach nothing.
    if (!modal_ && host_ != nullptr)
        QMetaObject::invokeMethod(this, [this] { host_->RestoreCanvasInput(); }, Qt::QueuedConnection);
}

void TAttributePopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole picture is composed anew at each paint, so code that changes a mark or a value
    // only has to call update().
    painter.drawImage(0, 0, Picture());
}

void TAttributePopup::mouseMoveEvent(QMouseEvent* event)
{
    // Hovering uses the bare reach, while a release accepts 4 pixels more. Off the items, hot_ and
    // its mark stay where they were and only the hint goes.
    const int n = ItemAt(event->position().toPoint(), 0);
    if (n == 0) {
        NoItemHovered();
        return;
    }
    hot_ = n;
    hotMarked_ = true;
    update();
    HoverItem(n);
}

void TAttributePopup::mouseReleaseEvent(QMouseEvent* event)
{
    // The item whose reach grown by 4 pixels holds the point is chosen;
    // the grown reaches of neighbours do not overlap.
    const int n = ItemAt(event->position().toPoint(), 4);
    bool chosen = false;
    if (n != 0) {
        hot_ = n;
        ChooseItem(n);
        chosen = true;
    }
    // A release beside the items closes the popup without a choice, but leaves the modal picker
    // open.
    if (!modal_ || chosen)
        Finish(chosen);
}

void TAttributePopup::keyPressEvent(QKeyEvent* event)
{
    // The keys act when released; their presses are taken so that the
    // dialog's own Enter and Escape do not run.
    if (HandledKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAttributePopup::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key sends repeated releases marked as auto-repeat. They are passed on, so one press
    // moves one step or chooses once, at the real release.
    if (!HandledKey(key) || event->isAutoRepeat()) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ChooseItem(hot_);
        Finish(true);
        return;
    }
    if (key == Qt::Key_Escape) {
        // The choice stays as it was; a modal run ends as cancelled.
        Finish(false);
        return;
    }
    // The derived picker decides the step. Moving by keys shows no hint, as HoverItem is called
    // for the mouse alone.
    hot_ = HotAfterKey(key, hot_);
    hotMarked_ = true;
    update();
}

void TAttributePopup::changeEvent(QEvent* event)
{
    // Qt sends this event on gaining as well as on losing activation; only the loss is reported.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && host_ != nullptr)
        host_->PickerDeactivated(this);
    QDialog::changeEvent(event);
}

// --------------------------------------------------------------- colour picker

TPopupColorDlg::TPopupColorDlg(QWidget* owner, TPickerHost* host, bool modal)
    : TAttributePopup(owner, host, modal, kClientWidth, kClientHeight), palette_(std::make_unique<TDPalette>())
{
    setObjectName(QStringLiteral("PopupColorDlg"));
    // The three colours start from the palette's own current indices, so they agree with the
    // marked swatch from the beginning.
    PenColor = palette_->GetColor(palette_->PenIndex);
    BrushColor = palette_->GetColor(palette_->BrushIndex);
    FontColor = palette_->GetColor(palette_->FontIndex);
    // Only the entries the palette has get a swatch: a short palette file
    // leaves the grid's end empty, a long one shows its first 48.
    const int count = std::min(kRows * kColumns, palette_->Count() - 1);
    std::vector<QRect> swatches;
    for (int k = 0; k < count; ++k) {
        // For k = 9, i = 1 and j = 1 give left 34 and top 32. The extra 2 pixels set the first row
        // apart from the others.
        const int i = k / kColumns;
        const int j = k % kColumns;
        const int left = 14 + 20 * j;
        const int top = 10 + 20 * i + (i > 0 ? 2 : 0);
        swatches.push_back(QRect(QPoint(left, top), QPoint(left + 12 - 1, top + 12 - 1)));
    }
    // The items must be set before painting, since PaintBackground reads them for both the count
    // and the places.
    SetItems(std::move(swatches));
    PaintBackground();
}

void TPopupColorDlg::PaintBackground()
{
    DrawingSurface& s = Background();
    s.FillRect(0, 0, s.Width(), s.Height(), ButtonFaceColor());
    s.SetPen(SurfacePen{kSwatchFrame, 1, PenStyle::Solid, {}});
    for (int k = 0; k < SwatchCount(); ++k) {
        const QRect& r = Items()[std::size_t(k)];
        // Swatch k shows entry k + 1; entry 0 has no swatch.
        s.SetBrush(SurfaceBrush{palette_->GetColor(k + 1), BrushStyle::Solid});
        s.Rectangle(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
}

int TPopupColorDlg::CurrentItem() const
{
    // Item numbers and palette indices are the same, so the index serves as the mark without
    // conversion.
    switch (tag_) {
    case int(TColorTarget::Brush):
        return palette_->BrushIndex;
    case int(TColorTarget::Font):
        return palette_->FontIndex;
    default:
        return palette_->PenIndex;
    }
}

void TPopupColorDlg::Activating()
{
    // The keyboard starts from the colour now in use for this tag. SetTag therefore has to come
    // before the popup is shown.
    SetHot(CurrentItem());
    switch (tag_) {
    case int(TColorTarget::Pen):
        setWindowTitle(QStringLiteral("線色の選択"));
        break;
    case int(TColorTarget::Brush):
        setWindowTitle(QStringLiteral("ブラシ色の選択"));
        break;
    case int(TColorTarget::Font):
        setWindowTitle(QStringLiteral("フォント色の選択"));
        break;
    default:
        setWindowTitle(QStringLiteral("色の選択"));
        break;
    }
}

void TPopupColorDlg::HoverItem(int n)
{
    const TColor c = palette_->GetColor(n);
    // The name goes in as code page 932 bytes, and the whole line is converted afterwards.
    // snprintf cuts a text longer than 511 bytes instead of overrunning the buffer.
    char text[512];
    std::snprintf(text, sizeof text, kHintFormat, palette_->GetName(n).c_str(), ColorRed(c), ColorGreen(c),
                  ColorBlue(c));
    hint_ = Cp932ToQString(AnsiString(text));
    setToolTip(hint_);
    if (isVisible())
        QToolTip::showText(mapToGlobal(Items()[std::size_t(n - 1)].bottomLeft()), hint_, this);
}

void TPopupColorDlg::NoItemHovered()
{
    hint_.clear();
    setToolTip(QString());
    QToolTip::hideText();
}

int TPopupColorDlg::HotAfterKey(int key, int hot) const
{
    // The keys move over the swatches that exist, so that the keyboard
    // never rests on an entry the grid does not show.
    const int n = SwatchCount();
    // An empty grid has to leave here, because std::clamp needs its lower bound to be no greater
    // than its upper one.
    if (n < 1)
        return hot;
    // Hot may come from a palette index of 0 or one past the grid; it is brought onto a swatch
    // before the step is taken.
    hot = std::clamp(hot, 1, n);
    switch (key) {
    case Qt::Key_Left:
        return hot <= 1 ? n : hot - 1;
    case Qt::Key_Right:
        return hot >= n ? 1 : hot + 1;
    case Qt::Key_Up: {
        if (hot - kColumns >= 1)
            return hot - kColumns;
        // The same column in the last row that has it.
        int last = hot;
        // With 20 swatches, Up from 3 goes by 11 to 19, while Up from 6 stops at 14, as 22 does
        // not exist.
        while (last + kColumns <= n)
            last += kColumns;
        return last;
    }
    case Qt::Key_Down:
        // With 20 swatches, Down from 14 would be 22, so it wraps to (14 - 1) % 8 + 1 = 6, the top
        // of the same column.
        return hot + kColumns <= n ? hot + kColumns : (hot - 1) % kColumns + 1;
    default:
        return hot;
    }
}

void TPopupColorDlg::Choose(int n)
{
    // An index outside the palette changes no index, yet the colour is still read again and the
    // host still told. Entry 0 is accepted here although the grid does not show it.
    const bool inPalette = n >= 0 && n < palette_->Count();
    switch (tag_) {
    case int(TColorTarget::Brush):
        if (inPalette)
            palette_->SetBrushIndex(n);
        // The colour is read by the stored index, not by n, so a refused n gives the earlier
        // entry. It also replaces a colour from outside that TakeColor had kept without an index.
        BrushColor = palette_->GetColor(palette_->BrushIndex);
        if (!Modal() && Host() != nullptr)
            Host()->ColorChosen(TColorTarget::Brush, BrushColor);
        break;
    case int(TColorTarget::Font):
        if (inPalette)
            palette_->SetFontIndex(n);
        FontColor = palette_->GetColor(palette_->FontIndex);
        if (!Modal() && Host() != nullptr)
            Host()->ColorChosen(TColorTarget::Font, FontColor);
        break;
    default:
        if (inPalette)
            palette_->SetPenIndex(n);
        PenColor = palette_->GetColor(palette_->PenIndex);
        if (!Modal() && Host() != nullptr)
            Host()->ColorChosen(TColorTarget::Pen, PenColor);
        break;
    }
}

void TPopupColorDlg::TakeColor(TColorTarget target, TColor color)
{
    const int index = palette_->IndexOfColor(color);
    TColor taken = color;
    // Entry 0 counts as not found, since it has no swatch to mark.
    if (index >= 1) {
        taken = palette_->GetColor(index);
        if (target == TColorTarget::Brush)
            palette_->SetBrushIndex(index);
        else if (target == TColorTarget::Font)
            palette_->SetFontIndex(index);
        else
            palette_->SetPenIndex(index);
    }
    if (target == TColorTarget::Brush)
        BrushColor = taken;
    else if (target == TColorTarget::Font)
        FontColor = taken;
    else
        PenColor = taken;
    // This is a separate call from ColorChosen, because a colour taken from outside is not to be
    // applied to the selection.
    if (!Modal() && Host() != nullptr)
        Host()->ColorSetFromOutside(target, taken);
    update();
}

// The target is passed directly, so these setters work whatever the current tag is and leave it
// unchanged.
void TPopupColorDlg::SetPenColor(TColor color) { TakeColor(TColorTarget::Pen, color); }
void TPopupColorDlg::SetBrushColor(TColor color) { TakeColor(TColorTarget::Brush, color); }
void TPopupColorDlg::SetFontColor(TColor color) { TakeColor(TColorTarget::Font, color); }

// ------------------------------------------------------------ line-type picker

TPopupLineStyleDlg::TPopupLineStyleDlg(QWidget* owner, TPickerHost* host, bool modal)
    : TAttributePopup(owner, host, modal, kClientWidth, kClientHeight)
{
    setObjectName(QStringLiteral("PopupLineStyleDlg"));
    setWindowTitle(QStringLiteral("線種の選択"));
    SetItems(RowRects(kRows));
    for (int r = 0; r < kRows; ++r) {
        const QRect& row = Items()[std::size_t(r)];
        // Row r shows type r + 1. Its label starts 5 pixels beyond the sample, at x 71.
        PaintLineTypeSample(Background(), row.left(), row.top(), row.right() + 1, row.bottom() + 1, r + 1);
        DrawLabel(Background(), row.right() + 1 + 5, row.top(), QString::fromUtf8(kLineStyleLabels[r]));
    }
}

const char* TPopupLineStyleDlg::Label(int style)
{
    // An unknown type gives an empty string, never a null pointer, so the result can be converted
    // without a check.
    return style >= 1 && style <= kRows ? kLineStyleLabels[style - 1] : "";
}

void TPopupLineStyleDlg::SetStyle(int style)
{
    // Setting the type does not notify the host; only ChooseItem does, so the program can set it
    // without changing the selection.
    style_ = style >= 1 && style <= kRows ? style : 1;
    update();
}

void TPopupLineStyleDlg::ChooseItem(int n)
{
    SetStyle(n);
    if (!Modal() && Host() != nullptr)
        Host()->LineStyleChosen(style_);
}

int TPopupLineStyleDlg::HotAfterKey(int key, int hot) const { return RowAfterKey(key, hot, kRows); }

QRect TPopupLineStyleDlg::ItemReach(std::size_t k, int grow) const
{
    // The reach spans the client width, so hovering or clicking the label counts as the row.
    return RowReach(Items()[k], grow, kClientWidth);
}

// ----------------------------------------------------------- line-width picker

TPopupLineWidthDlg::TPopupLineWidthDlg(QWidget* owner, std::span<const double> penWidths, TPickerHost* host,
                                       bool modal)
    : TAttributePopup(owner, host, modal, kClientWidth, kClientHeight)
{
    setObjectName(QStringLiteral("PopupLineWidthDlg"));
    setWindowTitle(QStringLiteral("線幅"));
    SetItems(RowRects(kRows));
    for (int r = 0; r < kRows; ++r) {
        // Each row is labelled with the width its choice applies, whatever
        // the order of the table.
        const std::size_t entry = std::size_t(r + 1);
        // Entry 0 is skipped, so the first row shows penWidths[1]. A table that is too short
        // labels its remaining rows with 0 instead of being read past its end.
        const double width = entry < penWidths.size() ? penWidths[entry] : 0.0;
        labels_[std::size_t(r)] = Cp932ToQString(FloatToStr(width) + " mm");
        const QRect& row = Items()[std::size_t(r)];
        PaintLineWidthSample(Background(), row.left(), row.top(), row.right() + 1, row.bottom() + 1, r + 1);
        DrawLabel(Background(), row.right() + 1 + 5, row.top(), labels_[std::size_t(r)]);
    }
}

void TPopupLineWidthDlg::SetWidthIndex(int index)
{
    // As with the line type, this only stores and repaints; the host hears of a width through
    // ChooseItem.
    index_ = index >= 1 && index <= kRows ? index : 1;
    update();
}

void TPopupLineWidthDlg::ChooseItem(int n)
{
    SetWidthIndex(n);
    // The stored index is reported rather than n, so the host receives a value from 1 to 10 even
    // if n was outside.
    if (!Modal() && Host() != nullptr)
        Host()->LineWidthChosen(index_);
}

int TPopupLineWidthDlg::HotAfterKey(int key, int hot) const { return RowAfterKey(key, hot, kRows); }

QRect TPopupLineWidthDlg::ItemReach(std::size_t k, int grow) const
{
    return RowReach(Items()[k], grow, kClientWidth);
}
