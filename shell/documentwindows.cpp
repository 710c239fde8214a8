#include "shell/documentwindows.h"
#include "shell/attributebar.h"

#include "dialogs/blockpropertydlg.h"
#include "dialogs/griddlg.h"
#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"
#include "dialogs/nowprintdlg.h"
#include "dialogs/optionframe.h"
#include "dialogs/refform.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/textinputdlg.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/heldwindow.h"
#include "editor/optionchecks.h"
#include "editor/tools_select.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/dialogrunner.h"
#include "platform/memorypolicy.h"
#include "platform/notsaved.h"
#include "platform/prompter.h"
#include "shell/documentreadahead.h"
#include "platform/filechooser.h"
#include "shell/actiondesigns.h"
#include "shell/mainform.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

// A document window as the main window holds it: it asks before it closes
// and remembers the file its drawing was last read from or written to.
class TDocumentForm : public TChildForm {
public:
    explicit TDocumentForm(TDocumentWindows& windows) : TChildForm(TChildHost::Of(windows)), windows_(windows) {}
    ~TDocumentForm() override
    {
        if (windows_.LastDeactivatedForm() == this)
            windows_.SetLastDeactivatedForm(nullptr);
    }
    TDocumentForm(const TDocumentForm&) = delete;
    TDocumentForm& operator=(const TDocumentForm&) = delete;

    AnsiString SourcePath;
    // Set once the close was agreed to, so that the close itself asks no
    // more; forgotten when a quit stops on the way.
    bool CloseAgreed = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // A window that a command holds across its dialog or wait stays:
        // the command goes on with it.
        if (THeldWindow::Holds(*this) || (!CloseAgreed && sub != nullptr && !windows_.CloseQuery(*sub))) {
            event->ignore();
            return;
        }
        CloseAgreed = true;
        event->accept();
    }

private:
    TDocumentWindows& windows_;
};

TDocumentForm* DocumentFormOf(const QMdiSubWindow& window)
{
    return dynamic_cast<TDocumentForm*>(window.widget());
}

// The file a path leads to, its links followed as a save follows them;
// empty when there is none.
QString FileBehind(const AnsiString& path)
{
    return path.empty() ? QString() : QFileInfo(QFile::decodeName(FileSystemPath(path).c_str())).canonicalFilePath();
}

// Whether a window other than the one saving holds what a save to path
// would write over: a drawing of the same file name, which an open refuses
// too, or the very file under another name.
bool HeldByAnotherWindow(const TDPMainForm& main, const TDocumentWindows& windows, const QMdiSubWindow& saving,
                         const AnsiString& path)
{
    if (main.HoldsFileNamed(path, &saving))
        return true;
    const QString file = FileBehind(path);
    if (file.isEmpty())
        return false;
    for (const QMdiSubWindow* other : main.DocumentWindows()) {
        if (other == &saving)
            continue;
        // A new drawing's own name stands in no folder yet.
        const AnsiString folder = windows.DocumentFolder(*other);
        if (FileBehind(windows.DocumentSourcePath(*other)) == file ||
            (!folder.empty() && FileBehind(folder + windows.DocumentFileName(*other)) == file))
            return true;
    }
    return false;
}

}  // namespace

TDocumentWindows::TDocumentWindows(TDPMainForm& main)
    : main_(main), textInput_(std::make_unique<TTextInputDlg>(&main))
{
    main_.SetDocumentHost(this);
    // The document window that loses the area's activation is told so
    // before the one that gains it.
    QObject::connect(main_.MdiArea(), &QMdiArea::subWindowActivated, main_.MdiArea(),
                     [this](QMdiSubWindow* window) {
                         TChildForm* next = window != nullptr ? DocumentFormOf(*window) : nullptr;
                         if (next == active_)
                             return;
                         if (active_ != nullptr)
                             active_->FormDeactivate();
                         active_ = next;
                         if (next != nullptr)
                             next->FormActivate();
                     });
}

TDocumentWindows::~TDocumentWindows()
{
    // The document windows call their host to the end: they go first, a
    // window closed but not yet deleted too (it has left the area's list
    // and would otherwise go with the main window, after its host).
    const QList<QMdiSubWindow*> windows = main_.MdiArea()->findChildren<QMdiSubWindow*>();
    for (const QPointer<QMdiSubWindow> window : windows) {
        if (window != nullptr && DocumentFormOf(*window) != nullptr)
            delete window.data();
    }
    main_.SetDocumentHost(nullptr);
}

TChildForm* TDocumentWindows::FormOf(const QMdiSubWindow& window) { return DocumentFormOf(window); }

namespace {

QRect DefaultPlace(const QMdiArea& area, QMdiSubWindow& window)
{
    // An area with no size to speak of (not shown yet) takes the screen's.
    QSize room = area.viewport()->size();
    if (room.width() < 200 || room.height() < 150) {
        const QScreen* screen = area.screen();
        room = screen != nullptr ? screen->availableSize() : QSize(800, 600);
    }
    const QSize size(room.width() * 3 / 4, room.height() * 3 / 4);
    const int step = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    // The windows opened before this one.
    const int before = std::max<int>(0, int(area.subWindowList(QMdiArea::CreationOrder).indexOf(&window)));
    const int roomX = std::max(1, room.width() - size.width());
    const int roomY = std::max(1, room.height() - size.height());
    const int offset = before * step;
    return QRect(QPoint(offset % roomX, offset % roomY), size);
}

// The place a drawing was given as it opened, kept while the drawing has
// not yet stood normal in sight.
constexpr const char* kPlaceAtOpen = "placeAtOpen";

// Once no drawing stands maximised, the drawings standing normal are seen:
// each seen for the first time and still at the place it was given as it
// opened takes its default place in the area as it is now. The area may
// have grown since (the main window shown at its size after the drawings
// of the command line opened in it). One placed otherwise meanwhile
// (tiled, cascaded) stays where it was put.
void PlaceDrawingsFirstSeenNormal(QMdiArea& area)
{
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    if (std::any_of(windows.begin(), windows.end(), [](const QMdiSubWindow* w) { return w->isMaximized(); }))
        return;
    for (QMdiSubWindow* window : windows) {
        const QVariant atOpen = window->property(kPlaceAtOpen);
        if (!atOpen.isValid() || window->isMinimized())
            continue;
        window->setProperty(kPlaceAtOpen, QVariant());
        if (window->geometry() == atOpen.toRect())
            window->setGeometry(DefaultPlace(area, *window));
    }
}

}  // namespace

QMdiSubWindow* TDocumentWindows::OpenDocumentWindow(QMdiArea& area, const AnsiString& name)
{
    auto form = std::make_unique<TDocumentForm>(*this);
    // Drawn once, when it stands at its size with its view fitted.
    auto deferred = std::make_unique<TChildForm::DeferRendering>(*form);
    TPageData& doc = *form->PageData;
    // The one look at what stands under the name on the way of an open: a
    // name without a file starts a new drawing, a folder is no drawing (and
    // no new one may be started under its name), and the readers below
    // trust the rest.
    const PathKind kind = KindOfPath(name);
    if (kind == PathKind::Folder) {
        TChildForm::ReportOpenFailure(name);
        return nullptr;
    }
    const bool isNew = kind == PathKind::None;
    if (!isNew) {
        // A file that no reader takes opens no window (the window said why):
        // an empty window in its place would invite saving nothing over it.
        TChildForm::ReadAheadSource readAhead;
        if (readAhead_ != nullptr)
            readAhead = [this, &name] { return readAhead_->Take(name); };
        if (!form->OpenDocumentFile(name, readAhead))
            return nullptr;
        form->SourcePath = name;
    } else {
        doc.FileName = ExtractFileName(name);
        doc.Folder = ExtractFilePath(name);
        doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
        doc.Page->writeLayer = 0;
        doc.RebuildThumbnails();
    }
    form->setWindowTitle(Cp932ToQString(ChangeFileExt(ExtractFileName(name), ".vp3")));
    TDocumentForm* created = form.get();
    QMdiSubWindow* window = area.addSubWindow(form.release());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Once the window and its document are gone, the heap they leave free
    // is given back within the memory policy's bound (platform/memorypolicy.h).
    ++openDocuments_;
    QObject::connect(window, &QObject::destroyed, main_.MdiArea(), [this] {
        --openDocuments_;
        GiveBackFreedMemory(openDocuments_ == 0);
    });
    window->setWindowTitle(created->windowTitle());
    // Its place when it stands normal (restored from maximised, or behind
    // another drawing maximised in front), as a desktop places a new
    // document window: three quarters of the area, cascaded a title bar
    // down and right from the ones opened before. Qt puts a
    // window back where it stood before it was maximised; without this it
    // would stand at the few pixels its contents ask for.
    const QRect place = DefaultPlace(area, *window);
    window->setGeometry(place);
    window->showMaximized();
    // The place is measured again when the drawing is first seen standing
    // normal (restored, or another in front restored or minimised). The
    // area is looked at once it has settled: as a drawing is brought in
    // front or maximised, the others change their states one by one.
    window->setProperty(kPlaceAtOpen, place);
    QObject::connect(window, &QMdiSubWindow::windowStateChanged, window, [&area] {
        QTimer::singleShot(0, &area, [&area] { PlaceDrawingsFirstSeenNormal(area); });
    });
    if (isNew) {
        // The window is held while its paper dialog is up: a close typed
        // ahead (Ctrl+N, Ctrl+W) does not take it from under the dialog.
        const THeldWindow held(created);
        created->ChooseNewDrawingsPaper();
        if (!held) {
            // Gone another way meanwhile, with the deferral it counted.
            (void)deferred.release();
            return nullptr;
        }
    }
    TGPage& page = *created->PageData->Page;
    // The caption names the sheet, the paper the window frames and the
    // paper dialog edits: a file whose window over the page says another
    // size still shows one paper.
    created->UpdatePaperCaption(page.width, page.height, page.scale);
    created->UpdateGridCaption(page.gridDx * page.scale, page.gridDy * page.scale);
    page.modified = 0;
    if (page.writeLayer < 0 || page.writeLayer >= page.GetCount())
        page.writeLayer = 0;
    created->RefreshLayerTabs();
    created->SetToolMode(SelectModeAtStart(), AnsiString());
    deferred.reset();
    // Before the main window's first picture its size may still change (a
    // window manager maximising it): the drawing is then rendered at its
    // first paint, at the size it is shown in, and not once now and again
    // after the change.
    const QWidget* top = area.window();
    if (top->isVisible() && top->windowHandle() != nullptr && !top->windowHandle()->isExposed())
        created->FitViewAndRenderAtFirstPaint();
    else
        created->FitViewAndRedraw();
    return window;
}

bool TDocumentWindows::IsDocumentWindow(const QMdiSubWindow& window) const
{
    return DocumentFormOf(window) != nullptr;
}

AnsiString TDocumentWindows::DocumentFileName(const QMdiSubWindow& window) const
{
    return DocumentFormOf(window)->PageData->FileName;
}

AnsiString TDocumentWindows::DocumentFolder(const QMdiSubWindow& window) const
{
    return DocumentFormOf(window)->PageData->Folder;
}

AnsiString TDocumentWindows::DocumentSourcePath(const QMdiSubWindow& window) const
{
    return DocumentFormOf(window)->SourcePath;
}

bool TDocumentWindows::CloseQuery(QMdiSubWindow& window)
{
    TDocumentForm* form = DocumentFormOf(window);
    if (form == nullptr)
        return true;
    if (THeldWindow::Holds(*form))
        return false;
    if (form->CloseAgreed)
        return true;
    if (form->PageData->Page->modified == 0) {
        form->SaveWindowSettings();
        return form->CloseAgreed = true;
    }
    const MessageResult answer = MessageDlg(QStringToCp932(window.windowTitle()) + Sjis(u8" を保存しますか？"),
                                            MessageKind::Information, MessageButtons::YesNoCancel);
    if (answer == MessageResult::Cancel)
        return false;
    if (answer == MessageResult::Yes) {
        const FileChooser::Request request = main_.NativeSaveRequest(window);
        AnsiString chosen;
        if (!CurrentFileChooser().ChooseSaveFile(&main_, request, chosen)) {
            form->SaveWindowSettings();
            return false;
        }
        // A save that failed keeps the drawing's window open.
        if (!SaveDocumentAs(window, chosen))
            return false;
    }
    form->SaveWindowSettings();
    return form->CloseAgreed = true;
}

void TDocumentWindows::ForgetCloseAnswer(QMdiSubWindow& window)
{
    if (TDocumentForm* form = DocumentFormOf(window))
        form->CloseAgreed = false;
}

bool TDocumentWindows::SaveDocumentAs(QMdiSubWindow& window, const AnsiString& path)
{
    TDocumentForm* form = DocumentFormOf(window);
    if (form == nullptr)
        return false;
    // Two windows under one name would each save over the other's drawing
    // without a word.
    if (HeldByAnotherWindow(main_, *this, window, path)) {
        ShowMessage(Sjis(u8"すでに開いているファイル\n[ ") + path +
                    Sjis(u8" ]\nが存在します。同名ファイルに保存することはできません。"));
        return false;
    }
    if (!form->PageData->SaveToFile(path)) {
        ShowNotSaved(path);
        return false;
    }
    form->PageData->FileName = ExtractFileName(path);
    form->PageData->Folder = ExtractFilePath(path);
    form->SourcePath = path;
    const QString caption = Cp932ToQString(ExtractFileName(path));
    form->setWindowTitle(caption);
    window.setWindowTitle(caption);
    return true;
}

// ----------------------------------------------------- the document windows' host

void TDocumentWindows::SetStatusText(TStatusPanel panel, const AnsiString& text)
{
    if (QLabel* label = main_.StatusPanel(int(panel)))
        label->setText(Cp932ToQString(text));
}

bool TDocumentWindows::InFront(const TChildForm& form)
{
    // Before any window was activated (the main window not shown yet) the
    // one writing is the one there is to name.
    const TChildForm* front = main_.ActiveForm();
    return front == nullptr || front == &form;
}

void TDocumentWindows::ShowProgressBar(bool shown) { main_.ShowProgressBar(shown); }

void TDocumentWindows::SwitchedToWindow(TChildForm*) { main_.AttributeBar().SwitchedToWindow(); }

TChildForm* TDocumentWindows::LastDeactivatedForm() { return lastDeactivated_; }

void TDocumentWindows::SetLastDeactivatedForm(TChildForm* form) { lastDeactivated_ = form; }

void TDocumentWindows::SetActionEnabled(TActionId action, bool on)
{
    if (QAction* a = main_.Action(action))
        a->setEnabled(on);
}

bool TDocumentWindows::ActionEnabled(TActionId action)
{
    QAction* a = main_.Action(action);
    return a != nullptr && a->isEnabled();
}

void TDocumentWindows::SetActionChecked(TActionId action, bool on)
{
    main_.Check(action, on);
}

bool TDocumentWindows::ActionChecked(TActionId action)
{
    QAction* a = main_.Action(action);
    return a != nullptr && a->isChecked();
}

void TDocumentWindows::SetActionCaption(TActionId action, const AnsiString& caption)
{
    if (QAction* a = main_.Action(action))
        a->setText(Cp932ToQString(caption));
}

void TDocumentWindows::SetActionHint(TActionId action, const AnsiString& hint)
{
    if (QAction* a = main_.Action(action))
        a->setStatusTip(Cp932ToQString(hint));
}

void TDocumentWindows::ExecuteAction(TActionId action)
{
    if (QAction* a = main_.Action(action))
        a->trigger();
}

void TDocumentWindows::UncheckInterruptActions() { main_.UncheckInterruptActions(false); }

// The pop-up menu of the select modes: the main window's edit actions
// (those hidden or not yet usable show as the actions are).
void TDocumentWindows::PopupContextMenu(TChildForm& form, const QPoint& at)
{
    QMenu menu(&form);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    for (const TActionId id : ContextMenuActions())
        if (QAction* action = main_.Action(id))
            menu.addAction(action);
    menu.exec(form.PaintBox()->mapToGlobal(at));
}

const TOptionValues& TDocumentWindows::OptionValues() { return main_.OptionValues(); }

// The bar keeps "配置点指定" and its five boxes in step with the base point;
// a main window made without its bar keeps the values alone.
void TDocumentWindows::ResetBasePoint(bool keep)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->ResetBasePoint(keep);
        return;
    }
    ForgetBasePoint(main_.OptionValues(), keep);
}

void TDocumentWindows::SetBasePoint(double x, double y)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->SetBasePointX(x);
        bar->SetBasePointY(y);
        return;
    }
    StoreBasePoint(main_.OptionValues(), x, y);
}

// A text picked alone shows its width, height, spacing, angle and font on
// both text strips and brings up the text-edit strip; any other figure
// brings up the coordinate strip, whose move, turn and scale then apply to
// it.
void TDocumentWindows::ShowPickedFigure(TZukei* figure)
{
    TOptionFrame* bar = main_.OptionFrame();
    if (bar == nullptr || figure == nullptr)
        return;
    if (auto* text = dynamic_cast<TMoji*>(figure)) {
        bar->ShowTextValues(text->charWidth, text->charHeight, text->spacing, text->angle, text->fontName);
        return;
    }
    bar->MoveStripToTop(bar->EditPanel);
}

void TDocumentWindows::SetTextStripValues(double width, double height, double spacing, const AnsiString& font)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->SetTextWidth(width);
        bar->SetTextHeight(height);
        bar->SetTextSpacing(spacing);
        bar->SetTextFont(font);
        return;
    }
    StoreTextStripValues(main_.OptionValues(), width, height, spacing, font);
}

void TDocumentWindows::SetTextAngleAndPitch(double angle, double pitch)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->SetTextAngle(angle);
        bar->SetTextPitch(pitch);
        return;
    }
    StoreTextAngleAndPitch(main_.OptionValues(), angle, pitch);
}

void TDocumentWindows::SetTextEditStripValues(double width, double height, double spacing, const AnsiString& font)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->SetTextEditWidth(width);
        bar->SetTextEditHeight(height);
        bar->SetTextEditSpacing(spacing);
        bar->SetTextEditFont(font);
        return;
    }
    StoreTextEditStripValues(main_.OptionValues(), width, height, spacing, font);
}

void TDocumentWindows::SetStripValue(TOptionStrip strip, TStripValue value, double number)
{
    if (TOptionFrame* bar = main_.OptionFrame())
        bar->SetStripValue(strip, value, number);
    else
        StoreStripValue(main_.OptionValues(), strip, value, number);
}

// Without its bar the main window keeps no strips: none stands first.
TTopStrip TDocumentWindows::TopStrip()
{
    TOptionFrame* bar = main_.OptionFrame();
    if (bar == nullptr)
        return TTopStrip{};
    QFrame* strip = bar->TopStrip();
    if (strip == nullptr)
        return TTopStrip{};
    return TTopStrip{bar->StripName(strip), !strip->isHidden()};
}

void TDocumentWindows::SetDimensionStrip(const TDimensionStripValues& v)
{
    TOptionFrame* bar = main_.OptionFrame();
    if (bar == nullptr) {
        TOptionValues& o = main_.OptionValues();
        o.sunpouStartEnd = v.startEnd;
        o.sunpouEndEnd = v.endEnd;
        o.sunpouTextAttr = v.numberFormat;
        o.sunpouOffset1 = v.offset1;
        o.sunpouOffset2 = v.offset2;
        o.sunpouOffset3 = v.offset3;
        o.sunpouAngle1 = v.angle1;
        o.sunpouAngle2 = v.angle2;
        StoreStripValue(o, TOptionStrip::Dimension, TStripValue::Width, v.width);
        StoreStripValue(o, TOptionStrip::Dimension, TStripValue::Height, v.height);
        StoreStripValue(o, TOptionStrip::Dimension, TStripValue::Spacing, v.spacing);
        o.sunpouFont = v.font;
        return;
    }
    bar->SetSunpouLineEnds(v.startEnd, v.endEnd);
    bar->SetSunpouTextAttr(v.numberFormat);
    bar->SetSunpouOffset1(v.offset1);
    bar->SetSunpouOffset2(v.offset2);
    bar->SetSunpouOffset3(v.offset3);
    bar->SetSunpouAngle1(v.angle1);
    bar->SetSunpouAngle2(v.angle2);
    bar->SetSunpouWidth(v.width);
    bar->SetSunpouHeight(v.height);
    bar->SetSunpouSpacing(v.spacing);
    bar->SetSunpouFont(v.font);
}

void TDocumentWindows::SetTextureOn(bool on)
{
    if (TOptionFrame* bar = main_.OptionFrame())
        bar->SetTextureOn(on);
    else
        main_.OptionValues().textureOn = on;
}

TTextStripValues TDocumentWindows::TextStripValues(bool edit)
{
    const TOptionValues& o = main_.OptionValues();
    if (edit)
        return TTextStripValues{o.textEditWidth, o.textEditHeight, o.textEditSpacing, o.textAngle, o.textEditFont};
    return TTextStripValues{o.textWidth, o.textHeight, o.textSpacing, o.textAngle, o.textFont};
}

// A size that is not above 0 is not shown: the strip keeps its own, so that
// the next text is not made without height.
void TDocumentWindows::ShowTextSize(double width, double height)
{
    if (TOptionFrame* bar = main_.OptionFrame()) {
        bar->SetTextWidth(width);
        bar->SetTextHeight(height);
        return;
    }
    TOptionValues& o = main_.OptionValues();
    StoreStripValue(o, TOptionStrip::Text, TStripValue::Width, width);
    StoreStripValue(o, TOptionStrip::Text, TStripValue::Height, height);
}

// New figures and pages take the pickers' values.
TPickerAttributes TDocumentWindows::PickerAttributes() { return main_.AttributeBar().PickerAttributes(); }

LineEndStyle TDocumentWindows::StartLineEnd() { return main_.StartLineEnd; }

LineEndStyle TDocumentWindows::EndLineEnd() { return main_.EndLineEnd; }

void TDocumentWindows::TakeAttributes(const TPageData& document, const TTakenAttributes& taken)
{
    main_.AttributeBar().TakeAttributes(document, taken);
}

double TDocumentWindows::PenWidth(int index)
{
    if (index < 0 || index >= TDPMainForm::kPenWidthCount)
        index = 1;
    return main_.PenWidths()[std::size_t(index)];
}

bool TDocumentWindows::ShowRealLineWidth() { return main_.ShowRealLineWidth; }

void TDocumentWindows::ShowPageAttributes(TChildForm* form)
{
    if (form != nullptr)
        main_.AttributeBar().ShowPageAttributes(*form);
}

// The paper dialog, centred on the main window; the mouse stays with the
// drawing while it shows.
bool TDocumentWindows::EditSheetSize(TSheetSizeValues& values)
{
    TSheetSizeDlg dialog(&main_);
    dialog.SetOriginX(values.originX);
    dialog.SetOriginY(values.originY);
    dialog.SetSheetWidth(values.width);
    dialog.SetSheetHeight(values.height);
    dialog.SetPrintableWidth(values.printableWidth);
    dialog.SetPrintableHeight(values.printableHeight);
    dialog.SetScale(values.scale);
    const auto held = [&dialog] {
        return std::array{dialog.OriginX(),       dialog.OriginY(),         dialog.SheetWidth(), dialog.SheetHeight(),
                          dialog.PrintableWidth(), dialog.PrintableHeight(), dialog.Scale()};
    };
    const auto taken = held();
    main_.RestoreCanvasInput(true);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    // A value the dialog gives back as it held it once filled is the
    // drawing's own, whole: also one its setter refused (a sheet whose
    // origin lies beyond the setter's bounds, as a file may hold it).
    const auto given = held();
    double* const fields[] = {&values.originX,       &values.originY,         &values.width, &values.height,
                              &values.printableWidth, &values.printableHeight, &values.scale};
    for (std::size_t k = 0; k < given.size(); ++k)
        if (!(given[k] == taken[k]))
            *fields[k] = given[k];
    return true;
}

bool TDocumentWindows::EditGrid(TGridValues& values)
{
    TGridDlg dialog(&main_);
    dialog.SetOriginX(values.originX);
    dialog.SetOriginY(values.originY);
    dialog.SetGridWidth(values.width);
    dialog.SetGridHeight(values.height);
    dialog.SetDivisions(values.divisions);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    values.originX = dialog.OriginX();
    values.originY = dialog.OriginY();
    values.width = dialog.GridWidth();
    values.height = dialog.GridHeight();
    values.divisions = dialog.Divisions();
    return true;
}

bool TDocumentWindows::EditLayerList(TLayerListValues& values)
{
    return RunLayerListDialog(&main_, values.thumbHeight, values.thumbWidth, values.screenCanvas, values.document,
                              main_.IniFileName());
}

bool TDocumentWindows::EditLayerProperties(TLayerPropertyValues& values)
{
    return EditLayerPropertyValues(&main_, values);
}

bool TDocumentWindows::InputText(const AnsiString* replaceWith, std::vector<AnsiString>& lines)
{
    // One dialog serves the whole run: each use starts from the text being
    // edited, or empty for a new one, never from the text typed last.
    textInput_->SetText(replaceWith != nullptr ? Cp932ToQString(*replaceWith) : QString());
    if (TOptionFrame* bar = main_.OptionFrame())
        textInput_->HouseStrip(bar->TextPanel);
    const bool accepted = textInput_->exec() == QDialog::Accepted;
    // The strip goes back to the bar, where the text tool shows it for the
    // next text.
    if (TOptionFrame* bar = main_.OptionFrame())
        bar->TakeBackStrip(bar->TextPanel);
    if (!accepted)
        return false;
    lines = textInput_->Lines();
    return true;
}

void TDocumentWindows::RunOutputDialog(const TOutputDialogValues& values)
{
    TNowPrintDlg dialog(&main_, values, main_.OptionValues());
    dialog.exec();
}

bool TDocumentWindows::EditBlockProperties(TBlockPropertyValues& values)
{
    TBlockPropertyDlg dialog(&main_, values);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

namespace {

// The program's own: TRefForm, run through RunDialog over the main window,
// its picture buttons working on the window's drawing.
class TOwnFormatDialog : public TFormatDialog {
public:
    bool Run(QWidget* parent, TChildForm& form, TFormatValues& values) override
    {
        auto* main = qobject_cast<TDPMainForm*>(parent);
        if (main == nullptr)
            return RunFormatDialog(parent, values, nullptr, AnsiString());
        const std::unique_ptr<TFigureDialogHost> host = main->AttributeBar().FigureDialogHostOf(form);
        return RunFormatDialog(main, values, host.get(), main->IniFileName());
    }
};

}  // namespace

TFormatDialog& CurrentFormatDialog()
{
    static TOwnFormatDialog own;
    return CurrentSeam<TFormatDialog>(own);
}

bool TDocumentWindows::EditFigureFormat(TChildForm& form, TFormatValues& values)
{
    return CurrentFormatDialog().Run(&main_, form, values);
}

TClipboardLists* TDocumentWindows::Clipboard() { return &main_.ClipboardLists(); }

void TDocumentWindows::ClipboardFilledBy(TPageData& doc) { main_.ClipboardFilledBy(doc); }

const TSelectSetting* TDocumentWindows::SelectFilter() { return &main_.SelectSetting(); }

TSharedDataHost::TLineSymbolChoice TDocumentWindows::LineSymbolChoice()
{
    return {main_.DefFolder().SenHenFile, main_.DefFolder().SenHenIndex};
}

void TDocumentWindows::RunMacroFile(TChildForm* form, const AnsiString& file, TMacroRunKind kind)
{
    if (form != nullptr)
        main_.RunMacroOn(*form, file, kind);
}

int TDocumentWindows::RunExternalProgram(TChildForm& form, const AnsiString& commandLine)
{
    return main_.RunExternalProgram(form, commandLine);
}

AnsiString TDocumentWindows::HatchFile() { return main_.HatchFile(); }

void TDocumentWindows::SetHatchFile(const AnsiString& file)
{
    main_.SetHatchFile(file);
    // The hatch strip names it, as after a choice with its own button.
    if (TOptionFrame* bar = main_.OptionFrame(); bar != nullptr && bar->Edit_Hatch_Pattern != nullptr)
        bar->ShowHatchFile(file);
}
