/*
 * Shows a grid of cells, each previewing one numbered set read from a line-deformation data file,
 * and lets the user pick one by mouse or keyboard. The caller stores set number, folder and file
 * name through the setters before showing the dialog; showing it draws all previews once into a
 * picture, which the inner paint widget copies to the screen and overlays with edges. That widget
 * passes hovers, clicks and key releases back to the form, which moves the highlight or stores the
 * choice and closes. The menu command swaps the data file and redraws.
 */
#include "dialogs/senhenform.h"

#include "dialogs/dialogplace.h"
#include "document/pagedata.h"
#include "linesymbols/senset.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/stringlist.h"
#include "render/canvas2d.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Restoring and saving must use the same section, or the window's place is lost between runs.
constexpr const char* kSection = "senForm";

AnsiString ProgramFile()
{
    // The application path needs a living application object; without one the result is empty,
    // which FileChosen also treats as no file.
    return QCoreApplication::instance() != nullptr ? QStringToCp932(QCoreApplication::applicationFilePath())
                                                   : AnsiString();
}

// The folder part of a path, without its last separator.
AnsiString FolderOf(const AnsiString& path)
{
    AnsiString folder = ExtractFilePath(path);
    // Stops at one character so that a root survives: "/a/b/" becomes "/a/b", but "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

// The grid's own paint widget: the picture, the current set's sunken edge
// and the highlight's raised edge; the mouse and the keys handed to the form.
class TSenHenPaint : public QWidget {
public:
    explicit TSenHenPaint(TSenHenForm& form) : QWidget(&form), form_(form)
    {
        setObjectName("SenHenPaint");
        setFixedSize(TSenHenForm::kClientWidth, TSenHenForm::kClientHeight);
        // Without tracking, Qt sends move events only while a button is held, and the highlight
        // would not follow the mouse.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, form_.picture_);
        // Edges that stand out from the face whatever the style's shades.
        QPalette pal = palette();
        pal.setColor(QPalette::Light, Qt::white);
        pal.setColor(QPalette::Dark, QColor(64, 64, 64));
        if (form_.SetNo >= 1 && form_.SetNo <= TSenHenForm::kCells)
            qDrawShadeRect(&p, TSenHenForm::CellRect(form_.SetNo - 1).adjusted(-3, -3, 3, 3), pal, true, 2);
        // Drawn last, so the raised edge lies over the sunken one when both are on the same cell.
        qDrawShadeRect(&p, TSenHenForm::CellRect(form_.Highlight).adjusted(-4, -4, 4, 4), pal, false, 2);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // Between cells nothing matches and the highlight stays on the last cell hovered.
        for (int i = 0; i < TSenHenForm::kCells; ++i)
            if (TSenHenForm::CellRect(i).contains(at)) {
                form_.CellHovered(i);
                break;
            }
    }
    void mousePressEvent(QMouseEvent*) override
    {
        // A press here: the release that follows is the user's own.
        form_.IgnoreNextUp = false;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        int hit = -1;
        // The clickable area reaches 4 pixels beyond the cell, as far as the highlight's edge,
        // while hovering counts only inside the cell. The first match ends the search; -1 goes on
        // when nothing was hit.
        for (int i = 0; i < TSenHenForm::kCells && hit < 0; ++i)
            if (TSenHenForm::CellRect(i).adjusted(-4, -4, 4, 4).contains(at))
                hit = i;
        form_.CellReleased(hit);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Every key acts on its release; the press is kept from the
        // dialog, which would close on Enter and Esc.
        if (!event->isAutoRepeat())
            form_.IgnoreNextUp = false;
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        // Holding a key yields repeated releases. Only arrows act on them, so the highlight runs
        // on while Enter, Esc and other keys act once, on the real release.
        if (!event->isAutoRepeat() || event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
            event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            form_.KeyReleased(event->key());
        event->accept();
    }

private:
    TSenHenForm& form_;
};

TSenHenForm::TSenHenForm(QWidget* owner, const AnsiString& iniFileName)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programFile_(ProgramFile()),
      iniFileName_(iniFileName)
{
    setObjectName("SenHenForm");
    setWindowTitle(Q("線変形"));
    QFont f = font();
    f.setFamily(Q("ＭＳ Ｐゴシック"));
    setFont(f);
    Folder = FolderOf(programFile_);
    // The program's own path stands for "no data file chosen"; FileChosen compares against it.
    FileName = programFile_;

    menu_ = new QMenuBar(this);
    menu_->setObjectName("MainMenu1");
    menu_->setNativeMenuBar(false);
    c1_ = menu_->addAction(Q("データ変更(&C)"));
    c1_->setObjectName("C1");
    connect(c1_, &QAction::triggered, this, [this] { C1Click(); });
    paint_ = new TSenHenPaint(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu_);
    layout->addWidget(paint_);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    picture_ = QImage(kClientWidth, kClientHeight, QImage::Format_RGB32);
    picture_.fill(palette().color(QPalette::Button));
    if (!iniFileName_.empty()) {
        // Only the place is taken: the window keeps its own size.
        RestoreDialogPlace(*this, iniFileName_, kSection, sizeHint());
    }
}

TSenHenForm::~TSenHenForm() = default;

QWidget* TSenHenForm::PaintWidget() const { return paint_; }

QRect TSenHenForm::CellRect(int index)
{
    const int row = index / kColumns;
    const int column = index % kColumns;
    return QRect(kMargin + kPitch * column, kMargin + kPitch * row, kCellSide, kCellSide);
}

// A number outside 1..kCells becomes 1, so that SetNo - 1 is a valid cell index in Activate.
void TSenHenForm::SetSetNumber(int n) { SetNo = n < 1 || n > kCells ? 1 : n; }

void TSenHenForm::SetFolder(const AnsiString& path)
{
    Folder = !path.empty() && DirectoryExists(path) ? path : FolderOf(programFile_);
}

void TSenHenForm::SetFileName(const AnsiString& path)
{
    // An empty or missing path falls back to the program file, which leaves the grid's cells
    // blank.
    FileName = !path.empty() && FileExists(path) ? path : programFile_;
}

bool TSenHenForm::FileChosen() const { return !FileName.empty() && FileName != programFile_; }

void TSenHenForm::ShowCaption() { setWindowTitle(Q("線変更-[") + Cp932ToQString(FileName) + Q("]")); }

// Rebuilds the whole picture from FileName. The file is loaded once and its lines serve all cells;
// a cell whose set gives nothing to draw keeps just its frame.
void TSenHenForm::PaintPreviews()
{
    const QColor face = palette().color(QPalette::Button);
    picture_.fill(face);
    QPainter p(&picture_);
    TStringList lines;
    // No file chosen: nothing is read (the program file holds no set).
    const bool read = FileChosen() && lines.LoadFromFile(FileName) && lines.Count() > 0;
    for (int i = 0; i < kCells; ++i) {
        const QRect cell = CellRect(i);
        p.setPen(QColor(128, 128, 128));
        p.setBrush(face);
        // An outline drawn with a one-pixel pen extends one pixel past the rectangle's width and
        // height, so it is shrunk to stay inside the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        if (!read)
            continue;
        // A fresh document for each cell keeps one set's figures out of the next preview. It is
        // declared before the canvas, which uses its palette and so must be destroyed first.
        TPageData doc;
        // The sample needs a layer to be drawn on; it is created and made the write layer before
        // the set is built.
        if (doc.CreateLayer(0, Sjis(u8"レイヤ０"), true, true, true, true, false, 1.0) == nullptr)
            continue;
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        // Sets are numbered from 1, cells from 0: cell 0 shows set 1.
        TASenData set(&doc, lines, i + 1);
        if (set.DrawSample(1.0, 1.0) == 0)
            continue;
        TDCanvas2d canvas(kCellSide, kCellSide, doc.Palette.get());
        canvas.SetViewport(0, 0, kCellSide, kCellSide);
        // Maps -14..14 in both directions onto the square cell, which puts the origin at its
        // centre.
        canvas.SetWindow(-14.0, -14.0, 14.0, 14.0);
        canvas.ShowPaper = false;
        canvas.ShowGrid = false;
        canvas.ShowPageFrame = false;
        canvas.BackgroundColor = static_cast<TColor>(doc.Page->pageColor);
        std::copy(std::begin(doc.Page->fonts), std::end(doc.Page->fonts), canvas.Fonts);
        canvas.Clear();
        doc.DrawLayers(&canvas, false);
        p.drawImage(cell.topLeft(), canvas.Bitmap->Image());
        // The frame stays visible around the preview.
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

// Starts the highlight on the current set and redraws everything, so values set before showing
// take effect here.
void TSenHenForm::Activate()
{
    Highlight = SetNo - 1;
    ShowCaption();
    PaintPreviews();
    paint_->update();
}

void TSenHenForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Activate();
    // The keys are handled by the paint widget, so it must hold the focus.
    paint_->setFocus();
}

void TSenHenForm::CellHovered(int index)
{
    if (index == Highlight)
        return;
    Highlight = index;
    paint_->update();
}

void TSenHenForm::CellReleased(int index)
{
    const bool ignore = IgnoreNextUp;
    // Cleared before any return: the flag swallows one release at most, even one that misses the
    // cells.
    IgnoreNextUp = false;
    if (ignore || index < 0)
        return;
    Highlight = index;
    // SetNo is stored before accept, so the caller finds the choice once the dialog ends; leaving
    // with Esc keeps the old number.
    SetNo = index + 1;
    accept();
}

void TSenHenForm::KeyReleased(int key)
{
    const bool ignore = IgnoreNextUp;
    IgnoreNextUp = false;
    const int row = Highlight / kColumns;
    const int column = Highlight % kColumns;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The ignore flag holds back only Enter and Esc, the keys that close the dialog; arrows
        // act regardless.
        if (!ignore) {
            SetNo = Highlight + 1;
            accept();
        }
        return;
    case Qt::Key_Escape:
        if (!ignore)
            reject();
        return;
    // Adding kCells before the remainder avoids a negative index: from cell 0 the result is kCells
    // - 1, the last cell. Left and Right run on across row ends.
    case Qt::Key_Left: Highlight = (Highlight + kCells - 1) % kCells; break;
    case Qt::Key_Right: Highlight = (Highlight + 1) % kCells; break;
    // Up and Down keep the column and wrap: from row 0, (0 + kRows - 1) % kRows is the last row.
    case Qt::Key_Up: Highlight = ((row + kRows - 1) % kRows) * kColumns + column; break;
    case Qt::Key_Down: Highlight = ((row + 1) % kRows) * kColumns + column; break;
    default: return;
    }
    paint_->update();
}

void TSenHenForm::C1Click()
{
    // The release of the key or button that closes the file dialog must
    // not choose a set here.
    IgnoreNextUp = true;
    FileChooser::Request request;
    request.folder = Folder;
    request.fileName = FileName;
    request.defaultExt = ".dat";
    request.filter = Sjis(u8"線変形ファイル形式 (*.DAT)|*.DAT");
    AnsiString chosen;
    // Cancelling keeps folder, file and previews, but the ignore flag stays set until the next
    // press or release in the grid.
    if (!CurrentFileChooser().ChooseOpenFile(this, request, chosen) || chosen.empty())
        return;
    // Takes effect at once; closing the dialog with Esc later does not bring the former file back.
    Folder = FolderOf(chosen);
    FileName = chosen;
    ShowCaption();
    PaintPreviews();
    paint_->update();
}

void TSenHenForm::SavePlace()
{
    // Closing by the title bar passes through closeEvent and then done, so the flag makes the
    // first call the only one that saves. Without a settings file nothing is stored.
    if (placeSaved_ || iniFileName_.empty())
        return;
    placeSaved_ = true;
    SaveDialogPlace(*this, iniFileName_, kSection);
}

void TSenHenForm::closeEvent(QCloseEvent* event)
{
    SavePlace();
    QDialog::closeEvent(event);
}

void TSenHenForm::done(int result)
{
    // Saved before the base class hides the window, while its place on screen is still current.
    SavePlace();
    QDialog::done(result);
}
