#include "editor/childform.h"
#include "editor/heldwindow.h"

#include "document/pagedata.h"
#include "editor/lbshowhide.h"
#include "editor/overlaymarks.h"
#include "editor/referencepicks.h"
#include "editor/toolmode.h"
#include "editor/tools_select.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "output/pagemetrics.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/inifile.h"
#include "platform/numtext.h"
#include "platform/printer.h"
#include "platform/prompter.h"
#include "platform/vectorstate.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdio>

namespace {

AnsiString Formatted(const char* format, double a, double b, double c = 0.0)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return AnsiString(buffer);
}

QScrollBar* MakeBar(Qt::Orientation orientation, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setRange(0, 100);
    bar->setSingleStep(10);
    bar->setPageStep(25);
    bar->setValue(50);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

// The printer's sheet as the document windows use it: turned to landscape
// (the windows keep the printer so), in millimetres.
struct LandscapePaper {
    double width = 0.0, height = 0.0;
    double frameWidth = 0.0, frameHeight = 0.0;  // the printable area
    double frameX = 0.0, frameY = 0.0;           // its left and bottom margins
};

LandscapePaper PrinterPaperInLandscape()
{
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    LandscapePaper p{info.paperWidthMm,     info.paperHeightMm, info.printableWidthMm,
                     info.printableHeightMm, info.offsetXMm,    info.bottomMarginMm};
    if (p.height > p.width) {
        // Turned a quarter: the top margin becomes the left one, the left
        // margin the bottom one.
        std::swap(p.width, p.height);
        std::swap(p.frameWidth, p.frameHeight);
        p.frameX = info.offsetYMm;
        p.frameY = info.offsetXMm;
    }
    return p;
}

}  // namespace

// ------------------------------------------------------------------ paint box

TPaintBoxSC::TPaintBoxSC(TChildForm* form) : QWidget(form), form_(form)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);  // rubber bands follow the cursor
}

bool TPaintBoxSC::event(QEvent* event)
{
    ClearUpperVectorState();
    // Before a Tab moves the keyboard on and takes its press.
    form_->NoteKeyDown(*event);
    return QWidget::event(event);
}

void TPaintBoxSC::paintEvent(QPaintEvent* event)
{
    form_->SCPaint();
    QPainter painter(this);
    const QRect part = event->rect();
    painter.drawImage(part, form_->ScreenPicture().Image(), part);
}

void TPaintBoxSC::resizeEvent(QResizeEvent*)
{
    // Before the window is first shown its show fits and renders the view.
    if (form_->shown_)
        form_->RebuildScreenCanvas();
}

void TPaintBoxSC::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    form_->SCMouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TPaintBoxSC::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    form_->SCMouseUp(event->button(), event->modifiers(), p.x(), p.y());
}

void TPaintBoxSC::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    form_->SCMouseMove(event->modifiers(), p.x(), p.y());
}

void TPaintBoxSC::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    emit MouseEntered();
}

void TPaintBoxSC::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit MouseLeft();
}

void TPaintBoxSC::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit KillFocus();
}

// --------------------------------------------------------------- the window

TChildForm::TChildForm(const TChildHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setFocusPolicy(Qt::StrongFocus);
    // Controls: the paint box's panel with the vertical bar at its right,
    // and below them the sheet button, the layer tabs and the horizontal bar.
    SCPanel = new QWidget(this);
    SCPanel->setAutoFillBackground(true);
    SC = new TPaintBoxSC(this);
    SC->setParent(SCPanel);
    connect(SC, &TPaintBoxSC::KillFocus, this, [this] { ForgetKeysDownIfAway(); });
    ScrollBar1 = MakeBar(Qt::Vertical, this);
    ScrollBar2 = MakeBar(Qt::Horizontal, this);
    SheetSizeButton = new QToolButton(this);
    SheetSizeButton->setToolTip(Cp932ToQString(Sjis(u8"用紙設定")));
    SheetSizeButton->setFocusPolicy(Qt::NoFocus);
    QObject::connect(SheetSizeButton, &QToolButton::clicked, this, [this] { SheetSizeButtonClick(); });
    TabControl1 = new TLayerTabBar(this);
    // The layer buttons beside the sheet button: the dialog, add, delete.
    auto* layerButtons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(layerButtons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(SheetSizeButton);
    const struct {
        QToolButton** button;
        const char* glyph;
        const char8_t* hint;
        TActionId action;
    } layerButtonRows[] = {
        {&SpeedButton7, "L", u8"レイヤ|レイヤダイアログを表示する", TActionId::LayerDlgAction},
        {&SpeedButton5, "+", u8"レイヤ追加|レイヤを１枚追加する", TActionId::LayerAddAction},
        {&SpeedButton6, "-", u8"レイヤ削除", TActionId::LayerDeleteAction},
    };
    for (const auto& row : layerButtonRows) {
        auto* button = new QToolButton(layerButtons);
        button->setText(QString::fromLatin1(row.glyph));
        button->setAutoRaise(true);
        button->setFixedSize(18, 18);
        button->setFocusPolicy(Qt::NoFocus);
        // The hint's short part, before the bar, is the tooltip.
        button->setToolTip(Cp932ToQString(Sjis(row.hint)).section(QLatin1Char('|'), 0, 0));
        const TActionId action = row.action;
        QObject::connect(button, &QToolButton::clicked, this, [this, action] {
            if (host_.actions != nullptr)
                host_.actions->ExecuteAction(action);
        });
        buttonRow->addWidget(button);
        *row.button = button;
    }
    QObject::connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) { TabControl1Change(index); });
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(SCPanel, 0, 0, 1, 3);
    grid->addWidget(ScrollBar1, 0, 3);
    grid->addWidget(layerButtons, 1, 0);
    grid->addWidget(TabControl1, 1, 1);
    grid->addWidget(ScrollBar2, 1, 2, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 0);
    grid->setColumnStretch(2, 1);
    SCPanel->installEventFilter(this);

    QObject::connect(ScrollBar1, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { OnBarAction(ScrollBar1, action); });
    QObject::connect(ScrollBar2, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { OnBarAction(ScrollBar2, action); });
    QObject::connect(ScrollBar1, &QAbstractSlider::sliderReleased, this,
                     [this] { ScrollBar1Scroll(scPosition, ScrollBar1->sliderPosition()); });
    QObject::connect(ScrollBar2, &QAbstractSlider::sliderReleased, this,
                     [this] { ScrollBar2Scroll(scPosition, ScrollBar2->sliderPosition()); });

    HintLabel = new TLbShowHide(SCPanel);
    HintLabel->SetInterval(500);
    QFont hintFont(Cp932ToQString(Sjis(u8"ＭＳ ゴシック")));
    hintFont.setPointSize(9);
    HintLabel->setFont(hintFont);
    HintLabel->setAutoFillBackground(true);
    HintLabel->setBackgroundRole(QPalette::ToolTipBase);
    HintLabel->setForegroundRole(QPalette::ToolTipText);
    HintLabel->setFrameShape(QFrame::Box);
    HintLabel->move(100, 2);

    // A new window starts in select shapes, with no interrupt.
    ToolMode = std::uint8_t(SelectModeAtStart());
    ToolSubStep = 0;
    ToolModeStack[0] = TToolModeEntry{ToolMode, 0, AnsiString()};
    ReleasePoint = QPoint(0, 0);

    LoadWindowSettings();

    // The sheet is the printer's paper, turned to landscape.
    const LandscapePaper paper = PrinterPaperInLandscape();
    double paperW = paper.width, paperH = paper.height;
    if (!(paperW >= 1.0) || !(paperH >= 1.0)) {
        paperW = PaperWidthMm;
        paperH = PaperHeightMm;
    }
    PageData = std::make_unique<TPageData>();
    SetPaper(0.0, 0.0, paperW, paperH);
    PageData->Page->imageIndex = -1;
    // A new drawing has no current attributes of its own: it takes those
    // the pickers show. A drawing opened takes its own (LoadWith).
    TakePickerAttributes();
    ListenToDocument();
    PreviousView[0] = 0.0;
    PreviousView[1] = 0.0;
    PreviousView[2] = paperW;
    PreviousView[3] = paperH;

    ContainerStream = std::make_unique<TMixStream>();

    QSize full(1024, 768);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        full = screen->availableGeometry().size().expandedTo(QSize(1, 1));
    screen_ = std::make_unique<DrawingSurface>(std::max(1, SC->width()), std::max(1, SC->height()));
    // Its picture is made at the first render: a window that is shown
    // gets a canvas of its own size before that.
    Canvas2d = std::make_unique<TDCanvas2d>(full.width(), full.height(), PageData->Palette.get(),
                                            TDCanvas2d::PictureMade::WhenDue);
    BindDocumentToCanvas();
    Canvas2d->OverlayCanvas = screen_.get();
    Canvas2d->PaperRect = TDCanvas2d::SheetRect{0.0, 0.0, paperH, paperW};
    Canvas2d->PageFrameRect =
        TDCanvas2d::SheetRect{paper.frameX, paper.frameY, paper.frameHeight, paper.frameWidth};
    GestureBoxShown = false;
    NeedsRender = true;
}

TChildForm::~TChildForm()
{
    ClearPlacementList();
    ContainerStream.reset();
    ClearUndoList();
    ClearPickedFigures();
    if (PageData) {
        PageData->FiguresFreed = nullptr;
        PageData->Clear();
    }
    PageData.reset();
    Canvas2d.reset();
    // The paint box hands every event it gets to this window, and its
    // teardown sends it some (its hide, a focus lost): it goes while this
    // window is still whole, not with the children Qt deletes after.
    SCPanel->removeEventFilter(this);
    delete SCPanel;
    SCPanel = nullptr;
    SC = nullptr;
    HintLabel = nullptr;
}

bool TChildForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SCPanel && event->type() == QEvent::Resize)
        SCPanelResize();
    return QWidget::eventFilter(watched, event);
}

void TChildForm::SCPanelResize() { SC->setGeometry(0, 0, SCPanel->width(), SCPanel->height()); }

int TChildForm::PaintWidth() const { return std::max(1, SC->width()); }
int TChildForm::PaintHeight() const { return std::max(1, SC->height()); }

void TChildForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    SCPanelResize();
    // A canvas of the paint box's size, the sheet fitted into it.
    std::fill(std::begin(ViewRect), std::end(ViewRect), 0.0);
    RebuildScreenCanvas();
}

void TChildForm::SetPaper(double x, double y, double width, double height)
{
    TGPage& page = *PageData->Page;
    page.left = x;
    page.top = y;
    page.width = width;
    page.height = height;
    page.wx1 = x;
    page.wy1 = y;
    page.wx2 = x + width;
    page.wy2 = y + height;
    PageData->ViewWindow[0] = page.wx1;
    PageData->ViewWindow[1] = page.wy1;
    PageData->ViewWindow[2] = page.wx2;
    PageData->ViewWindow[3] = page.wy2;
}

// ------------------------------------------------------------------ settings

void TChildForm::LoadWindowSettings()
{
    TMemIniFile ini(TDefFolder::GetIniFileName());
    PaperWidthMm = ini.ReadFloat("Print_Paper", "Width", 297.0);
    PaperHeightMm = ini.ReadFloat("Print_Paper", "Height", 210.0);
    PreviewZoom = ini.ReadFloat("Print_Preview", "Zoom", 4.0);
    PaperNo = ini.ReadInteger("Print_Paper", "No", 9);
    PaperPortrait = ini.ReadBool("Print_Paper", "Orient", false);
    UndoLevels = ini.ReadInteger("Undo", "Count", 4);
}

int TChildForm::CurrentPaperNo()
{
    return CurrentPrinter().PaperCode();
}

void TChildForm::SaveWindowSettings()
{
    const LandscapePaper paper = PrinterPaperInLandscape();
    if (paper.width >= 1.0 && paper.height >= 1.0) {
        PaperWidthMm = paper.width;
        PaperHeightMm = paper.height;
    }
    PaperNo = CurrentPaperNo();
    PaperPortrait = CurrentPrinter().Orientation() == PrinterOrientation::Portrait;
    TMemIniFile ini(TDefFolder::GetIniFileName());
    ini.WriteFloat("Print_Paper", "Width", PaperWidthMm);
    ini.WriteFloat("Print_Paper", "Height", PaperHeightMm);
    ini.WriteFloat("Print_Preview", "Zoom", PreviewZoom);
    ini.WriteInteger("Print_Paper", "No", PaperNo);
    ini.WriteBool("Print_Paper", "Orient", PaperPortrait);
    ini.WriteInteger("Child", "Width", width());
    ini.WriteInteger("Child", "Height", height());
    ini.WriteInteger("Child", "Top", y());
    ini.WriteInteger("Child", "Left", x());
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    ini.WriteInteger("Child", "WindowState", state);
    ini.WriteInteger("Undo", "Count", UndoLevels);
    ini.UpdateFile();  // a failure to write leaves the old settings
}

// ------------------------------------------------------------------- canvas

void TChildForm::ReplaceCanvas(bool keepColorCoding)
{
    const bool grid = Canvas2d->ShowGrid;
    const bool colorCoded = Canvas2d->ColorCodedLines;
    const TDCanvas2d::SheetRect paper = Canvas2d->PaperRect;
    const TDCanvas2d::SheetRect frame = Canvas2d->PageFrameRect;
    const bool pageFrame = Canvas2d->ShowPageFrame;
    const int majorEvery = Canvas2d->GridMajorEvery;

    // While rendering is held (a window being opened, not yet at the size
    // it is first shown in) the picture waits for the render.
    Canvas2d = std::make_unique<TDCanvas2d>(
        PaintWidth(), PaintHeight(), PageData->Palette.get(),
        renderingDeferred_ > 0 ? TDCanvas2d::PictureMade::WhenDue : TDCanvas2d::PictureMade::Now);
    BindDocumentToCanvas();
    Canvas2d->OverlayCanvas = screen_.get();
    Canvas2d->GridOrigin = TDCanvas2d::PointD{PageData->Page->gridX0, PageData->Page->gridY0};
    Canvas2d->GridPitch = TDCanvas2d::PointD{PageData->Page->gridDx, PageData->Page->gridDy};
    Canvas2d->ShowGrid = grid;
    Canvas2d->GridMajorEvery = majorEvery;
    if (keepColorCoding)
        Canvas2d->ColorCodedLines = colorCoded;
    Canvas2d->PaperRect = paper;
    Canvas2d->PageFrameRect = frame;
    Canvas2d->ShowPageFrame =
        host_.actions != nullptr ? host_.actions->ActionChecked(TActionId::ShowPrintAreaAction) : pageFrame;
}

void TChildForm::BindDocumentToCanvas()
{
    // The document makes its thumbnail list anew after a change of its
    // pictures: the canvas is handed the current one before every render.
    Canvas2d->TextureList = &PageData->Thumbnails();
    Canvas2d->ImageStore = PageData->Images.get();
}

void TChildForm::RebuildScreenCanvas()
{
    const bool hadHeight = std::fabs(Canvas2d->Window.bottom - Canvas2d->Window.top) > 1e-6 &&
                           std::fabs(ViewRect[1] - ViewRect[3]) > 1e-6;
    if (renderingDeferred_ > 0)
        screenDue_ = true;
    else
        ResizeScreen();
    ReplaceCanvas(false);
    Canvas2d->SetViewport(0, 0, PaintWidth(), PaintHeight());
    if (!hadHeight || fitWhenSeen_) {
        FitViewToSheet();
    } else if (viewOnScreen_) {
        const TViewOnScreen& kept = *viewOnScreen_;
        const TViewOnScreen now = ViewOnScreen();
        if (now.origin == kept.origin && now.size == kept.size) {
            // Back where the keeping began: the view it began with.
            Canvas2d->SetWindow(kept.left, kept.bottom, kept.right, kept.top);
        } else {
            // The world point at the paint box's top left follows the
            // box's move on screen, at the scale kept.
            const QPoint moved = now.origin - kept.origin;
            const double left = kept.left + moved.x() / kept.pixelsPerMm;
            const double top = kept.top - moved.y() / kept.pixelsPerMm;
            Canvas2d->SetWindow(left, top - PaintHeight() / kept.pixelsPerMm,
                                left + PaintWidth() / kept.pixelsPerMm, top);
        }
        viewKeptFrom_ = kept;
        viewKeptTo_ = ViewOnScreen();
    } else {
        Canvas2d->SetWindow(ViewRect[0], ViewRect[1], ViewRect[2], ViewRect[3]);
    }
    NeedsRender = true;
    RedrawView(true);
}

TChildForm::TViewOnScreen TChildForm::ViewOnScreen() const
{
    // The picture's top left pixel shows the window's top left corner.
    const TDCanvas2d::RectD& w = Canvas2d->Window;
    return TViewOnScreen{SC->mapTo(SC->window(), QPoint(0, 0)), QSize(PaintWidth(), PaintHeight()), w.left, w.bottom,
                         w.right, w.top, std::fabs(Canvas2d->ScaleY)};
}

void TChildForm::KeepViewOnScreen(bool keep)
{
    viewOnScreen_.reset();
    if (!keep)
        return;
    const TViewOnScreen now = ViewOnScreen();
    if (!shown_ || !std::isfinite(now.pixelsPerMm) || !(now.pixelsPerMm > 0.0)) {
        viewKeptFrom_.reset();
        viewKeptTo_.reset();
        return;
    }
    // The view as the last keeping left it: this one goes on from where
    // that one began, so that the second row's going gives back exactly
    // the view its coming took.
    viewOnScreen_ = viewKeptTo_ == now ? viewKeptFrom_ : now;
}

bool TChildForm::ResumeViewOnScreen(QPoint movedSince)
{
    viewOnScreen_.reset();
    if (!shown_ || !viewKeptTo_)
        return false;
    TViewOnScreen now = ViewOnScreen();
    now.origin -= movedSince;
    if (!(now == *viewKeptTo_))
        return false;
    viewOnScreen_ = viewKeptFrom_;
    return true;
}

void TChildForm::ResizeScreen()
{
    screenDue_ = false;
    screen_->Resize(PaintWidth(), PaintHeight());
}

void TChildForm::MakeDuePictures()
{
    Canvas2d->MakePictureIfDue();
    if (screenDue_)
        ResizeScreen();
}

// ------------------------------------------------------------ the host's side

const TOptionValues& TChildForm::OptionValues() const
{
    static const TOptionValues defaults;
    return host_.optionBar != nullptr ? host_.optionBar->OptionValues() : defaults;
}

void TChildForm::DrawSelectionMarks() { CurrentOverlayMarks().DrawSelectionMarks(*this); }

void TChildForm::DrawBasePointMarker() { CurrentOverlayMarks().DrawBasePointMarker(*this); }

// --------------------------------------------------------------- activation

void TChildForm::TakePickerAttributes()
{
    if (host_.attributes == nullptr)
        return;
    const TPickerAttributes a = host_.attributes->PickerAttributes();
    TGPage* page = PageData->Page.get();
    page->penColor = a.penColor;
    page->brushColor = a.brushColor;
    page->fontColor = a.fontColor;
    page->lineType = std::uint8_t(a.lineType);
    const int index = a.penWidthIndex >= 0 && a.penWidthIndex <= 10 ? a.penWidthIndex : 1;
    page->penWidth = a.penWidth ? *a.penWidth : host_.attributes->PenWidth(index);
}

void TChildForm::GivePageAttributes()
{
    if (host_.attributes == nullptr)
        return;
    const TGPage& page = *PageData->Page;
    TTakenAttributes taken;
    taken.penColor = page.penColor;
    taken.brushColor = page.brushColor;
    taken.fontColor = page.fontColor;
    taken.lineType = page.lineType;
    taken.penWidth = page.penWidth;
    host_.attributes->TakeAttributes(*PageData, taken);
}

void TChildForm::ShowRestoredAttributes()
{
    // The current attributes are the drawing's and go back with it: the
    // pickers show the page's, which the next figure takes, not those the
    // Undo took back. A window behind leaves the pickers to the one in
    // front, and gives them its own when it comes in front.
    if (host_.attributes == nullptr || (host_.frame != nullptr && !host_.frame->InFront(*this)))
        return;
    GivePageAttributes();
    host_.attributes->ShowPageAttributes(this);
}

bool TChildForm::HasUndoStep() const
{
    if (!UndoList.empty() || InputInProgress)
        return true;
    const TToolUndo undo = ToolRow(ToolMode).undo;
    return undo == TToolUndo::StepBack || undo == TToolUndo::EndInterrupt;
}

void TChildForm::FormActivate()
{
    // Undo's state is the window's own: the one left behind may have had
    // an edit to undo where this one has none.
    bool otherWindowBefore = false;
    if (host_.frame != nullptr) {
        TChildForm* last = host_.frame->LastDeactivatedForm();
        otherWindowBefore = last != this;
        if (last != nullptr && last != this) {
            ReissueToolPrompt();
            RefreshLayerTabs();
            host_.frame->SwitchedToWindow(this);
        }
    }
    // The paper panel and the grid's caption name the drawing in front,
    // which this one now is, and the pickers its current attributes: the
    // page keeps its own, which a save writes, until the drafter picks
    // while it is in front, so that a drawing only brought in front saves
    // as it was opened.
    ShowPageCaptions();
    GivePageAttributes();
    if (host_.attributes != nullptr)
        host_.attributes->ShowPageAttributes(this);
    if (host_.actions != nullptr) {
        Canvas2d->ShowPageFrame = host_.actions->ActionChecked(TActionId::ShowPrintAreaAction);
        host_.actions->SetActionChecked(TActionId::ShowGridAction, Canvas2d->ShowGrid);
    }
    if (otherWindowBefore)
        EnableUndo(HasUndoStep());
    else if (!UndoList.empty())
        EnableUndo(true);
    ReleaseTick = 0;
    InputEnabled = true;
}

void TChildForm::FormDeactivate()
{
    InputEnabled = false;
    if (host_.frame != nullptr)
        host_.frame->SetLastDeactivatedForm(this);
}

// ----------------------------------------------------------------- captions

bool TChildForm::NamedInStatusBar() const { return host_.frame != nullptr && host_.frame->InFront(*this); }

AnsiString TChildForm::UpdatePaperCaption(double width, double height, double scale)
{
    const AnsiString hint =
        Sjis(u8"用紙-") + Formatted(Sjis(u8"%.2f×%.2f S=1/%.1f").c_str(), width, height, scale);
    SheetSizeButton->setToolTip(Cp932ToQString(hint));
    if (NamedInStatusBar()) {
        if (TGLayar* layer = PageData ? PageData->CurrentLayer() : nullptr)
            host_.frame->SetStatusText(TStatusPanel::LayerScale, Sjis(u8"ﾚｲﾔ 1/") + FloatToStr(layer->scale));
        host_.frame->SetStatusText(TStatusPanel::Sheet, hint);
    }
    return hint;
}

AnsiString TChildForm::UpdateGridCaption(double pitchX, double pitchY)
{
    const AnsiString hint =
        Sjis(u8"グリッド-") + Formatted(Sjis(u8"%.1f×%.1f").c_str(), pitchX, pitchY);
    if (host_.actions != nullptr)
        host_.actions->SetActionHint(TActionId::ShowGridAction, hint);
    return hint;
}

void TChildForm::ShowPageCaptions()
{
    const TGPage& page = *PageData->Page;
    UpdatePaperCaption(page.width, page.height, page.scale);
    // The grid's caption is the main window's, naming the drawing in front.
    if (NamedInStatusBar())
        UpdateGridCaption(page.gridDx * page.scale, page.gridDy * page.scale);
}

bool TChildForm::RefreshLayerTabs()
{
    if (TabControl1 == nullptr)
        return false;
    const QSignalBlocker block(TabControl1);
    TabControl1->setUpdatesEnabled(false);
    try {
        while (TabControl1->count() > 0)
            TabControl1->removeTab(0);
        PageData->ForEachLayer([this](TGLayar* layer, int) {
            TabControl1->addTab(Cp932ToQString(layer->layerName));
        });
        if (PageData->Page->writeLayer >= 0 && PageData->Page->writeLayer < TabControl1->count())
            TabControl1->setCurrentIndex(PageData->Page->writeLayer);
    } catch (...) {
        TabControl1->setUpdatesEnabled(true);
        TabControl1->update();
        return false;
    }
    TabControl1->setUpdatesEnabled(true);
    TabControl1->update();
    if (TGLayar* layer = PageData->CurrentLayer(); layer != nullptr && NamedInStatusBar()) {
        host_.frame->SetStatusText(TStatusPanel::LayerScale, Sjis(u8"ﾚｲﾔ 1/") + FloatToStr(layer->scale));
        host_.frame->SetStatusText(TStatusPanel::Sheet, QStringToCp932(SheetSizeButton->toolTip()));
    }
    return true;
}

void TChildForm::ShowPrompt(const AnsiString& text)
{
    if (host_.frame != nullptr)
        host_.frame->SetStatusText(TStatusPanel::Prompt, text);
}

void TChildForm::ShowCursorHint(int x, int y, const AnsiString& text)
{
    HintLabel->setText(Cp932ToQString(text));
    HintLabel->adjustSize();
    HintLabel->move(x + 10, y - HintLabel->height());
    HintLabel->ShowTimed();
}

// --------------------------------------------------------------- tool modes

void TChildForm::UncheckPointSearch()
{
    ReferencePicks().midpoint = TMidpointPick::None;
    if (host_.actions == nullptr)
        return;
    host_.actions->SetActionChecked(TActionId::GetAPointAction, false);
    host_.actions->SetActionChecked(TActionId::GetBPointAction, false);
}

void TChildForm::SetToolMode(int mode, const AnsiString& prompt)
{
    UncheckPointSearch();
    InterruptDepth = 0;
    ToolMode = std::uint8_t(mode);
    ToolSubStep = 0;
    ToolPrompt = prompt;
    ShowPrompt(prompt);
    if (host_.optionBar != nullptr)
        host_.optionBar->ResetBasePoint(false);
}

void TChildForm::PushToolMode(int mode, const AnsiString& prompt)
{
    UncheckPointSearch();
    ++InterruptDepth;
    if (InterruptDepth > kToolModeStackSize - 1) {
        ShowMessage(TooManyInterruptsText());
        InterruptDepth = 0;
    }
    ToolModeStack[InterruptDepth] = TToolModeEntry{ToolMode, ToolSubStep, ToolPrompt};
    ShowPrompt(prompt);
    ToolMode = std::uint8_t(mode);
    ToolSubStep = 0;
    ToolPrompt = prompt;
}

void TChildForm::PopToolMode()
{
    UncheckPointSearch();
    const int depth = std::clamp(InterruptDepth, 0, kToolModeStackSize - 1);
    const TToolModeEntry& saved = ToolModeStack[depth];
    ToolMode = saved.mode;
    ToolSubStep = saved.subStep;
    ToolPrompt = saved.prompt;
    ShowPrompt(saved.prompt);
    InterruptDepth = std::max(0, InterruptDepth - 1);
}

void TChildForm::SetToolStep(int mode, const AnsiString& prompt)
{
    ToolMode = std::uint8_t(mode);
    ToolPrompt = prompt;
    ShowPrompt(ToolPrompt);
}

void TChildForm::SetToolStep(int mode)
{
    const TToolRow& row = ToolRow(mode);
    const char* prompt = mode != ToolMode && row.enteredPrompt != nullptr ? row.enteredPrompt : row.prompt;
    SetToolStep(mode, prompt != nullptr ? Sjis(prompt) : AnsiString());
}

void TChildForm::ReissueToolPrompt()
{
    const std::optional<TToolStepBack>& step = ToolRow(ToolMode).activation;
    if (!step)
        return;
    if (step->after)
        PageData->DeselectAll();
    SetToolMode(step->set, Sjis(step->prompt));
    if (step->resetUndo)
        ResetUndoIfAtStart();
    RedrawView(false);
}

void TChildForm::StepMultiPointBack(int firstMode, const char* firstPrompt, const AnsiString& laterPrompt)
{
    const int n = InputBufferCount;
    if (n <= 1) {
        SetToolMode(firstMode, Sjis(firstPrompt));
        ResetUndoIfAtStart();
    } else {
        SetToolMode(ToolMode, laterPrompt);
    }
    InputBufferCount = std::max(0, n - 1);
    RedrawView(false);
}

bool TChildForm::StepToolBack()
{
    const TToolRow& row = ToolRow(ToolMode);
    switch (row.undo) {
    case TToolUndo::EndInterrupt:
        EndInterrupt(true);
        return false;
    case TToolUndo::RestoreDocument:
        return true;
    case TToolUndo::StepBack:
        if (row.undoStep) {
            SetToolMode(row.undoStep->set, Sjis(row.undoStep->prompt));
            if (row.undoStep->after)
                RedrawView(false);
            if (row.undoStep->resetUndo)
                ResetUndoIfAtStart();
        } else if (row.stepBack) {
            row.stepBack(*this);
        }
        return false;
    case TToolUndo::Nothing:
        break;
    }
    return false;
}

void TChildForm::GiveUpToolInput()
{
    // Where a window activated again gives the input up at once, so does
    // Escape; elsewhere the tool steps back as Undo steps it, point by
    // point and interrupt by interrupt, until Undo would take back the
    // drawing's last step there, or nothing steps back further. A tool
    // holds at most its point list's worth of steps.
    if (ToolRow(ToolMode).activation)
        ReissueToolPrompt();
    constexpr int kMostSteps = 256;
    for (int n = 0; n < kMostSteps; ++n) {
        const TToolUndo undo = ToolRow(ToolMode).undo;
        if (undo != TToolUndo::StepBack && undo != TToolUndo::EndInterrupt)
            return;
        const int mode = ToolMode, points = InputBufferCount, depth = InterruptDepth;
        StepToolBack();
        if (ToolMode == mode && InputBufferCount == points && InterruptDepth == depth)
            return;
    }
}


void TChildForm::SetStripValue(TOptionStrip strip, TStripValue value, double number)
{
    if (Host().optionBar != nullptr)
        Host().optionBar->SetStripValue(strip, value, number);
}

void TChildForm::SetToolClick(int mode, TToolClickHandler handler)
{
    if (TToolRow* row = ToolTable().Find(mode))
        row->click = std::move(handler);
}

void TChildForm::HandToolPoint(const TToolPoint& point)
{
    // A step may ask first (the text dialog, a question, a file, a macro's
    // outside program): the window stays while it does.
    const THeldWindow self(this);
    if (const TToolClickHandler& click = ToolRow(ToolMode).click)
        click(*this, point);
    if (self)
        TakeOffStalePreview();
}

void TChildForm::TakeOffStalePreview()
{
    // A step that builds, cancels or moves the view draws the view anew,
    // which takes the preview off; one that refuses the input may say so
    // and return with nothing drawn.
    if (previewOnFront_)
        RedrawView(false);
}

// ------------------------------------------------------------------ figures

void TChildForm::ClearPickedFigures()
{
    Picks.ForgetAll();
    ForgetToolState();
}

void TChildForm::ForgetFigures(const TFreedFigures* freed)
{
    if (freed == nullptr)
        ClearPickedFigures();
    else
        Picks.Forget(*freed);
}

void TChildForm::ListenToDocument()
{
    PageData->FiguresFreed = [this](const TFreedFigures* freed) { ForgetFigures(freed); };
}

void TChildForm::ClearPlacementList()
{
    for (TZukei* figure : PlacementList)
        delete figure;
    PlacementList.clear();
    // A block number without its definition waiting names nothing to place.
    PendingBlockNo = -1;
}
