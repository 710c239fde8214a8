/*
 * Builds the attribute toolbar and its menu, and carries colours, line styles, widths, line ends
 * and textures between the pickers, the buttons' pictures and the drawing in front. A choice in a
 * picker repaints its button and is then handed to the active window; in the other direction
 * TakeAttributes loads given values into the pickers, and ShowPageAttributes paints the buttons
 * from a page. The pickers keep the current colours, style and width row, takenWidth_ an exact
 * width that may lie between rows, and the main window the two line ends. Work that waits on a
 * dialog holds its window and tests it again afterwards, because another window may be in front by
 * then.
 */
#include "shell/attributebar.h"
#include "dialogs/attrselectdlg.h"
#include "dialogs/lineedgedlg.h"
#include "dialogs/picturefile.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "figures/layers.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "render/lineendglyphs.h"
#include "render/mixstream.h"
#include "shell/mainform.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The program's own texture dialog: the texture list, served by the
// main window's attribute toolbar.
class TOwnTextureDialog : public TTextureDialog {
public:
    int Choose(QWidget* parent, TChildForm& form) override
    {
        // The parent has to be the main window itself, since the list is run by its attribute bar.
        // Any other parent, or null, gives -1, which AttrTextureSettingButtonClick treats as
        // nothing chosen.
        auto* main = qobject_cast<TDPMainForm*>(parent);
        return main != nullptr ? main->AttributeBar().RunTextureList(form) : -1;
    }
};

// What the texture list asks of the main window, all for the window whose
// drawing it shows: a later start may bring another window to the front
// while the list is up. The list holds that window meanwhile; should it go
// another way all the same, nothing is done.
class TTextureListOfWindow : public TTextureListHost {
public:
    TTextureListOfWindow(TDPMainForm& main, TAttributeBar& bar, TChildForm& form)
        : main_(main), bar_(bar), form_(&form)
    {
    }
    // Null once the window is gone, so a caller has to test the result each time instead of
    // keeping the pointer.
    TPageData* Document() override { return form_ ? form_->PageData.get() : nullptr; }
    void AddPicture() override
    {
        // The chooser opens in the folder of the picture added last: AddTextureImage stores the
        // full path after a success, and the file name is cut off here.
        if (form_)
            bar_.AddTextureImage(*form_, ExtractFilePath(main_.DefFolder().ImageAddFile));
    }
    void DeletePicture(int n) override
    {
        if (form_)
            bar_.DeleteTextureImage(*form_, n);
    }
    void PushUndo(const AnsiString& caption) override
    {
        if (form_)
            form_->PushUndo(caption);
    }
    void ForgetClipboardOfDocument() override
    {
        if (form_)
            bar_.ForgetClipboardOf(*form_);
    }
    void RedrawDocument() override
    {
        if (form_)
            bar_.RedrawWithTexture(*form_);
    }
    AnsiString ReplacementFolder() const override { return main_.DefFolder().ImageChangeFile; }

private:
    TDPMainForm& main_;
    TAttributeBar& bar_;
    const THeldWindow form_;
};

// The program's own text-attribute question: the four boxes of its dialog.
class TOwnTextAttributeQuestion : public TTextAttributeQuestion {
public:
    bool Ask(QWidget* parent, Answers& answers) override
    {
        // The answers are written only after the dialog is accepted; on a cancel they stay as the
        // caller set them and the false result says not to use them.
        TOKPropertyDlg dialog(parent);
        if (RunDialog(dialog) != QDialog::Accepted)
            return false;
        answers.font = dialog.CheckBox1->isChecked();
        answers.width = dialog.CheckBox2->isChecked();
        answers.height = dialog.CheckBox3->isChecked();
        answers.spacing = dialog.CheckBox4->isChecked();
        return true;
    }
};

// What a figure attribute dialog asks of the main window, all for the
// window it was opened for, which it holds while it is up: a later start
// may bring another window to the front meanwhile. Handing the mouse back
// leaves the keyboard in the dialog being typed in.
class TFigureDialogsOfWindow : public TFigureDialogHost {
public:
    TFigureDialogsOfWindow(TDPMainForm& main, TAttributeBar& bar, TChildForm& form)
        : main_(main), bar_(bar), form_(&form)
    {
    }
    void RestoreCanvasInput() override { main_.RestoreCanvasInput(true); }
    bool AddTextureImage() override
    {
        // True only when a picture really joined the drawing; a cancelled chooser, a file that
        // could not be added and a window that is gone all give false.
        return form_ && bar_.AddTextureImage(*form_, ExtractFilePath(main_.DefFolder().ImageAddFile));
    }
    // Goes through the bar's ChooseTexture, so a replaced texture dialog serves the figure dialogs
    // as well as the toolbar. A window that is gone counts as nothing chosen, -1.
    int ChooseTexture() override { return form_ ? bar_.ChooseTexture(*form_) : -1; }
    TPageData* Document() override { return form_ ? form_->PageData.get() : nullptr; }

private:
    TDPMainForm& main_;
    TAttributeBar& bar_;
    const THeldWindow form_;
};

QImage Transparent(int w, int h)
{
    // A QImage made from a size alone has undefined pixels, so the fill is needed before anything
    // is painted over it.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The colour buttons' pictures above their bar (rows 13 to 15 are the
// bar's): a pen nib, a paint pot, a letter.
QImage PenImage()
{
    QImage image = Transparent(TAttributeBar::kImageSize, TAttributeBar::kImageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(45, 45, 45), 1.2));
    p.setBrush(QColor(250, 215, 120));
    p.drawPolygon(QPolygonF({{3, 11}, {11, 2}, {14, 5}, {5, 12}}));
    p.setBrush(QColor(45, 45, 45));
    p.drawPolygon(QPolygonF({{3, 11}, {5, 12}, {2, 12.5}}));
    return image;
}

QImage BrushImage()
{
    QImage image = Transparent(TAttributeBar::kImageSize, TAttributeBar::kImageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(45, 45, 45), 1.2));
    p.setBrush(QColor(200, 200, 205));
    p.drawPolygon(QPolygonF({{3, 6}, {9, 1.5}, {14, 7}, {8, 11.5}}));
    p.setBrush(QColor(140, 190, 245));
    p.drawEllipse(QPointF(13.5, 10), 1.5, 1.5);
    return image;
}

QImage FontImage()
{
    QImage image = Transparent(TAttributeBar::kImageSize, TAttributeBar::kImageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(45, 45, 45), 1.8));
    p.drawLine(QPointF(3, 12), QPointF(8, 1.5));
    p.drawLine(QPointF(8, 1.5), QPointF(13, 12));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    return image;
}

// No texture: an empty white tile crossed out.
QImage NoTextureImage()
{
    QImage image = Transparent(TAttributeBar::kImageSize, TAttributeBar::kImageSize);
    QPainter p(&image);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(Qt::white);
    // A one pixel outline adds a pixel to the width and height given: 13 from pixel 1 covers
    // pixels 1 to 14, leaving a clear margin at the top and left.
    p.drawRect(1, 1, 13, 13);
    p.setPen(QPen(QColor(200, 30, 30), 1.4));
    p.drawLine(QPointF(3, 13), QPointF(13, 3));
    return image;
}

// Converting to ARGB32 gives pictures taken from a surface the same format as the ones painted
// directly, so both kinds can sit in images_.
QImage ImageOf(const DrawingSurface& s) { return s.Image().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

TTextureDialog& CurrentTextureDialog()
{
    // Built at the first call and kept until the program ends, so it can be handed out by
    // reference.
    static TOwnTextureDialog own;
    return CurrentSeam<TTextureDialog>(own);
}

TTextAttributeQuestion& CurrentTextAttributeQuestion()
{
    static TOwnTextAttributeQuestion own;
    return CurrentSeam<TTextAttributeQuestion>(own);
}

// ------------------------------------------------------------- texture glyphs

QImage FittedTextureGlyph(const TPageData& document, int n, int width, int height)
{
    // The result is null when the document has no picture list or the entry cannot be loaded; the
    // caller decides what to show instead. The range of n is not tested here,
    // TTextureGlyphs::Glyph does that before calling.
    if (document.Images == nullptr)
        return QImage();
    // The 1 x 1 size is a placeholder. The scale below is worked out from the size the surface has
    // after LoadEntry.
    DrawingSurface picture(1, 1);
    if (!document.Images->LoadEntry(n, picture) || picture.Width() < 1 || picture.Height() < 1)
        return QImage();
    // Fitted into the glyph keeping its proportions, centred on white.
    DrawingSurface glyph(width, height);
    // Painted first, so that the margins beside a picture of other proportions come out white.
    glyph.FillRect(0, 0, width, height, clWhite);
    // The smaller ratio makes the picture fit both ways. A 64 x 32 picture in a 16 x 16 glyph
    // gives k = min(0.25, 0.5) = 0.25, so w = 16, h = 8, left = 0 and top = 4. Small pictures are
    // enlarged by the same rule: 8 x 8 gives k = 2.
    const double k = std::min(double(width) / picture.Width(), double(height) / picture.Height());
    // At least one pixel each way: a 1024 x 1 picture in a 16 x 16 glyph has k = 1/64, and its
    // height would otherwise be cut to 0.
    const int w = std::max(1, int(picture.Width() * k));
    const int h = std::max(1, int(picture.Height() * k));
    const int left = (width - w) / 2;
    const int top = (height - h) / 2;
    glyph.DrawImage(left, top, left + w, top + h, picture.Image());
    return ImageOf(glyph);
}

// Keeps one glyph, the last one decoded, together with a copy of the picture's bytes. Neither the
// document nor the number is part of the comparison, so the same picture under another number, or
// in another document, also finds it.
QImage TTextureGlyphs::Glyph(const TPageData& document, int n, int width, int height)
{
    // The range is tested before EntryBytes is asked for the entry. A number out of range returns
    // a null image and leaves the kept glyph in place.
    if (document.Images == nullptr || n < 0 || n >= document.Images->Count())
        return QImage();
    // The same bytes give the same picture: a snapshot restored by undo or
    // another activation shows the kept glyph without decoding again.
    const std::string_view bytes = document.Images->EntryBytes(n);
    // The size has to match too, as the kept glyph was fitted to one width and height. A null
    // glyph never counts as kept.
    if (!glyph_.isNull() && glyph_.width() == width && glyph_.height() == height && bytes == bytes_)
        return glyph_;
    // Counts attempts, including those that end in a null glyph; Forget does not reset it.
    ++decodes_;
    glyph_ = FittedTextureGlyph(document, n, width, height);
    // A copy is taken because the view points into the document's own storage, which may change or
    // go before the next comparison.
    bytes_.assign(bytes);
    // After a failed decode there is no glyph to reuse, so the bytes are not held either, and the
    // next call tries again.
    if (glyph_.isNull())
        bytes_.clear();
    return glyph_;
}

void TTextureGlyphs::Forget()
{
    // Clearing a string keeps its memory, and a texture's bytes can be large; shrink_to_fit asks
    // for that memory back.
    bytes_.clear();
    bytes_.shrink_to_fit();
    glyph_ = QImage();
}

// ------------------------------------------------------------- texture button

void TTextureButton::mousePressEvent(QMouseEvent* event)
{
    // A QToolButton goes down by itself for the left button only, so the right one is shown
    // pressed by hand. The base class is not called, which means clicked is never emitted by the
    // mouse: the released callback takes its place.
    if (event->button() == Qt::RightButton)
        setDown(true);
    event->accept();
}

void TTextureButton::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    event->accept();
    // The callback is told which button it was, which clicked could not say. An empty callback and
    // other mouse buttons do nothing beyond letting the button up.
    if (released && (button == Qt::LeftButton || button == Qt::RightButton))
        released(button);
    // Comes after the callback, so a button shown down by the right press stays down while its
    // action runs.
    setDown(false);
}

// ------------------------------------------------------------- the bar

TAttributeBar::TAttributeBar(TDPMainForm& main, QToolBar& toolbar, QMenu& editMenu) : QObject(&main), main_(main)
{
    // The pickers come first because the end of this constructor reads their colours, style and
    // width row to paint the buttons. Each is given the bar, to which it reports what was chosen.
    colorPicker_ = std::make_unique<TPopupColorDlg>(&main, this);
    stylePicker_ = std::make_unique<TPopupLineStyleDlg>(&main, this);
    widthPicker_ = std::make_unique<TPopupLineWidthDlg>(&main, main.PenWidths(), this);
    for (QImage& image : images_)
        image = Transparent(kImageSize, kImageSize);
    // Places in images_ are fixed: 0, 1 and 2 are the pen, brush and font buttons, whose colour
    // bars PaintColorSwatch repaints, 7 is the crossed-out tile and 8 receives the current texture
    // in UpdateTextureButton.
    images_[0] = PenImage();
    images_[1] = BrushImage();
    images_[2] = FontImage();
    images_[7] = NoTextureImage();

    using A = TActionId;
    AttrPenColorButton = AddButton(toolbar, "AttrPenColorButton", A::AttrPenColorAction);
    AttrPenColorSettingButton = AddButton(toolbar, "AttrPenColorSettingButton", A::AttrSetPenColorAction);
    AttrBrushColorButton = AddButton(toolbar, "AttrBrushColorButton", A::AttrBrushColorAction);
    AttrBrushColorSettingButton = AddButton(toolbar, "AttrBrushColorSettingButton", A::AttrSetBrushColorAction);
    AttrFontColorButton = AddButton(toolbar, "AttrFontColorButton", A::AttrFontColorAction);
    AttrFontColorSettingButton = AddButton(toolbar, "AttrFontColorSettingButton", A::AttrSetFontColorAction);
    toolbar.addSeparator();
    AttrOutlineOnButton = AddButton(toolbar, "AttrOutlineOnButton", A::AttrOutlineOnAction);
    AttrBrushOnButton = AddButton(toolbar, "AttrBrushOnButton", A::AttrBrushOnAction);
    AttrBrushNonButton = AddButton(toolbar, "AttrBrushNonButton", A::AttrBrushNonAction);
    toolbar.addSeparator();
    AttrPenStyleButton = AddButton(toolbar, "AttrPenStyleButton", A::AttrPenStyleAction);
    AttrPenStyleSettingButton = AddButton(toolbar, "AttrPenStyleSettingButton", A::AttrSetPenStyleAction);
    AttrPenWidthButton = AddButton(toolbar, "AttrPenWidthButton", A::AttrPenWidthAction);
    // This button and the texture's arrow have no action behind them, so their clicks are
    // connected separately further down.
    AttrPenWidthSettingButton = AddSettingButton(toolbar, "AttrPenWidthSettingButton", "線幅");
    AttrPenEdgeButton = AddButton(toolbar, "AttrPenEdgeButton", A::AttrPenEdgeStyleAction);
    AttrPenEdgeSettingButton = AddButton(toolbar, "AttrPenEdgeSettingButton", A::AttrSetPenEdgeStyleAction);
    toolbar.addSeparator();
    // The texture button has no default action either: one action could not tell the left button's
    // tiling from the right button's fitting. The toolbar passed as parent owns it.
    AttrTextureButton = new TTextureButton(&toolbar);
    AttrTextureButton->setObjectName(QStringLiteral("AttrTextureButton"));
    AttrTextureButton->setIconSize(QSize(kImageSize, kImageSize));
    AttrTextureButton->setAutoRaise(true);
    AttrTextureButton->released = [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            InsertTex1ActionExecute();
        else
            InsertTex2ActionExecute();
    };
    toolbar.addWidget(AttrTextureButton);
    AttrTextureSettingButton = AddSettingButton(toolbar, "AttrTextureSettingButton", "テクスチャの選択と設定");
    for (QToolButton* setting : {AttrPenColorSettingButton, AttrBrushColorSettingButton, AttrFontColorSettingButton,
                                 AttrPenStyleSettingButton, AttrPenWidthSettingButton, AttrPenEdgeSettingButton,
                                 AttrTextureSettingButton}) {
        setting->setArrowType(Qt::DownArrow);
        setting->setFixedWidth(13);
    }
    for (QToolButton* sample : {AttrPenStyleButton, AttrPenWidthButton, AttrPenEdgeButton})
        sample->setIconSize(QSize(kSampleWidth, kSampleHeight));
    for (QToolButton* colour : {AttrPenColorButton, AttrBrushColorButton, AttrFontColorButton})
        colour->setIconSize(QSize(kImageSize, kImageSize));

    Connect(A::AttrPenColorAction, &TAttributeBar::AttrPenColorActionExecute);
    Connect(A::AttrBrushColorAction, &TAttributeBar::AttrBrushColorActionExecute);
    Connect(A::AttrFontColorAction, &TAttributeBar::AttrFontColorActionExecute);
    Connect(A::AttrSetPenColorAction, &TAttributeBar::AttrSetPenColorActionExecute);
    Connect(A::AttrSetBrushColorAction, &TAttributeBar::AttrSetBrushColorActionExecute);
    Connect(A::AttrSetFontColorAction, &TAttributeBar::AttrSetFontColorActionExecute);
    Connect(A::AttrOutlineOnAction, &TAttributeBar::AttrOutlineOnActionExecute);
    Connect(A::AttrBrushOnAction, &TAttributeBar::AttrBrushOnActionExecute);
    Connect(A::AttrBrushNonAction, &TAttributeBar::AttrBrushNonActionExecute);
    Connect(A::AttrPenStyleAction, &TAttributeBar::AttrPenStyleActionExecute);
    Connect(A::AttrSetPenStyleAction, &TAttributeBar::AttrSetPenStyleActionExecute);
    Connect(A::AttrPenWidthAction, &TAttributeBar::AttrPenWidthActionExecute);
    Connect(A::AttrPenEdgeStyleAction, &TAttributeBar::AttrPenEdgeStyleActionExecute);
    Connect(A::AttrSetPenEdgeStyleAction, &TAttributeBar::AttrPenEdgeSettingButtonClick);
    Connect(A::AttrFontStyleAction, &TAttributeBar::AttrFontStyleActionExecute);
    Connect(A::InsertTex1Action, &TAttributeBar::InsertTex1ActionExecute);
    Connect(A::InsertTex2Action, &TAttributeBar::InsertTex2ActionExecute);
    // Connected by lambda because the folder is looked up at the moment of the click; it changes
    // with each picture added.
    if (QAction* add = main_.Action(A::InsertAddTextureAction))
        connect(add, &QAction::triggered, this,
                [this] { AddTextureImage(ExtractFilePath(main_.DefFolder().ImageAddFile)); });
    if (QAction* remove = main_.Action(A::InsertDelTextureAction))
        connect(remove, &QAction::triggered, this, [this] {
            // The current texture goes; nothing when there is none.
            if (TChildForm* form = Form())
                DeleteTextureImage(form->PageData->Page->imageIndex);
        });
    connect(AttrPenWidthSettingButton, &QToolButton::clicked, this, [this] { AttrPenWidthSettingButtonClick(); });
    connect(AttrTextureSettingButton, &QToolButton::clicked, this, [this] { AttrTextureSettingButtonClick(); });

    menu_ = editMenu.addMenu(Text("属性の選択(&K)"));
    menu_->setObjectName(QStringLiteral("AttributeMenu"));
    // The menu opens the same pickers as the arrow buttons by calling the same handlers, so a
    // picker appears under its toolbar button even when it was asked for from the menu.
    const std::pair<const char*, void (TAttributeBar::*)()> items[] = {
        {"線色", &TAttributeBar::AttrSetPenColorActionExecute},
        {"塗り色", &TAttributeBar::AttrSetBrushColorActionExecute},
        {"フォント色", &TAttributeBar::AttrSetFontColorActionExecute},
        {"線種", &TAttributeBar::AttrSetPenStyleActionExecute},
        {"線幅", &TAttributeBar::AttrPenWidthSettingButtonClick},
        {"線端種", &TAttributeBar::AttrPenEdgeSettingButtonClick},
        {"テクスチャ種", &TAttributeBar::AttrTextureSettingButtonClick},
    };
    // The handler is copied into each lambda: the table is a local that is gone when an entry is
    // clicked, and a name from a structured binding cannot be captured plainly before C++20.
    for (const auto& [caption, handler] : items)
        connect(menu_->addAction(Text(caption)), &QAction::triggered, this, [this, handler = handler] {
            (this->*handler)();
        });

    // The glyphs as the pickers stand at start.
    PaintColorSwatch(0, colorPicker_->PenColor);
    PaintColorSwatch(1, colorPicker_->BrushColor);
    PaintColorSwatch(2, colorPicker_->FontColor);
    // Painted directly, because UpdatePenStyleButton, UpdatePenWidthButton and UpdatePenEdgeButton
    // do nothing while no window is active. One surface serves all three, as each painter first
    // fills the whole of it.
    DrawingSurface sample(kSampleWidth, kSampleHeight);
    PaintPenStyleSample(sample, stylePicker_->GetStyle());
    ShowSample(AttrPenStyleButton, sample);
    PaintPenWidthSample(sample, widthPicker_->GetWidthIndex());
    ShowSample(AttrPenWidthButton, sample);
    PaintLineEndSample(sample, main_.StartLineEnd, main_.EndLineEnd);
    ShowSample(AttrPenEdgeButton, sample);
    ShowImage(AttrTextureButton, 7);
    AttrTextureButton->setToolTip(Text("なし"));
}

TAttributeBar::~TAttributeBar() = default;

QToolButton* TAttributeBar::AddButton(QToolBar& toolbar, const char* name, TActionId action)
{
    auto* button = new QToolButton(&toolbar);
    button->setObjectName(QString::fromLatin1(name));
    // The action supplies the icon, the tooltip and the enabled state, so later picture changes
    // are made on the action (see ShowImage and ShowSample).
    button->setDefaultAction(main_.Action(action));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar.addWidget(button);
    return button;
}

QToolButton* TAttributeBar::AddSettingButton(QToolBar& toolbar, const char* name, const char* hint)
{
    auto* button = new QToolButton(&toolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(Text(hint));
    button->setAutoRaise(true);
    toolbar.addWidget(button);
    return button;
}

void TAttributeBar::Connect(TActionId id, void (TAttributeBar::*handler)())
{
    // An identifier for which the main window has no action is passed over silently.
    if (QAction* action = main_.Action(id))
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
}

TChildForm* TAttributeBar::Form() const { return main_.ActiveForm(); }

// A snapshot of what the pickers stand at. The width goes out twice: as the row shown, and as the
// exact width when one was taken over, empty when the row itself is the choice.
TPickerAttributes TAttributeBar::PickerAttributes() const
{
    TPickerAttributes a;
    a.penColor = int(colorPicker_->PenColor);
    a.brushColor = int(colorPicker_->BrushColor);
    a.fontColor = int(colorPicker_->FontColor);
    a.lineType = stylePicker_->GetStyle();
    a.penWidthIndex = widthPicker_->GetWidthIndex();
    a.penWidth = takenWidth_;
    return a;
}

// Paints the buttons from the page without moving the pickers, so a later click on a button still
// applies the picker's value. Line ends are not shown from here.
void TAttributeBar::ShowPageAttributes(TChildForm& form)
{
    const TGPage& page = *form.PageData->Page;
    UpdatePenColorSwatch(TColor(page.GetPenColor()));
    UpdateBrushColorSwatch(TColor(page.GetBrushColor()));
    UpdateFontColorSwatch(TColor(page.GetFontColor()));
    UpdatePenStyleButton(page.GetLineType());
    // The button can show only the table's widths, so it gets the nearest row; the page keeps its
    // own width.
    UpdatePenWidthButton(NearestWidthIndex(page.penWidth));
    UpdateTextureButton(form.PageData.get(), page.imageIndex);
}

// Moves the pickers and buttons to the values present in taken; an absent one leaves its picker
// and button alone. Nothing is applied to the selection here.
void TAttributeBar::TakeAttributes(const TPageData& document, const TTakenAttributes& taken)
{
    // While the flag is up, ColorSetFromOutside repaints the swatch but does not write the colour
    // into the active page. The rollback puts the old value back on every way out, an exception
    // included.
    const QScopedValueRollback<bool> taking(takingAttributes_, true);
    if (taken.penColor)
        colorPicker_->SetPenColor(TColor(*taken.penColor));
    if (taken.brushColor)
        colorPicker_->SetBrushColor(TColor(*taken.brushColor));
    if (taken.fontColor)
        colorPicker_->SetFontColor(TColor(*taken.fontColor));
    if (taken.lineType) {
        stylePicker_->SetStyle(*taken.lineType);
        UpdatePenStyleButton(*taken.lineType);
    }
    if (taken.penWidth) {
        // The exact width is kept beside the row. With rows of 0.3 and 0.5 and a taken width of
        // 0.35, the picker shows 0.3 while CurrentPenWidth goes on giving 0.35.
        takenWidth_ = *taken.penWidth;
        widthPicker_->SetWidthIndex(NearestWidthIndex(*taken.penWidth));
        UpdatePenWidthButton(widthPicker_->GetWidthIndex());
    }
    if (taken.lineEnds) {
        main_.StartLineEnd = taken.lineEnds->first;
        main_.EndLineEnd = taken.lineEnds->second;
        UpdatePenEdgeButton(main_.StartLineEnd, main_.EndLineEnd);
    }
    if (taken.texture)
        UpdateTextureButton(&document, *taken.texture);
}

// Drops the kept glyph and its bytes; the picture on the button stays until UpdateTextureButton
// next runs and decodes anew.
void TAttributeBar::SwitchedToWindow() { textureGlyphs_.Forget(); }

// ---------------------------------------------------------------- glyphs

void TAttributeBar::PaintColorSwatch(int n, TColor color)
{
    if (n < 0 || n >= kImageCount)
        return;
    // The bar is opaque whatever the colour: white too shows as white.
    QImage& image = images_[std::size_t(n)];
    QPainter p(&image);
    // Source replaces the pixels instead of blending with them, so nothing of the former colour
    // shows through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Both corners belong to a QRect made from two points: columns 1 to 15 and rows 13 to 15, a
    // bar of 15 x 3 pixels.
    p.fillRect(QRect(QPoint(1, 13), QPoint(15, 15)), ColorValueToQColor(ColorToRGB(color)));
    // The painter has to let go of the image before ShowImage turns it into a pixmap.
    p.end();
    static constexpr int kButtonOfImage[3] = {0, 1, 2};
    QToolButton* const buttons[3] = {AttrPenColorButton, AttrBrushColorButton, AttrFontColorButton};
    if (n <= 2 && buttons[kButtonOfImage[n]] != nullptr)
        ShowImage(buttons[kButtonOfImage[n]], n);
}

void TAttributeBar::UpdatePenColorSwatch(TColor color) { PaintColorSwatch(0, color); }
void TAttributeBar::UpdateBrushColorSwatch(TColor color) { PaintColorSwatch(1, color); }
void TAttributeBar::UpdateFontColorSwatch(TColor color) { PaintColorSwatch(2, color); }

// The icon is set on the action where there is one, since the button takes its icon from there and
// other places showing the action change along with it. The texture button has no action and gets
// the icon itself.
void TAttributeBar::ShowImage(QToolButton* button, int n)
{
    const QIcon icon(QPixmap::fromImage(images_[std::size_t(n)]));
    if (QAction* action = button->defaultAction())
        action->setIcon(icon);
    else
        button->setIcon(icon);
}

void TAttributeBar::ShowSample(QToolButton* button, const DrawingSurface& bitmap)
{
    // Needs a button with a default action; the three sample buttons get theirs in the
    // constructor. A button from AddSettingButton must not be passed.
    button->defaultAction()->setIcon(QIcon(QPixmap::fromImage(ImageOf(bitmap))));
}

void TAttributeBar::PaintPenStyleSample(DrawingSurface& bitmap, int style)
{
    bitmap.FillRect(0, 0, bitmap.Width(), bitmap.Height(), ButtonFaceColor());
    PaintLineTypeSample(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), style);
}

void TAttributeBar::PaintPenWidthSample(DrawingSurface& bitmap, int index)
{
    bitmap.FillRect(0, 0, bitmap.Width(), bitmap.Height(), ButtonFaceColor());
    PaintLineWidthSample(bitmap, 0, 0, bitmap.Width(), bitmap.Height(), index);
}

void TAttributeBar::PaintLineEndSample(DrawingSurface& bitmap, const LineEndStyle& start, const LineEndStyle& end)
{
    bitmap.FillRect(0, 0, bitmap.Width(), bitmap.Height(), ButtonFaceColor());
    bitmap.SetPen(SurfacePen{clBlack, 1, PenStyle::Solid, {}});
    bitmap.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    const int m = bitmap.Height() / 2;
    // Copies, because position, angle and size are overwritten for the picture, while the caller's
    // records hold the ends in use.
    LineEndStyle s = start;
    LineEndStyle e = end;
    s.X = 8;
    s.Y = m;
    e.X = bitmap.Width() - 8;
    e.Y = m;
    // Arrow heads show at one size, marks at another, whatever the records.
    for (LineEndStyle* r : {&s, &e}) {
        // Kinds below 5 are the arrow heads: kind 4 is drawn at angle 30 and size 6, kind 5 at
        // size 13 with its angle as recorded.
        if (r->Kind < 5) {
            r->Angle = 30;
            r->Size = 6;
        } else {
            r->Size = 13;
        }
    }
    DrawLineEdgeGlyph(&bitmap, s.Kind, s, 0.0);
    // Set again before the second glyph and before the line, so that whatever pen or brush a glyph
    // leaves on the surface does not carry over.
    bitmap.SetPen(SurfacePen{clBlack, 1, PenStyle::Solid, {}});
    bitmap.SetBrush(SurfaceBrush{clBlack, BrushStyle::Solid});
    DrawLineEdgeGlyph(&bitmap, e.Kind, e, 0.0);
    bitmap.SetPen(SurfacePen{clBlack, 1, PenStyle::Solid, {}});
    bitmap.MoveTo(int(std::lround(s.X)), int(std::lround(s.Y)));
    bitmap.LineTo(int(std::lround(e.X)), int(std::lround(e.Y)));
}

void TAttributeBar::UpdatePenStyleButton(int style)
{
    // Without an active window the button keeps its last sample; the same holds for the width and
    // line end buttons.
    if (Form() == nullptr)
        return;
    DrawingSurface sample(kSampleWidth, kSampleHeight);
    PaintPenStyleSample(sample, style);
    ShowSample(AttrPenStyleButton, sample);
}

void TAttributeBar::UpdatePenWidthButton(int index)
{
    if (Form() == nullptr)
        return;
    DrawingSurface sample(kSampleWidth, kSampleHeight);
    PaintPenWidthSample(sample, index);
    ShowSample(AttrPenWidthButton, sample);
}

void TAttributeBar::UpdatePenEdgeButton(const LineEndStyle& start, const LineEndStyle& end)
{
    if (Form() == nullptr)
        return;
    DrawingSurface sample(kSampleWidth, kSampleHeight);
    PaintLineEndSample(sample, start, end);
    ShowSample(AttrPenEdgeButton, sample);
}

void TAttributeBar::UpdateTextureButton(const TPageData* document, int n)
{
    // The order of the tests matters, as each guards the next. A number that names no picture,
    // such as -1 or one past the end, shows the crossed-out tile.
    const bool names = document != nullptr && document->Images != nullptr && n >= 0 && n < document->Images->Count();
    if (!names) {
        ShowImage(AttrTextureButton, 7);
        AttrTextureButton->setToolTip(Text("なし"));
        return;
    }
    QImage glyph = textureGlyphs_.Glyph(*document, n, kImageSize, kImageSize);
    if (glyph.isNull()) {
        // A picture that cannot be decoded shows as a white tile.
        glyph = QImage(kImageSize, kImageSize, QImage::Format_ARGB32);
        glyph.fill(Qt::white);
    }
    // Place 8 is overwritten for each texture, which leaves the crossed-out tile in place 7 intact
    // for the next drawing without one.
    images_[8] = glyph;
    ShowImage(AttrTextureButton, 8);
    const AnsiString name = document->Images->GetEntryName(n);
    // The name is filled in last, so a "%1" or "%2" inside a picture's name is not taken for a
    // placeholder.
    AttrTextureButton->setToolTip(QStringLiteral("テクスチャ[%1-%2] <L>Tile <R>Fit").arg(n).arg(Cp932ToQString(name)));
}

// ---------------------------------------------------------------- handlers

void TAttributeBar::ApplyColor(TColorTarget target)
{
    // Takes the colour from the picker, not from the caller, so the picker must already hold the
    // new one. Without an active window nothing happens.
    TChildForm* form = Form();
    if (form == nullptr)
        return;
    using A = TChildForm::TCurrentAttribute;
    switch (target) {
    case TColorTarget::Brush:
        form->ChooseCurrentAttribute(A::BrushColor, int(colorPicker_->BrushColor));
        break;
    case TColorTarget::Font:
        form->ChooseCurrentAttribute(A::FontColor, int(colorPicker_->FontColor));
        break;
    case TColorTarget::Pen:
        form->ChooseCurrentAttribute(A::PenColor, int(colorPicker_->PenColor));
        break;
    }
}

// Writes the picker's colour straight into the page: no Undo step is taken and the page is not
// marked as changed.
void TAttributeBar::GivePickerColor(TGPage& page, TColorTarget target) const
{
    switch (target) {
    case TColorTarget::Brush:
        page.SetBrushColor(int(colorPicker_->BrushColor));
        break;
    case TColorTarget::Font:
        page.SetFontColor(int(colorPicker_->FontColor));
        break;
    case TColorTarget::Pen:
        page.SetPenColor(int(colorPicker_->PenColor));
        break;
    }
}

void TAttributeBar::AttrPenColorActionExecute() { ApplyColor(TColorTarget::Pen); }
void TAttributeBar::AttrBrushColorActionExecute() { ApplyColor(TColorTarget::Brush); }
void TAttributeBar::AttrFontColorActionExecute() { ApplyColor(TColorTarget::Font); }

// The number says which colour the picker is opened for, counted as in images_: 0 pen, 1 brush, 2
// font.
void TAttributeBar::AttrSetPenColorActionExecute() { ShowColorPicker(AttrPenColorButton, 0); }
void TAttributeBar::AttrSetBrushColorActionExecute() { ShowColorPicker(AttrBrushColorButton, 1); }
void TAttributeBar::AttrSetFontColorActionExecute() { ShowColorPicker(AttrFontColorButton, 2); }

void TAttributeBar::AttrPenStyleActionExecute()
{
    TChildForm* form = Form();
    if (form == nullptr)
        return;
    form->ChooseCurrentAttribute(TChildForm::TCurrentAttribute::LineType, stylePicker_->GetStyle());
}

void TAttributeBar::AttrSetPenStyleActionExecute()
{
    if (Form() != nullptr)
        ShowLineStylePicker(AttrPenStyleButton);
}

// Rows 1 to 10 are the table's entries of the same number; any other index falls back to entry 0.
double TAttributeBar::WidthOfIndex(int index) const
{
    const auto& widths = main_.PenWidths();
    return index >= 1 && index <= 10 ? widths[std::size_t(index)] : widths[0];
}

int TAttributeBar::NearestWidthIndex(double width) const
{
    // Starts from the picker's row, which stays the answer when no comparison succeeds, as with a
    // width that is not a number.
    int nearest = widthPicker_->GetWidthIndex();
    double gap = std::numeric_limits<double>::infinity();
    for (int index = 1; index <= TPopupLineWidthDlg::kRows; ++index) {
        const double d = std::abs(WidthOfIndex(index) - width);
        // The strict comparison lets the earlier row win a tie. With rows 1 and 2 at 1.0 and 2.0,
        // a width of 1.25 has gaps 0.25 and 0.75 and gives row 1; 1.5 is equally far from both and
        // also gives row 1.
        if (d < gap) {
            gap = d;
            nearest = index;
        }
    }
    return nearest;
}

// A width taken over from a drawing wins over the picker's row until LineWidthChosen clears it.
double TAttributeBar::CurrentPenWidth() const
{
    return takenWidth_ ? *takenWidth_ : WidthOfIndex(widthPicker_->GetWidthIndex());
}

void TAttributeBar::AttrPenWidthActionExecute()
{
    TChildForm* form = Form();
    if (form == nullptr)
        return;
    form->ChooseCurrentAttribute(TChildForm::TCurrentAttribute::PenWidth, CurrentPenWidth());
}

void TAttributeBar::AttrPenWidthSettingButtonClick()
{
    if (Form() != nullptr)
        ShowLineWidthPicker(AttrPenWidthButton);
}

namespace {

// The drawing is marked where the applier took an Undo step: every change
// a save writes takes one, and values the figures have already none.
template <class Apply>
void MarkIfStepped(TChildForm& form, Apply&& apply)
{
    // The count is compared around the call, so the change has to take its step inside apply. A
    // change made without a step would leave the page unmarked and closing would not ask to save
    // it.
    const std::uint64_t steps = form.UndoStepsTaken();
    apply();
    if (form.UndoStepsTaken() != steps)
        form.PageData->Page->modified = 1;
}

}  // namespace

void TAttributeBar::AttrPenEdgeStyleActionExecute()
{
    TChildForm* form = Form();
    if (form == nullptr)
        return;
    MarkIfStepped(*form, [&] { form->ApplyLineEnds(); });
}

void TAttributeBar::AttrPenEdgeSettingButtonClick()
{
    // The dialog runs its own event loop, in which this window may cease to be the active one; the
    // hold keeps the answer tied to it.
    const THeldWindow form(Form());
    if (!form)
        return;
    TPopupLineEdgeStyleDlg dialog(&main_);
    dialog.move(AttrPenEdgeButton->mapToGlobal(QPoint(0, AttrPenEdgeButton->height())));
    dialog.SetStartEdge(&main_.StartLineEnd);
    dialog.SetEndEdge(&main_.EndLineEnd);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Written only on acceptance, and before ApplyLineEnds, which is passed nothing, and before
    // the button is painted from the records. The new ends stay the current ones even if the
    // window is gone.
    dialog.GetStartEdge(&main_.StartLineEnd);
    dialog.GetEndEdge(&main_.EndLineEnd);
    // The selection of the drawing the dialog was asked for takes them.
    if (form)
        MarkIfStepped(*form, [&] { form->ApplyLineEnds(); });
    UpdatePenEdgeButton(main_.StartLineEnd, main_.EndLineEnd);
}

// which is 0 for fill on, 1 for outline on, and anything else for both off. Turning one on leaves
// the other as it is.
void TAttributeBar::SetFillAndOutline(int which)
{
    TChildForm* form = Form();
    if (form == nullptr || form->PageData->Selection.empty())
        return;
    // Taken after the test for an empty selection, so a click with nothing selected leaves no
    // empty step, and before the change, so that Undo brings back the old state.
    form->PushUndo(Sjis(u8"属性変更"));
    if (which == 0) {
        form->SetSelectionFill(true);
    } else if (which == 1) {
        form->SetSelectionOutline(true);
    } else {
        form->SetSelectionFill(false);
        form->SetSelectionOutline(false);
    }
    form->PageData->Page->modified = 1;
    form->RedrawView(true);
}

void TAttributeBar::AttrBrushOnActionExecute() { SetFillAndOutline(0); }
void TAttributeBar::AttrOutlineOnActionExecute() { SetFillAndOutline(1); }
void TAttributeBar::AttrBrushNonActionExecute() { SetFillAndOutline(2); }

void TAttributeBar::InsertTex1ActionExecute()
{
    if (TChildForm* form = Form())
        MarkIfStepped(*form, [&] { form->ApplyTexture1(); });
}

void TAttributeBar::InsertTex2ActionExecute()
{
    if (TChildForm* form = Form())
        MarkIfStepped(*form, [&] { form->ApplyTexture2(); });
}

void TAttributeBar::AttrTextureSettingButtonClick()
{
    // The texture chosen is the drawing's the list was opened on, whichever
    // window is in front once it closes.
    const THeldWindow form(Form());
    if (!form)
        return;
    // Runs the list to its end; the window is tested again below, before the document is touched.
    const int chosen = ChooseTexture(*form);
    if (!form || chosen < 0)
        return;
    TPageData& document = *form->PageData;
    // The page's number and the pending name are both set before ApplyTexture1, which takes no
    // arguments.
    document.Page->imageIndex = chosen;
    form->PendingImageFile = document.Images != nullptr ? document.Images->GetEntryName(chosen) : AnsiString();
    form->ApplyTexture1();
    // Marked without MarkIfStepped: the page's own texture number has been set, whether or not any
    // figure took an Undo step.
    document.Page->modified = 1;
    // The button shows the texture of the window in front, so a choice made for another window
    // must not appear on it.
    if (form.get() == Form())
        UpdateTextureButton(&document, chosen);
}

void TAttributeBar::AttrFontStyleActionExecute()
{
    // The texts are those of the window asked for, which the question
    // keeps open.
    const THeldWindow form(Form());
    if (!form)
        return;
    TTextAttributeQuestion::Answers answers;
    // Ask comes first on purpose: the window is tested after the question has closed, when it may
    // have gone.
    if (!CurrentTextAttributeQuestion().Ask(&main_, answers) || !form)
        return;
    MarkIfStepped(*form, [&] { form->ApplyFontSettings(answers.font, answers.width, answers.height, answers.spacing); });
}

// ---------------------------------------------------------------- pickers

void TAttributeBar::ShowPicker(TAttributePopup& picker, QToolButton* button)
{
    // The button's lower left corner in screen coordinates: for a button 22 pixels high, the point
    // (0, 22) in the button, so the picker hangs just below it.
    picker.PopupAt(button->mapToGlobal(QPoint(0, button->height())));
}

void TAttributeBar::ShowColorPicker(QToolButton* button, int tag)
{
    // Set before the picker appears, so that it opens for the right one of the three colours it
    // serves.
    colorPicker_->SetTag(tag);
    ShowPicker(*colorPicker_, button);
}

void TAttributeBar::ShowLineStylePicker(QToolButton* button) { ShowPicker(*stylePicker_, button); }

void TAttributeBar::ShowLineWidthPicker(QToolButton* button) { ShowPicker(*widthPicker_, button); }

void TAttributeBar::RestoreCanvasInput()
{
    // A picker has no box to type in: the keyboard goes back with the mouse.
    main_.RestoreCanvasInput(true);
    // Goes further than the figure dialogs' RestoreCanvasInput, which leaves the keyboard where it
    // is.
    main_.GiveKeyboardToCanvas();
}

void TAttributeBar::PickerDeactivated(QWidget* picker) { main_.SetLastDeactivatedForm(picker); }

void TAttributeBar::ColorChosen(TColorTarget target, TColor color)
{
    // The target's value doubles as the place in images_, so the enumeration has to count pen 0,
    // brush 1, font 2. The swatch uses the colour passed, but ApplyColor reads the picker, which
    // must have stored it before calling here.
    PaintColorSwatch(int(target), color);
    ApplyColor(target);
}

// A colour set in the picker by code, not chosen by the user: it goes to the active page's current
// colour and the swatch, never to the selection. Without an active window neither changes.
void TAttributeBar::ColorSetFromOutside(TColorTarget target, TColor color)
{
    if (TChildForm* form = Form()) {
        if (!takingAttributes_)
            GivePickerColor(*form->PageData->Page, target);
        PaintColorSwatch(int(target), color);
    }
}

void TAttributeBar::LineStyleChosen(int style)
{
    // The sample is painted from the style passed, while the action below asks the picker, so the
    // picker must hold the new style already.
    UpdatePenStyleButton(style);
    AttrPenStyleActionExecute();
}

void TAttributeBar::LineWidthChosen(int index)
{
    // Has to come before the action: CurrentPenWidth prefers a taken width, so with 0.35 still
    // held, choosing a row of 0.5 would apply 0.35 again.
    takenWidth_.reset();
    UpdatePenWidthButton(index);
    AttrPenWidthActionExecute();
}

// ---------------------------------------------------------------- pictures

std::unique_ptr<TFigureDialogHost> TAttributeBar::FigureDialogHostOf(TChildForm& form)
{
    // The caller owns the host, which holds the window for as long as it lives and refers to this
    // bar, so it must not outlive the bar.
    return std::make_unique<TFigureDialogsOfWindow>(main_, *this, form);
}

int TAttributeBar::ChooseTexture(TChildForm& form) { return CurrentTextureDialog().Choose(&main_, form); }

bool TAttributeBar::AddTextureImage(const AnsiString& folder)
{
    TChildForm* form = Form();
    // Without an active window this is false and no chooser appears.
    return form != nullptr && AddTextureImage(*form, folder);
}

bool TAttributeBar::AddTextureImage(TChildForm& form, const AnsiString& folder)
{
    // The picture joins the drawing it was asked for, which the chooser
    // holds, whichever window comes to the front meanwhile.
    const THeldWindow held(&form);
    // The steps below stop at the first failure: no file chosen, window gone, or picture not
    // added. In each case the page is not marked and the remembered file stays as it was.
    AnsiString path;
    // A change of its pictures is a change of the drawing: a step of its
    // own, taken once the picture is known to be taken, and a change that
    // closing asks to save.
    if (!ChoosePictureFile(&main_, folder, path) || !held ||
        !AddPictureFromFile(*held->PageData, path, [&held] { held->PushUndo(Sjis(u8"イメージ追加")); }))
        return false;
    held->PageData->Page->modified = 1;
    // The whole path is stored; callers cut it to its folder when they next open the chooser.
    main_.DefFolder().ImageAddFile = path;
    return true;
}

bool TAttributeBar::DeleteTextureImage(int n)
{
    TChildForm* form = Form();
    return form != nullptr && DeleteTextureImage(*form, n);
}

bool TAttributeBar::DeleteTextureImage(TChildForm& form, int n)
{
    // A refusal ends here, with the clipboard and the button left alone.
    if (!form.DeleteTextureImage(n))
        return false;
    // The clipboard's figures of this document name its pictures by the
    // numbers they had; a paste back here would show the wrong ones.
    ForgetClipboardOf(form);
    // The page's texture number is read after the deletion, since the pictures may be numbered
    // differently now. A window in the background leaves the button to the one in front.
    if (&form == Form())
        UpdateTextureButton(form.PageData.get(), form.PageData->Page->imageIndex);
    return true;
}

int TAttributeBar::RunTextureList(TChildForm& form)
{
    // A local is enough, as the dialog has finished with the host when the call returns. The
    // result is the number chosen, negative for none.
    TTextureListOfWindow host(main_, *this, form);
    // The window's canvas is not the list's to hold: it is made anew when
    // the window's size changes (another drawing maximised in front), and
    // the host's redraw hands it the document's pictures.
    return RunTextureListDialog(&main_, nullptr, &host, main_.IniFileName());
}

void TAttributeBar::ForgetClipboardOf(const TChildForm& form)
{
    // A clipboard that does not come from this document is left alone, as its figures do not
    // depend on these picture numbers.
    if (form.PageData->ClipboardSource != 0) {
        main_.SetClipboardSourceFlags(false);
        main_.ClearClipboard();
    }
}

void TAttributeBar::RedrawWithTexture(TChildForm& form)
{
    // The view is redrawn whichever window it belongs to; only the button depends on that window
    // being in front.
    form.RedrawView(true);
    // The glyph is kept by the picture's bytes: an edited texture shows anew.
    if (&form == Form())
        UpdateTextureButton(form.PageData.get(), form.PageData->Page->imageIndex);
}
