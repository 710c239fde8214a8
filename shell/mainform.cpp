#include "shell/mainform.h"
#include "document/pagedata.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/instancechannel.h"
#include "platform/prompter.h"
#include "dialogs/dialogplace.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "editor/referencepicks.h"
#include "figures/selectsetting.h"
#include "shell/areaedgemove.h"
#include "shell/attributebar.h"
#include "shell/documenthost.h"
#include "shell/launchers.h"
#include "platform/filechooser.h"
#include "shell/filehistory.h"
#include "shell/startup.h"
#include "shell/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QActionGroup>
#include <QScrollBar>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <bitset>
#include <functional>
#include <utility>

namespace {

constexpr const char* kFormSection = "mForm";
constexpr const char* kPenWidthSection = "mPenWidth";
constexpr const char* kFileSection = "mFile";
constexpr const char* kProgramTitle = "kuvo";

constexpr Qt::ToolBarArea kDockAreas[TDPMainForm::kDockCount] = {Qt::TopToolBarArea, Qt::BottomToolBarArea,
                                                                 Qt::LeftToolBarArea, Qt::RightToolBarArea};

// The toolbars in their order, with the dock they start in and their place in
// it when the ini file says nothing: the menu bar on a row of its own, the
// command bars on the two rows below (so that a narrow window still holds
// each row), the drawing bars on the left.
struct ToolbarDesign {
    const char* name;
    const char* title;
    int tag;
    int left;
    int top;
};
constexpr ToolbarDesign kToolbarDesigns[] = {
    {"ToolBar_File", "ファイル", 0, 0, 30},
    {"ToolBar_Edit", "編集", 0, 100, 30},
    {"Toolbar_Get", "参照", 0, 0, 60},
    {"Toolbar_Arri", "属性", 0, 100, 60},
    {"ToolBar_Insert", "挿入", 0, 200, 60},
    {"ToolBar_Show", "表示", 0, 300, 60},
    {"Toolbar_Menu", "メニュー", 0, 0, 0},
    {"ToolBar_Sen", "文字・線分・円弧・ベジェ", 2, 0, 0},
    {"ToolBar_Polygon", "面とポリゴン", 2, 0, 300},
};

constexpr const char* kMenuCaptions[] = {
    "ファイル(&F)", "編集(&E)", "表示(&V)", "配置(&P)", "変形(&H)", "作図(&D)",
    "挿入(&I)",     "参照(&R)", "ツール(&T)", "レイヤ(&L)", "ウィンドウ(&W)", "ヘルプ(&H)"};
constexpr int kFileMenuIndex = 0;
constexpr int kEditMenuIndex = 1;
constexpr int kMacroMenuIndex = 8;
constexpr int kWindowMenuIndex = 10;

constexpr const char* kOpenFilter =
    "Varnplot 3.0(*.vp3)|*.vp3|jw cad dos (*.jwc)|*.jwc|JWW files (*.JWW)|*.JWW|"
    "画像ファイル (*.jpg,*.bmp,*.png)|*.jpg;*.bmp;*.png|すべてのファイル(*.*)|*.*";
constexpr const char* kSaveFilter = "Varnplot 3.0(*.vp3)|*.vp3";

constexpr std::string_view kDroppedNameEndings[] = {".jwc", ".jww", ".vp3"};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

int WindowStateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

AnsiString WithoutTrailingSlash(AnsiString folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// Warns once per action: a window asks for the same one again and again.
class TWarningMissingActionReport : public TMissingActionReport {
public:
    void MissingAction(TActionId action) override
    {
        if (warned_.test(std::size_t(action)))
            return;
        warned_.set(std::size_t(action));
        const std::string_view name = ActionName(action);
        qWarning("kuvo: the main window has no action %.*s", int(name.size()), name.data());
    }

private:
    std::bitset<kActionIdCount> warned_;
};

}  // namespace

TMissingActionReport& CurrentMissingActionReport()
{
    static TWarningMissingActionReport own;
    return CurrentSeam<TMissingActionReport>(own);
}

TDPMainForm::TDPMainForm(const AnsiString& iniFileName, QWidget* parent)
    : QMainWindow(parent), iniFileName_(iniFileName.empty() ? TDefFolder::GetIniFileName() : iniFileName),
      clipboard_(std::make_unique<TClipboardLists>()), selectSetting_(std::make_unique<TSelectSetting>()),
      applicationTitle_("kuvo_")
{
    // The actions' images are painted beside the building of the window.
    glyphPainting_ = std::make_unique<TActionGlyphPainting>();
    setObjectName(QStringLiteral("DPMainForm"));
    setWindowTitle(QStringLiteral("Kuvo Draw"));
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("MDIClient"));
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] {
        UpdateFileActions();
        UpdateApplicationTitle();
    });

    ReadWindowSettings();
    // Nothing is pressed yet, so no reference pick waits.
    ReferencePicks() = TReferencePicks{};
    BuildActions();
    BuildMenus();
    BuildToolbars();
    BuildStatusBar();

    const AnsiString settingsFolder = ExtractFilePath(iniFileName_);
    fileHistory_ = std::make_unique<TFileHistory>(
        9, settingsFolder + "History.zzz", *fileMenu_, *fileMenuSen_,
        [this](const AnsiString& entry) { OpenDocument(entry); }, false);
    macroHistory_ = std::make_unique<TFileHistory>(
        20, settingsFolder + "Macro.ini", *macroMenu_, *macroMenuSen_,
        [this](const AnsiString& entry) { RunMacroFromHistory(entry); }, true);

    RestoreToolbarPlaces();
    BuildOptionBar();
    defFolder_ = TDefFolder(WithoutTrailingSlash(settingsFolder), TDefFolder::GetProgramFolder());
    defFolder_.Load(iniFileName_);
    optionFrame_->LoadGraphButtons(defFolder_.GraphFile);
    lastPosition_ = pos();
    UpdateFileActions();
    ApplyActionGlyphs();
    StartActionUpdates();
}

TDPMainForm::~TDPMainForm()
{
    // The area reports its windows going away after the actions are gone.
    mdiArea_->disconnect(this);
    // The lists write their files as they go.
    fileHistory_.reset();
    macroHistory_.reset();
    // The bar saves its value lists and must not reach this window after.
    delete optionFrame_;
    optionFrame_ = nullptr;
}

// The option bar's reach into the main window.
class TOptionFrameHostImpl : public TOptionFrameHost {
public:
    explicit TOptionFrameHostImpl(TDPMainForm& main) : main_(main) {}

    void restoreCanvasInput() override { main_.RestoreCanvasInput(true); }
    void giveKeyboardToCanvas() override { main_.GiveKeyboardToCanvas(); }
    void applyTransformToSelection() override
    {
        TChildForm* form = main_.ActiveForm();
        // Scales that are refused leave the drawing as it was, unmarked.
        if (form == nullptr || !form->EditScalesUsable())
            return;
        form->FinishInput();
        form->DrawBasePointMarker();
        form->PageData->Page->modified = 1;
    }
    void applyTransformToCopy() override { main_.ApplyTransformToCopy(); }
    void updatePrintFrame(double originX, double originY, double zoom, bool redraw) override
    {
        main_.SetPrintFrame(originX, originY, zoom);
        if (redraw)
            main_.RedrawActiveDocument(true);
    }
    void executeAction(TActionId action) override
    {
        if (QAction* a = main_.Action(action))
            a->trigger();
    }
    void setActionEnabled(TActionId action, bool on) override
    {
        if (QAction* a = main_.Action(action))
            a->setEnabled(on);
    }
    void startBoxTool() override { main_.StartBoxTool(); }
    void startCircleTool() override { main_.StartCircleTool(); }
    bool chooseOpenFile(const AnsiString& initialFolder, const AnsiString& filter, const AnsiString& defaultExt,
                        AnsiString& path) override
    {
        const FileChooser::Request request{initialFolder, AnsiString(), defaultExt, filter};
        return CurrentFileChooser().ChooseOpenFile(&main_, request, path);
    }
    void setHatchFile(const AnsiString& path) override { main_.SetHatchFile(path); }
    void applyTextAttributes(bool continuesTyping) override
    {
        TChildForm* form = main_.ActiveForm();
        if (form == nullptr)
            return;
        // Typed with no text selected, the name only waits for the next
        // text: the drawing is as it was.
        if (form->ApplyTextAttributes(continuesTyping))
            form->PageData->Page->modified = 1;
    }

private:
    TDPMainForm& main_;
};

namespace {

// The strip the option bar is shown in: as wide as the bar when there is
// room, narrower (the bar clipped) in a narrow window, as high as the rows
// of the bar's current strip (one, two while the text-edit strip is up).
class TOptionBarStrip : public QWidget {
public:
    explicit TOptionBarStrip(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(TOptionFrame::kStripHeight);
        // Alone on its row, it takes the row's width.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(TOptionFrame::kTitleWidth, minimumHeight()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The bar inside goes as wide as the strip, so that a strip whose
    // controls run further than the bar's own first width is not cut.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->resize(width(), child->height());
    }
};

// A change of the layout held back while a mouse button is down. A press
// that changes it (a click on a text bringing the text-edit strip's second
// row) has its release come at the same place on the screen: the drawing
// under the mouse must not move in between, or the click reads as a drag
// by the layout's change. Only the latest change waiting is made, once every
// button is up.
class TLayoutAfterRelease : public QObject {
public:
    explicit TLayoutAfterRelease(QObject* parent) : QObject(parent) {}
    void Run(std::function<void()> change)
    {
        pending_ = std::move(change);
        if (QGuiApplication::mouseButtons() == Qt::NoButton) {
            RunPending();
        } else if (!watching_) {
            QCoreApplication::instance()->installEventFilter(this);
            watching_ = true;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseMove) && !queued_ &&
            static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            // After the release has reached the widget it was for.
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                queued_ = false;
                if (QGuiApplication::mouseButtons() == Qt::NoButton)
                    RunPending();
            });
        }
        return false;
    }

private:
    void RunPending()
    {
        if (watching_) {
            QCoreApplication::instance()->removeEventFilter(this);
            watching_ = false;
        }
        std::function<void()> change = std::move(pending_);
        pending_ = nullptr;
        if (change)
            change();
    }

    std::function<void()> pending_;
    bool watching_ = false;
    bool queued_ = false;
};

}  // namespace

void TDPMainForm::BuildOptionBar()
{
    // The bar shows its current strip only: the host, as high as that
    // strip, clips the strips below it.
    auto* bar = new QToolBar(Text("ツールオプション"), this);
    bar->setObjectName(QStringLiteral("OptionBarHost"));
    bar->setMovable(false);
    bar->setFloatable(false);
    auto* host = new TOptionBarStrip(bar);
    host->setObjectName(QStringLiteral("OptionFrameHost"));
    optionFrameHost_ = std::make_unique<TOptionFrameHostImpl>(*this);
    optionFrame_ = new TOptionFrame(host, optionValues_, optionFrameHost_.get(), iniFileName_);
    optionFrame_->move(0, 0);
    // All of the current strip shows: the host takes a strip's second row
    // while it is up and gives it back when a strip of one row comes up.
    host->setFixedHeight(optionFrame_->ShownHeight());
    auto* afterRelease = new TLayoutAfterRelease(host);
    connect(optionFrame_, &TOptionFrame::ShownHeightChanged, host, [this, bar, host, afterRelease](int height) {
        afterRelease->Run([this, bar, host, height] { ResizeOptionBarHost(*bar, *host, height); });
    });
    bar->addWidget(host);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, bar);
}

void TDPMainForm::ResizeOptionBarHost(QToolBar& bar, QWidget& host, int height)
{
    // The drawing area's top edge moves with the host's bottom edge: the
    // drawings keep their scale and stay where they are on screen, the edge
    // moving over them, rather than squeezing their views into the area's
    // new height. The drawings standing as normal windows keep their
    // places on the screen as well. The layouts are applied at once, while
    // the drawings keep their views.
    TAreaEdgeMove windowsKept(*mdiArea_, DocumentWindows());
    std::vector<QPointer<TChildForm>> kept;
    for (QMdiSubWindow* window : DocumentWindows()) {
        if (auto* form = dynamic_cast<TChildForm*>(window->widget())) {
            form->KeepViewOnScreen(true);
            kept.emplace_back(form);
        }
    }
    host.setFixedHeight(height);
    bar.layout()->activate();
    layout()->activate();
    windowsKept.PlaceWindows();
    for (const QPointer<TChildForm>& form : kept)
        if (form != nullptr)
            form->KeepViewOnScreen(false);
}

void TDPMainForm::ReadWindowSettings()
{
    const TMemIniFile ini(iniFileName_);
    savedRect_ = QRect(ini.ReadInteger(kFormSection, "Left", 0), ini.ReadInteger(kFormSection, "Top", 0),
                       ini.ReadInteger(kFormSection, "Width", 800), ini.ReadInteger(kFormSection, "Height", 600));
    savedWindowState_ = ini.ReadInteger(kFormSection, "WindowState", 2);
    toolWindowState_ = ini.ReadBool(kFormSection, "ToolWindowState", false);
    for (int i = 0; i < kPenWidthCount; ++i)
        penWidths_[i] = ini.ReadFloat(kPenWidthSection, std::to_string(i), kDefaultPenWidths[i]);
    hatchFile_ = ini.ReadString(kFileSection, "HatchFile", "");
    move(savedRect_.topLeft());
    resize(savedRect_.size());
    normalRect_ = savedRect_;
}

namespace {

bool InNormalState(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

}  // namespace

void TDPMainForm::ShowAsSaved()
{
    // The saved place, where the window stands in the normal state, opens
    // wholly on a screen however the screens changed since it was saved
    // (a smaller screen, one gone), as the dialogs' places do.
    PlaceByFrame(*this, [this](const QMargins& frame) {
        // The frame of a maximised window is not the one it has in the
        // normal state: its normal place stays as fitted before it showed.
        if (!InNormalState(*this))
            return;
        const QRect place = FitSavedPlace(savedRect_, minimumSizeHint(), frame);
        PlaceFrameAt(*this, place.topLeft(), place.size(), frame);
    });
    // Minimised counts as maximised: the program never starts as an icon.
    if (savedWindowState_ > 0)
        showMaximized();
    else
        show();
    QTimer::singleShot(0, this, [this] { OnIdleOpenCommandLine(); });
}

QAction* TDPMainForm::AddAction(TActionId id, const char* caption)
{
    auto* action = new QAction(Text(caption), this);
    const std::string_view name = ActionName(id);
    action->setObjectName(QString::fromLatin1(name.data(), qsizetype(name.size())));
    actions_[std::size_t(id)] = action;
    return action;
}

QAction* TDPMainForm::Action(TActionId id) const
{
    QAction* action = actions_[std::size_t(id)];
    if (action == nullptr)
        CurrentMissingActionReport().MissingAction(id);
    return action;
}

void TDPMainForm::UncheckInterruptActions(bool checked)
{
    for (const TActionId id : InterruptActions()) {
        if (HasAction(id))
            actions_[std::size_t(id)]->setChecked(checked);
    }
    // The reference picks are interrupts too: popped up, they no longer
    // wait for the next click.
    if (!checked)
        ReferencePicks() = TReferencePicks{};
}

void TDPMainForm::UncheckReferenceButtons(bool checked)
{
    for (const TActionId id : ReferenceButtonActions()) {
        if (HasAction(id))
            actions_[std::size_t(id)]->setChecked(checked);
    }
    // The B point has no button on the reference toolbar and keeps waiting.
    if (!checked) {
        TReferencePicks& picks = ReferencePicks();
        if (picks.midpoint == TMidpointPick::WaitsForA)
            picks.midpoint = TMidpointPick::None;
        picks.circle = TCirclePick::None;
    }
}

void TDPMainForm::Check(TActionId id, bool on)
{
    QAction* action = Action(id);
    if (action == nullptr)
        return;
    // A button of the tools' group or of the circle references is pressed
    // alone in its group.
    if (on)
        if (const QActionGroup* group = action->actionGroup())
            for (QAction* other : group->actions())
                if (other != action)
                    other->setChecked(false);
    action->setChecked(on);
}

TChildForm* TDPMainForm::ActiveForm() const
{
    QMdiSubWindow* window = ActiveDocumentWindow();
    return window != nullptr ? dynamic_cast<TChildForm*>(window->widget()) : nullptr;
}

void TDPMainForm::RestoreCanvasInput(bool active)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    form->InputEnabled = active;
    form->VerticalBar()->setEnabled(true);
    form->HorizontalBar()->setEnabled(true);
}

void TDPMainForm::GiveKeyboardToCanvas()
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    TakeActivationBack();
    form->PaintBox()->setFocus(Qt::OtherFocusReason);
}

void TDPMainForm::TakeActivationBack()
{
    // A popup gone (a menu, a picker) leaves on some platforms no window
    // active, or the hidden popup: the keyboard given to a widget here
    // would reach nothing, nor would the main window's shortcuts, Ctrl+Z
    // among them, until a click elsewhere. A window in sight keeps it.
    const QWidget* active = QApplication::activeWindow();
    if (active == nullptr || !active->isVisible())
        activateWindow();
}

void TDPMainForm::RedrawActiveDocument(bool rerender)
{
    if (TChildForm* form = ActiveForm())
        RedrawDocument(*form, rerender);
}

void TDPMainForm::RedrawDocument(TChildForm& form, bool rerender) { form.RedrawView(rerender); }

void TDPMainForm::ClearClipboard()
{
    clipboard_->ClearFigures();
    clipboard_->ClearBlocks();
}

void TDPMainForm::BuildActions()
{
    // The groups press one button at a time, but by the launchers' word
    // (Check), not by Qt's: a launcher that does nothing must leave the
    // button pressed before it as it was.
    toolGroup_ = new QActionGroup(this);
    toolGroup_->setObjectName(QStringLiteral("ToolGroup100"));
    toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    circleReferenceGroup_ = new QActionGroup(this);
    circleReferenceGroup_->setObjectName(QStringLiteral("CircleReferenceGroup25"));
    circleReferenceGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (int i = 0; i < kActionIdCount; ++i) {
        const TActionId id = TActionId(i);
        QAction* action = AddAction(id, ActionCaption(id));
        action->setShortcut(ActionShortcut(id));
        action->setVisible(!ActionHidden(id));
        action->setEnabled(!ActionStartsDisabled(id));
        if (!ActionCheckable(id))
            continue;
        action->setCheckable(true);
        action->setChecked(ActionStartsChecked(id));
        if (InToolGroup(id))
            toolGroup_->addAction(action);
        else if (InCircleReferenceGroup(id))
            circleReferenceGroup_->addAction(action);
    }
    for (const TActionRow& row : ActionRows())
        if (row.command != nullptr)
            connect(Action(row.id), &QAction::triggered, this, [this, run = row.command] { run(*this); });
    const std::vector<TActionId>& launchers = LauncherActions();
    for (const TActionId id : AllActionIds()) {
        QAction* action = actions_[std::size_t(id)];
        if (action == nullptr || !action->isCheckable())
            continue;
        const bool launcher = std::binary_search(launchers.begin(), launchers.end(), id);
        if (launcher || action->actionGroup() == nullptr)
            continue;
        // A grouped button that launches nothing presses itself alone.
        connect(action, &QAction::triggered, this, [this, id](bool checked) {
            if (checked)
                Check(id, true);
        });
    }
    for (const TActionId id : launchers) {
        QAction* action = Action(id);
        connect(action, &QAction::triggered, this, [this, action, id](bool checked) {
            // Qt has toggled the check before telling of the trigger. The
            // launcher presses what it means to and sees the buttons as the
            // user saw them, so the toggle is taken back first (a launcher
            // that does nothing leaves every button as it was); a button
            // that toggles itself keeps its toggle, alone in its group.
            if (action->isCheckable()) {
                if (!ActionAutoChecks(id))
                    action->setChecked(!checked);
                else if (checked)
                    Check(id, true);
            }
            ExecuteLauncher(id);
        });
    }
}

namespace {

// A menu of the bar closed without a choice leaves the keyboard where it
// was before the menu opened. Left to itself, an Escape hands it to the
// menu bar for moving along the titles (or, on some platforms, to no
// widget), where the drawing's own keys, Ctrl+W among them, do nothing
// until a click in the drawing. A choice gives the keyboard where its
// command leaves it; the bar's own give-back has run by then.
// The keyboard never goes to a drawing other than the one in front: the
// widget it left may stand in a drawing that another has come in front of
// meanwhile (a later start handing one over while the menu was up), and
// the keyboard in it would bring that drawing back in front, so that the
// next Ctrl+W, Delete or Ctrl+S acts on a drawing the user did not choose.
class TKeyboardBackAfterMenu : public QObject {
public:
    TKeyboardBackAfterMenu(TDPMainForm& main, QMenuBar& bar, const std::vector<QMenu*>& menus)
        : QObject(&bar), main_(main), bar_(bar)
    {
        for (QMenu* menu : menus) {
            connect(menu, &QMenu::aboutToShow, this, [this] { NoteKeyboard(); });
            // Once the menu is gone and a choice, if any, has run.
            connect(menu, &QMenu::aboutToHide, this, [this] {
                closing_ = true;
                QMetaObject::invokeMethod(this, [this] { GiveBack(); }, Qt::QueuedConnection);
            });
        }
    }

private:
    // Where the keyboard is as a menu opens, noted afresh each time. A menu
    // opened with the keyboard on the bar (Alt alone, then a title) or on
    // no widget notes nothing, unless it opens as the one before closes:
    // the user moving along the bar from menu to menu, which keeps what the
    // first noted (the bar takes the keyboard for a moment meanwhile).
    void NoteKeyboard()
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus != &bar_ && qobject_cast<QMenu*>(focus->window()) == nullptr)
            held_ = focus;
        else if (!closing_)
            held_ = nullptr;
    }
    void GiveBack()
    {
        closing_ = false;
        // Another menu open (the user moved along the bar), or a dialog
        // that a choice opened: not done yet, or not the menus' to say.
        if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr)
            return;
        const QPointer<QWidget> held = std::exchange(held_, nullptr);
        QWidget* focus = QApplication::focusWidget();
        if (focus != nullptr && focus != &bar_)
            return;
        if (held != nullptr && held->isVisible() && held->window() == bar_.window() && !InDrawingBehind(*held)) {
            main_.TakeActivationBack();
            held->setFocus(Qt::PopupFocusReason);
        } else {
            main_.GiveKeyboardToCanvas();
        }
    }
    // Whether the widget stands in a drawing other than the one in front.
    bool InDrawingBehind(const QWidget& widget) const
    {
        for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget())
            if (const auto* window = qobject_cast<const QMdiSubWindow*>(w))
                return window != main_.ActiveDocumentWindow();
        return false;
    }

    TDPMainForm& main_;
    QMenuBar& bar_;
    QPointer<QWidget> held_;
    // A menu of the bar has closed and its give-back is still to come.
    bool closing_ = false;
};

}  // namespace

void TDPMainForm::BuildMenus()
{
    // The menu bar rides on a toolbar of its own, so that it docks and
    // floats like the others.
    auto* bar = new QMenuBar(this);
    bar->setNativeMenuBar(false);
    // A menu bar asks for the width of all its menus as its least width,
    // and its toolbar, and with it the main window, would never be narrower:
    // a narrow window saved by the user would come back wider. Asked for no
    // more than its first menu, it gives way and shows the menus that do not
    // fit behind its extension button.
    bar->setSizePolicy(QSizePolicy::Preferred, bar->sizePolicy().verticalPolicy());
    std::vector<QMenu*> menus;
    for (const char* caption : kMenuCaptions)
        menus.push_back(bar->addMenu(Text(caption)));
    fileMenu_ = menus[kFileMenuIndex];
    editMenu_ = menus[kEditMenuIndex];
    fileMenu_->setObjectName(QStringLiteral("FileMenu"));
    fileMenu_->addAction(Action(TActionId::FileNew1));
    fileMenu_->addAction(Action(TActionId::FileOpen1));
    fileMenu_->addAction(Action(TActionId::FileSave1));
    fileMenu_->addAction(Action(TActionId::FileSaveAs1));
    fileMenu_->addAction(Action(TActionId::FileClose1));
    // The other actions go into their menus, and their submenus after
    // them; the File menu's own come before the list of recent files.
    for (std::size_t menu = 0; menu < menus.size(); ++menu) {
        for (const TMenuItem& item : MenuItems(int(menu))) {
            switch (item.kind) {
            case TMenuItem::Kind::Separator: menus[menu]->addSeparator(); break;
            case TMenuItem::Kind::Submenu: {
                QMenu* submenu = menus[menu]->addMenu(Text(SubmenuCaption(item.submenu)));
                for (const TActionId id : SubmenuActions(item.submenu))
                    if (HasAction(id))
                        submenu->addAction(Action(id));
                break;
            }
            case TMenuItem::Kind::Action:
                if (HasAction(item.id) && item.id != TActionId::FileExit1 &&
                    !menus[menu]->actions().contains(Action(item.id)))
                    menus[menu]->addAction(Action(item.id));
                break;
            }
        }
    }
    fileMenuSen_ = fileMenu_->addSeparator();
    fileMenuSen_->setObjectName(QStringLiteral("FIleMenuSen"));
    fileMenu_->addAction(Action(TActionId::FileExit1));

    macroMenu_ = menus[kMacroMenuIndex];
    macroMenu_->setObjectName(QStringLiteral("MacroMenu"));
    macroMenuSen_ = macroMenu_->addSeparator();
    macroMenuSen_->setObjectName(QStringLiteral("MacroMenuSen"));

    // The list of the open drawings follows the window menu's own items.
    windowMenu_ = menus[kWindowMenuIndex];
    windowMenu_->setObjectName(QStringLiteral("WindowMenu"));
    windowMenu_->addSeparator();
    windowList_ = new QActionGroup(this);
    connect(windowMenu_, &QMenu::aboutToShow, this, &TDPMainForm::ListDocumentWindows);
    new TKeyboardBackAfterMenu(*this, *bar, menus);
    menuBar_ = bar;
}

void TDPMainForm::BuildToolbars()
{
    for (const ToolbarDesign& design : kToolbarDesigns) {
        auto* toolbar = new QToolBar(Text(design.title), this);
        toolbar->setObjectName(QString::fromLatin1(design.name));
        toolbar->setMovable(true);
        toolbar->setFloatable(true);
        toolbar->setIconSize(QSize(24, 24));
        toolbars_.push_back(toolbar);
    }
    QToolBar* file = Toolbar("ToolBar_File");
    for (const TActionId id : {TActionId::FileNew1, TActionId::FileOpen1, TActionId::FileSave1,
                               TActionId::FileSaveAs1, TActionId::FileClose1})
        file->addAction(Action(id));
    for (QToolBar* toolbar : toolbars_)
        for (const TActionId id : ToolbarActions(toolbar->objectName().toStdString()))
            toolbar->addAction(Action(id));
    Toolbar("Toolbar_Menu")->addWidget(menuBar_);
    attributeBar_ = new TAttributeBar(*this, *Toolbar("Toolbar_Arri"), *editMenu_);
    // Every action's shortcut works in the whole window, menu or not.
    for (const TActionId id : AllActionIds())
        if (HasAction(id))
            addAction(Action(id));
}

QToolBar* TDPMainForm::Toolbar(const char* name) const
{
    for (QToolBar* toolbar : toolbars_) {
        if (toolbar->objectName() == QLatin1String(name))
            return toolbar;
    }
    return nullptr;
}

int TDPMainForm::ToolbarTag(const QToolBar& toolbar) const
{
    const Qt::ToolBarArea area = toolBarArea(const_cast<QToolBar*>(&toolbar));
    for (int tag = 0; tag < kDockCount; ++tag) {
        if (kDockAreas[tag] == area)
            return tag;
    }
    return 0;
}

void TDPMainForm::RestoreToolbarPlaces()
{
    struct Place {
        QToolBar* toolbar;
        int row;    // across the dock: a new row or column when it changes
        int along;  // along the dock
    };
    const TMemIniFile ini(iniFileName_);
    std::array<std::vector<Place>, kDockCount> docks;
    for (std::size_t i = 0; i < toolbars_.size(); ++i) {
        QToolBar* toolbar = toolbars_[i];
        const ToolbarDesign& design = kToolbarDesigns[i];
        const std::string section = design.name;
        const int tag = ini.ReadInteger(section, "Tag", design.tag);
        // A negative Tag names no dock: such a bar goes to the top.
        const int dock = tag >= 0 ? tag % kDockCount : 0;
        const int left = ini.ReadInteger(section, "Left", design.left);
        const int top = ini.ReadInteger(section, "Top", design.top);
        const bool horizontal = dock < 2;
        docks[dock].push_back(Place{toolbar, horizontal ? top : left, horizontal ? left : top});
    }
    for (int dock = 0; dock < kDockCount; ++dock) {
        std::vector<Place>& places = docks[dock];
        std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            return a.row != b.row ? a.row < b.row : a.along < b.along;
        });
        for (std::size_t i = 0; i < places.size(); ++i) {
            if (i > 0 && places[i].row != places[i - 1].row)
                addToolBarBreak(kDockAreas[dock]);
            addToolBar(kDockAreas[dock], places[i].toolbar);
        }
    }
}

void TDPMainForm::BuildStatusBar()
{
    static constexpr int kWidths[4] = {600, 200, 100, 22};
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* panel = i == 0 ? new TPromptPanel(bar) : new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i == 1 || i == 2)
            panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusPanels_[i] = panel;
        if (i == 0) {
            // The prompt panel takes what the others leave.
            panel->setMinimumWidth(0);
            bar->addWidget(panel, 1);
        } else {
            panel->setFixedWidth(kWidths[i]);
            bar->addPermanentWidget(panel);
        }
    }
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    // The paper and layer panels open their dialogs on a click.
    bar->installEventFilter(this);
}

QRect TDPMainForm::SheetPanelRect() const
{
    const QLabel* panel = statusPanels_[1];
    return QRect(panel->x(), 0, panel->width(), statusBar()->height());
}

QRect TDPMainForm::LayerPanelRect() const
{
    const QLabel* panel = statusPanels_[2];
    return QRect(panel->x(), 0, panel->width(), statusBar()->height());
}

void TDPMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (InNormalState(*this))
        normalRect_ = QRect(FramePlace(*this), size());
}

void TDPMainForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (InNormalState(*this))
        normalRect_ = QRect(FramePlace(*this), size());
    // The first moves come from the window being placed, not from the user.
    if (moveCount_ < 3) {
        ++moveCount_;
        lastPosition_ = pos();
        return;
    }
    const QPoint delta = pos() - lastPosition_;
    lastPosition_ = pos();
    if (isMinimized() || isMaximized())
        return;
    // Floating toolbars follow the main window.
    for (QToolBar* toolbar : toolbars_) {
        if (toolbar->isFloating())
            toolbar->move(toolbar->pos() + delta);
    }
}

void TDPMainForm::UpdateFileActions()
{
    const bool hasHost = host_ != nullptr;
    const bool hasDocument = hasHost && ActiveDocumentWindow() != nullptr;
    Action(TActionId::FileNew1)->setEnabled(hasHost);
    Action(TActionId::FileOpen1)->setEnabled(hasHost);
    Action(TActionId::FileSave1)->setEnabled(hasDocument);
    Action(TActionId::FileSaveAs1)->setEnabled(hasDocument);
    Action(TActionId::FileClose1)->setEnabled(hasDocument);
}

void TDPMainForm::SetDocumentHost(TDocumentHost* host)
{
    host_ = host;
    UpdateFileActions();
}

void TDPMainForm::AttachInstanceChannel(TInstanceChannel& channel)
{
    channel.SetNameHandler([this](const AnsiString& name) { ReceiveHandOver(name); });
    channel.SetActivateHandler([this] {
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    });
}

std::vector<QMdiSubWindow*> TDPMainForm::DocumentWindows() const
{
    std::vector<QMdiSubWindow*> windows;
    if (host_ == nullptr)
        return windows;
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (host_->IsDocumentWindow(*window))
            windows.push_back(window);
    }
    return windows;
}

QMdiSubWindow* TDPMainForm::ActiveDocumentWindow() const
{
    QMdiSubWindow* window = mdiArea_->activeSubWindow();
    if (window == nullptr) {
        const QList<QMdiSubWindow*> list = mdiArea_->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (!list.isEmpty())
            window = list.last();
    }
    if (window == nullptr || host_ == nullptr || !host_->IsDocumentWindow(*window))
        return nullptr;
    return window;
}

QMdiSubWindow* TDPMainForm::WindowInFront() const
{
    const QList<QMdiSubWindow*> stack = mdiArea_->subWindowList(QMdiArea::StackingOrder);
    return stack.isEmpty() ? nullptr : stack.last();
}

void TDPMainForm::SetApplicationTitle(const AnsiString& caption)
{
    applicationTitle_ = AnsiString(kProgramTitle) + " - " + caption;
    setWindowTitle(Cp932ToQString(applicationTitle_));
}

void TDPMainForm::ShowProgramTitleAlone()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    applicationTitle_ = QStringToCp932(program);
    setWindowTitle(program);
}

void TDPMainForm::UpdateApplicationTitle()
{
    // While the main window is not active the area has no active window;
    // the drawing it activated last is still the one the user works in.
    if (QMdiSubWindow* window = ActiveDocumentWindow())
        SetApplicationTitle(QStringToCp932(window->windowTitle()));
    else if (DocumentWindows().empty())
        ShowProgramTitleAlone();
}

bool TDPMainForm::HoldsFileNamed(const AnsiString& path, const QMdiSubWindow* except) const
{
    const AnsiString fileName = ExtractFileName(path);
    const std::vector<QMdiSubWindow*> windows = DocumentWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QMdiSubWindow* window) {
        return window != except && SameText(host_->DocumentFileName(*window), fileName);
    });
}

bool TDPMainForm::CheckNotAlreadyOpen(const AnsiString& name)
{
    if (!HoldsFileNamed(name))
        return true;
    ShowMessage(Sjis(u8"すでに開いているファイル\n[ ") + name +
                Sjis(u8" ]\nが存在します。同名ファイルを読み込むことはできません。"));
    return false;
}

bool TDPMainForm::OpenDocument(const AnsiString& name)
{
    if (host_ == nullptr || name.empty())
        return false;
    // The names of the command line, of a drop and of another start come
    // here as they came, made the program's strings: one it cannot hold
    // would open another file.
    if (!TakeOutsideName(name))
        return false;
    if (DocumentWindows().empty())
        lastDeactivatedForm_ = this;
    if (!CheckNotAlreadyOpen(name))
        return false;
    QMdiSubWindow* window = host_->OpenDocumentWindow(*mdiArea_, name);
    if (window == nullptr)
        return false;
    KeepStateBeforeMinimising(*window);
    // Restored, it stands where it stood before the option bar's second
    // row came, if the row gave it a place while it stood in sight and has
    // gone meanwhile.
    connect(window, &QMdiSubWindow::windowStateChanged, window,
            [this, window](Qt::WindowStates before, Qt::WindowStates now) {
                const Qt::WindowStates laidOut = Qt::WindowMinimized | Qt::WindowMaximized;
                if ((before & laidOut) && !(now & laidOut))
                    TAreaEdgeMove::PlaceRestoredWindow(*mdiArea_, *window);
            });
    // The title names the window in front: another drawing may have come
    // before this one while its paper dialog was up (handed over by a later
    // start).
    const QMdiSubWindow* front = ActiveDocumentWindow();
    SetApplicationTitle(QStringToCp932((front != nullptr ? front : window)->windowTitle()));
    UpdateFileActions();
    return true;
}

void TDPMainForm::ReceiveHandOver(const AnsiString& name)
{
    const AnsiString stripped = StripHandOverPrefix(name);
    if (!stripped.empty())
        OpenDocument(stripped);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
}

void TDPMainForm::OnIdleOpenCommandLine()
{
    if (commandLineOpened_)
        return;
    commandLineOpened_ = true;
    for (const AnsiString& name : JoinCommandLineNames(commandLine_, kOpenerNameEndings).names)
        OpenDocument(name);
    // The main window has not painted yet: its first picture comes when the
    // display's expose is handled, right after this. The document windows'
    // own updates, posted while they were shown, are taken in before it, so
    // that they go into that one picture instead of painting the drawing a
    // second time just after it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void TDPMainForm::OpenDroppedFiles(const std::vector<AnsiString>& names)
{
    for (const AnsiString& name : names) {
        if (EndsWithOneOf(name, kDroppedNameEndings))
            OpenDocument(name);
    }
}

void TDPMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TDPMainForm::dropEvent(QDropEvent* event)
{
    std::vector<AnsiString> names;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            names.push_back(FromFileSystemPath(url.toLocalFile().toUtf8().toStdString()));
    }
    event->acceptProposedAction();
    OpenDroppedFiles(names);
}

void TDPMainForm::FileNew1Execute()
{
    if (host_ == nullptr)
        return;
    OpenDocument("NONAME" + std::to_string(DocumentWindows().size() + 1));
}

void TDPMainForm::FileOpen1Execute()
{
    if (host_ == nullptr)
        return;
    FileChooser::Request request{defFolder_.OpenFile, AnsiString(), ".vp3", Sjis(kOpenFilter)};
    AnsiString chosen;
    if (!CurrentFileChooser().ChooseOpenFile(this, request, chosen))
        return;
    // A name that did not open would only fail again from the list.
    if (OpenDocument(chosen)) {
        fileHistory_->Add(chosen);
        fileHistory_->Add("");
    }
    defFolder_.OpenFile = WithoutTrailingSlash(ExtractFilePath(chosen));
}

void TDPMainForm::FileSaveAs1Execute()
{
    if (QMdiSubWindow* window = ActiveDocumentWindow())
        SaveWindowAs(*window);
}

void TDPMainForm::SaveWindowAs(QMdiSubWindow& asked)
{
    // The drawing asked for is saved under the name chosen, whichever
    // window is in front by then; it stays while the name is chosen.
    const THeldWindow form(dynamic_cast<TChildForm*>(asked.widget()));
    const QPointer<QMdiSubWindow> window(&asked);
    const FileChooser::Request request = NativeSaveRequest(asked);
    AnsiString chosen;
    if (!CurrentFileChooser().ChooseSaveFile(this, request, chosen) || window == nullptr)
        return;
    // A save that failed leaves the names as they were and the list alone.
    if (!host_->SaveDocumentAs(*window, chosen))
        return;
    fileHistory_->Add(chosen);
    fileHistory_->Add("");
    // The title names the drawing in front, which another may be by now
    // (handed over by a later start while the name was chosen).
    UpdateApplicationTitle();
}

FileChooser::Request TDPMainForm::NativeSaveRequest(const QMdiSubWindow& window) const
{
    const AnsiString fileName = host_->DocumentFileName(window);
    const AnsiString folder = host_->DocumentFolder(window);
    const bool lies = !host_->DocumentSourcePath(window).empty() && !folder.empty();
    return FileChooser::Request{lies ? folder : defFolder_.SaveFile,
                                fileName.empty() ? AnsiString() : ChangeFileExt(fileName, ".vp3"), ".vp3",
                                kSaveFilter};
}

bool TDPMainForm::MayReplace(const QMdiSubWindow& window, const AnsiString& target)
{
    // A drawing read from another file would silently replace a drawing of
    // the same name that it never came from.
    if (!FileExists(target) || host_->DocumentSourcePath(window) == target)
        return true;
    return MessageDlg(Sjis(u8"[ ") + target + Sjis(u8" ]\nは既に存在します。置き換えますか？"), MessageKind::Confirmation,
                      MessageButtons::YesNo) == MessageResult::Yes;
}

void TDPMainForm::FileSave1Execute()
{
    if (DocumentWindows().empty())
        return;
    // The drawing in front when Save was chosen is the one saved, and it
    // stays while the questions are up.
    const QPointer<QMdiSubWindow> window(ActiveDocumentWindow());
    const THeldWindow form(ActiveForm());
    if (MessageDlg(Sjis(u8"上書き保存してよいですか？"), MessageKind::Information, MessageButtons::OkCancel) !=
        MessageResult::Ok)
        return;
    if (window == nullptr)
        return;
    const AnsiString fileName = host_->DocumentFileName(*window);
    const AnsiString target = host_->DocumentFolder(*window) + fileName;
    const bool askName = !SameFileExt(fileName, ".vp3") || !MayReplace(*window, target);
    if (window == nullptr)
        return;
    if (askName)
        SaveWindowAs(*window);
    else
        host_->SaveDocumentAs(*window, target);
    UpdateApplicationTitle();
}

void TDPMainForm::FileClose1Execute()
{
    if (QMdiSubWindow* window = ActiveDocumentWindow())
        window->close();
    UpdateFileActions();
    UpdateApplicationTitle();
}

void TDPMainForm::FileExit1Execute() { close(); }

void TDPMainForm::closeEvent(QCloseEvent* event)
{
    // A quit given up on the way forgets every answer given on it: a
    // drawing whose changes were to be thrown away is still open with them,
    // and asks again when it next closes.
    const auto stay = [this, event] {
        for (QMdiSubWindow* window : DocumentWindows())
            host_->ForgetCloseAnswer(*window);
        event->ignore();
    };
    // While a command holds a drawing across its dialog or a wait (a
    // macro's outside program, when the window takes no input but the
    // window manager's close still comes), the program stays, asking
    // nothing: the command ends first.
    if (DocumentWindowHeld()) {
        event->ignore();
        return;
    }
    // Every document window is asked before any closes; one that refuses
    // keeps the program open with all its windows, and nothing is written.
    for (QMdiSubWindow* window : DocumentWindows()) {
        if (!host_->CloseQuery(*window)) {
            stay();
            return;
        }
    }
    for (QMdiSubWindow* window : mdiArea_->subWindowList()) {
        if (!window->close()) {
            stay();
            return;
        }
    }
    WriteSettings();
    event->accept();
}

bool TDPMainForm::DocumentWindowHeld() const
{
    for (QMdiSubWindow* window : DocumentWindows())
        if (auto* form = dynamic_cast<TChildForm*>(window->widget()); form != nullptr && THeldWindow::Holds(*form))
            return true;
    return false;
}

void TDPMainForm::WriteSettings()
{
    TMemIniFile ini(iniFileName_);
    const QRect rect = isMaximized() || isMinimized() ? normalRect_ : QRect(FramePlace(*this), size());
    ini.WriteInteger(kFormSection, "Left", rect.x());
    ini.WriteInteger(kFormSection, "Top", rect.y());
    ini.WriteInteger(kFormSection, "Width", rect.width());
    ini.WriteInteger(kFormSection, "Height", rect.height());
    ini.WriteInteger(kFormSection, "WindowState", WindowStateNumber(windowState()));
    ini.WriteBool(kFormSection, "ToolWindowState", toolWindowState_);
    ini.WriteString(kFileSection, "AddLayerFolder", AddLayerFolder);
    ini.WriteString(kFileSection, "HelpFile", HelpFile);
    ini.WriteString(kFileSection, "HatchFile", hatchFile_);
    for (QToolBar* toolbar : toolbars_) {
        const std::string section = toolbar->objectName().toStdString();
        ini.WriteInteger(section, "Tag", ToolbarTag(*toolbar));
        ini.WriteInteger(section, "Left", toolbar->x());
        ini.WriteInteger(section, "Top", toolbar->y());
    }
    for (int i = 0; i < kPenWidthCount; ++i)
        ini.WriteFloat(kPenWidthSection, std::to_string(i), penWidths_[i]);
    ini.UpdateFile();
    defFolder_.Save(iniFileName_);
}
