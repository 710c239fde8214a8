/*
 * Runs a modal picker over a grid of figure definitions, working on a private copy of the opener's
 * document. Clicking a cell picks an index; the add, replace and delete buttons change the copy's
 * library and then rebuild the thumbnails and the grid from it. Both file formats pass through one
 * step, which reads a file into a single group, measures the drawing it would lead to, and either
 * places the group or undoes what the read brought in. The copy reaches the opener only when the
 * user chooses and the library was changed; otherwise it dies with the dialog.
 */
#include "dialogs/zukeidlg.h"

#include "dialogs/dialogplace.h"
#include "dialogs/filebrowser.h"
#include "document/containerfile.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/blockuses.h"
#include "figures/group.h"
#include "figures/layers.h"
#include "figures/pasterehome.h"
#include "formats/imports.h"
#include "platform/beep.h"
#include "platform/colortext.h"
#include "platform/deffolder.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/prompter.h"
#include "platform/waitcursor.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Cell sizes as the opener gives them, kept to what a thumbnail can be.
int CellSize(int size) { return std::clamp(size, 1, 512); }

// The scale of the document's write layer (1 when there is none).
double WriteLayerScaleOf(const TPageData& doc)
{
    // A missing page gives slot -1, so the range test below turns it away before Layers is
    // indexed.
    const int slot = doc.Page != nullptr ? doc.Page->writeLayer : -1;
    if (slot < 0 || slot >= TPageData::kLayerSlots || doc.Layers[std::size_t(slot)] == nullptr)
        return 1.0;
    return doc.Layers[std::size_t(slot)]->scale;
}

}  // namespace

// The index is taken over as given, without a range check, which is why the methods using Selected
// test it against FigureCount first. Thumbnails is built from CellWidth and CellHeight, so those
// two members must be initialised before it. Cell sizes are clamped on the way in: 0 becomes 1 and
// 1000 becomes 512.
TZukeiDlg::TZukeiDlg(QWidget* owner, int index, int cellHeight, int cellWidth, const TPageData& document,
                     TDefFolder* folders, const AnsiString& iniFileName)
    : QDialog(owner, Qt::Tool),
      Selected(index),
      CellWidth(CellSize(cellWidth)),
      CellHeight(CellSize(cellHeight)),
      Thumbnails(CellWidth, CellHeight),
      folders_(folders),
      iniFileName_(iniFileName)
{
    setObjectName("ZukeiDlg");
    setWindowTitle(Q("図形リスト"));
    // The copy must exist before the canvas, which is handed its palette as a plain pointer.
    Document = std::make_unique<TPageData>(document);
    ThumbCanvas = std::make_unique<TDCanvas2d>(CellWidth, CellHeight, Document->Palette.get());
    // The overlay is the canvas's own bitmap, so both are one surface.
    ThumbCanvas->OverlayCanvas = ThumbCanvas->Bitmap.get();
    ThumbCanvas->PaperRect = TDCanvas2d::SheetRect{0.0, 0.0, double(CellWidth), double(CellHeight)};
    ThumbCanvas->PageFrameRect = ThumbCanvas->PaperRect;
    ThumbCanvas->ShowPaper = false;

    // Each cell is taller than its picture by kTextLines, the room for the two text lines
    // PaintGridCell draws above it.
    grid_ = new TCellGrid(this, *this, kColumns, CellWidth, CellHeight + kTextLines, kGridLine);
    scroll_ = GridScrollArea(this, grid_);

    Label1 = new QLabel(Q(" <L>選択"), this);
    Label1->setObjectName("Label1");
    // Makes one strip button. The handler is captured by value because the connection outlives
    // this constructor's locals. Auto-default is off so that a focused strip button does not take
    // Enter away from OKBtn.
    auto button = [this](const char* name, const char* text, void (TZukeiDlg::*handler)()) {
        auto* b = new QPushButton(Q(text), this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumSize(55, 25);
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return b;
    };
    ZukeiAddButton = button("ZukeiAddButton", "追加(&A)", &TZukeiDlg::ZukeiAddButtonClick);
    ZukeiAddButton->setToolTip(Q("参照図形の挿入"));
    ZukeiAddButton->setStatusTip(Q("図形ファイルからデータを読み込む"));
    ZukeiChangeButton = button("ZukeiChangeButton", "更新(&&T)", &TZukeiDlg::ZukeiChangeButtonClick);
    ZukeiDeleteButton = button("ZukeiDeleteButton", "削除(&D)", &TZukeiDlg::ZukeiDeleteButtonClick);
    NoLabel = new QLabel(Q("選択してください"), this);
    NoLabel->setObjectName("NoLabel");
    OKBtn = new QPushButton(Q("選択(&O)"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    OKBtn->setMinimumSize(75, 25);
    CancelBtn = new QPushButton(Q("閉じる(&C)"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->setAutoDefault(false);
    CancelBtn->setMinimumSize(75, 25);
    // Closes as chosen even with nothing picked; Selected is then -1 and the opener receives that.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(kChosen); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(kClosed); });

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    panel2->setFixedHeight(43);
    auto* strip = new QHBoxLayout(panel2);
    strip->setContentsMargins(5, 0, 0, 0);
    strip->addWidget(Label1);
    strip->addWidget(ZukeiAddButton);
    strip->addWidget(ZukeiChangeButton);
    strip->addWidget(ZukeiDeleteButton);
    strip->addSpacing(12);
    strip->addWidget(NoLabel);
    strip->addStretch();
    LayOutGridDialog(*this, scroll_, panel2, strip, OKBtn, CancelBtn, QMargins(13, 0, 8, 0));
    resize(kDesignSize);

    // Needs the document copy, the canvas, the grid and NoLabel, so it comes after all of them
    // have been made.
    BuildFigureList();
    RestoreDialogPlace(*this, iniFileName_, "ZukeiDlg", kDesignSize);
}

TZukeiDlg::~TZukeiDlg() = default;

// Gives 0 when the document or its library is missing, so a test of an index against this count
// also guards the use of Reference that follows it.
int TZukeiDlg::FigureCount() const
{
    return Document != nullptr && Document->Reference != nullptr ? Document->Reference->GetCount() : 0;
}

QWidget* TZukeiDlg::Grid() const { return grid_; }

QRect TZukeiDlg::CellRect(int column, int row) const { return grid_->CellRect(column, row); }

// Redraws every thumbnail and recounts the uses; it runs at the start and after each add, replace
// or delete. It leaves Selected as it is, so a caller that moves the pick sets it first.
void TZukeiDlg::BuildFigureList()
{
    // Rebuilt whatever is picked: with none picked an addition must show
    // as well.
    Thumbnails.Clear();
    TDCanvas2d& canvas = *ThumbCanvas;
    canvas.SetViewport(0, 0, CellWidth, CellHeight);
    canvas.SetWindow(0, 0, CellWidth, CellHeight);
    // Set again on each rebuild, since reading a file can add pictures and rebuild the document's
    // thumbnails in between.
    canvas.TextureList = &Document->Thumbnails();
    canvas.ImageStore = Document->Images.get();
    canvas.OverrideColor = kNoOverrideColor;
    TGReference* library = Document->Reference.get();
    if (library != nullptr)
        library->MakeThumbnails(&canvas, library, &Thumbnails);
    // The cells show how often the drawing uses each definition, counted
    // from it: not what the window's last redraw (perhaps of a part, or of
    // a part of the sheet) or the thumbnails' drawing left.
    Document->CountBlockUses();
    NoLabel->setText(QString::number(Selected));
    // The number of figures may have changed, so the cells are laid out again before the repaint.
    grid_->Relayout();
    grid_->update();
}

// Draws one cell: number and name, use count, picture, then the frame of the picked one. The index
// runs row by row from 0; with 4 columns, row 2 column 1 is figure 9. Cells past the last figure
// stay plain white.
void TZukeiDlg::PaintGridCell(QPainter& painter, int column, int row, const QRect& rect) const
{
    painter.fillRect(rect, Qt::white);
    const int i = row * kColumns + column;
    if (i < 0 || i >= FigureCount())
        return;
    const TZukei* child = Document->Reference->GetChild(i);
    // A child that is not a group is still drawn, with an empty name and a count of 0.
    const auto* definition = dynamic_cast<const TGroup*>(child);
    const QString name = definition != nullptr ? Cp932ToQString(definition->GetRefName()) : QString();
    const int use = definition != nullptr ? definition->GetUse() : 0;
    painter.save();
    // Keeps a long name from running into the next cell.
    painter.setClipRect(rect);
    painter.setPen(Qt::black);
    const QRect line1(rect.left() + 1, rect.top() + 1, rect.width() - 1, 13);
    painter.drawText(line1, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::number(i) + QLatin1Char(' ') + name);
    const QRect line2(rect.left() + 1, rect.top() + 15, rect.width() - 1, 13);
    painter.drawText(line2, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("ref- ") + QString::number(use));
    // Only a thumbnail that was made is drawn.
    if (const DrawingSurface* picture = Thumbnails.Image(i))
        painter.drawImage(QPoint(rect.left(), rect.top() + kTextLines), picture->Image());
    if (i == Selected) {
        const TColor c = ColorToRGB(clActiveCaption);
        QPen pen(QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the outline, so the rectangle is inset by 1. For a cell
        // 100 wide starting at 0 the edges lie at 1 and 99, and the strokes cover 0 to 2 and 98 to
        // 100, inside the cell.
        painter.drawRect(QRect(rect.left() + 1, rect.top() + 1, rect.width() - 2, rect.height() - 2));
    }
    painter.restore();
}

// Any index outside the library, such as a click on an empty cell, becomes -1, which clears the
// pick and disables the two buttons that need one.
void TZukeiDlg::SelectFigure(int index)
{
    const bool valid = index >= 0 && index < FigureCount();
    Selected = valid ? index : -1;
    ZukeiChangeButton->setEnabled(valid);
    ZukeiDeleteButton->setEnabled(valid);
    NoLabel->setText(QString::number(Selected));
}

void TZukeiDlg::DrawGrid1MouseUp(int column, int row)
{
    SelectFigure(row * kColumns + column);
    grid_->update();
}

// Removes the picked definition. The renumbering uses the old index, so it comes before the
// deletion, which gives Selected a new value. Deleting number 2 of five leaves inserts of 2
// without a definition and turns 3 and 4 into 2 and 3.
void TZukeiDlg::ZukeiDeleteButtonClick()
{
    if (Selected >= 0 && Selected < FigureCount()) {
        // Inserts of the definition going refer to none, those of a later
        // one to one less, inside the other definitions and on the page
        // alike, so that none shows a definition it was not placed with.
        Document->Reference->RenumberBlockRefs(Selected, -1);
        Document->Page->RenumberBlockRefs(Selected, -1);
        // The later inserts keep the definitions they showed, under their
        // new numbers, so their boxes stand; those left without one draw
        // and pick nothing.
        Selected = Document->Reference->DeleteChildAt(Selected);
        // Makes RunFigureListDialog hand back the whole copy, not just the library, as the page's
        // inserts were renumbered too.
        libraryChanged_ = true;
        BuildFigureList();
    }
    if (FigureCount() == 0)
        ZukeiDeleteButton->setEnabled(false);
    grid_->update();
}

// Asks for a file and returns false when none was chosen. Without a folder record from the opener,
// a temporary one serves for this call alone.
bool TZukeiDlg::ChooseFigureFile(AnsiString& path)
{
    TDefFolder own;
    TDefFolder& folders = folders_ != nullptr ? *folders_ : own;
    return BrowseFigureFile(folders, this, {".jwk", ".pdz"}, {".pdz", ".jwk"}, path);
}

void TZukeiDlg::ZukeiAddButtonClick()
{
    AnsiString path;
    if (!ChooseFigureFile(path))
        return;
    if (SameFileExt(path, ".pdz"))
        AddNativeFigureFile(path);
    else
        AddJwkFigureFile(path);
    // Runs whether or not the file was accepted; the pick stays where it was.
    BuildFigureList();
}

// Swaps the picked definition for one read from a file, keeping its index, so the inserts that
// refer to it show the new figure without renumbering.
void TZukeiDlg::ZukeiChangeButtonClick()
{
    if (Selected < 0 || Selected >= FigureCount())
        return;
    AnsiString path;
    if (ChooseFigureFile(path)) {
        const bool replaced = SameFileExt(path, ".pdz") ? ReplaceFromNativeFigureFile(path, Selected)
                                                        : ReplaceFromJwkFigureFile(path, Selected);
        if (replaced) {
            // Inserts on the page and inside other definitions now draw a figure of another size,
            // so the bounds of both are worked out again. Take itself updates only the new
            // definition when it replaces one.
            Document->Page->UpdateBounds(Document->Reference.get());
            Document->Reference->UpdateBounds(Document->Reference.get());
        }
        BuildFigureList();
    }
    grid_->update();
}

// Builds one group from a native file, or returns null after a message. The null return comes
// before the document is touched. After it, pictures and definitions are added to the document
// directly, and Take removes them again if the group is refused.
std::unique_ptr<TGroup> TZukeiDlg::ReadNative(const AnsiString& path)
{
    TPageData& doc = *Document;
    // The file's pictures follow the document's: its figures' picture
    // indexes are shifted to point at them there.
    const int base = doc.Images->Count();
    TFigureFileContent content;
    if (!ReadFigureFile(path, base, content) || content.figures == nullptr) {
        ShowMessage(content.expansionRefused ? BlockExpansionRefusal(path, Sjis(u8"を読み込めませんでした。"))
                                             : Sjis(u8"参照リストはありませんでした。"));
        return nullptr;
    }
    AppendEntries(*content.images, *doc.Images);
    doc.RebuildThumbnails();
    // The definitions its inserts name come in as with a paste, those the
    // library lacks once each.
    std::optional<TRehoming> rehoming;
    if (content.blocks != nullptr)
        rehoming.emplace(doc.Reference.get(), nullptr, &content.blocks->children, nullptr);
    auto definition = std::make_unique<TGroup>();
    for (TZukei* figure : content.figures->children) {
        // The file's content goes away when this method returns, so the group gets clones and not
        // the figures themselves.
        TZukei* copy = figure->Clone();
        if (rehoming)
            rehoming->Rehome(*copy);
        definition->AddChild(copy);
    }
    definition->SelectAllVertices(true);
    return definition;
}

// Builds one group from a JWK file, scaled by the write layer. A file that does not exist gives
// null without a sound; a failed read is signalled through the beep. Unlike ReadNative, the
// figures read go into the group themselves, without cloning.
std::unique_ptr<TGroup> TZukeiDlg::ReadJwk(const AnsiString& path)
{
    if (!FileExists(path))
        return nullptr;
    const TOneBeep beep;
    TList figures;
    if (!ReadJwcForPlacement(*Document, path, WriteLayerScaleOf(*Document), figures)) {
        beep.Failed();
        return nullptr;
    }
    auto definition = std::make_unique<TGroup>();
    for (TZukei* figure : figures) {
        // Picked for placement by the reader; a definition's members are not.
        figure->SetSelected(false);
        definition->AddChild(figure);
    }
    definition->SelectAllVertices(true);
    return definition;
}

// Common path of adding (index below 0) and replacing (index of the old definition). The read is
// passed in as a function so that the counts below can be taken before it changes the document.
// Returns true only when the definition was placed.
bool TZukeiDlg::Take(const AnsiString& path, const std::function<std::unique_ptr<TGroup>()>& read, int index)
{
    TPageData& doc = *Document;
    TGReference& library = *doc.Reference;
    // What the read brings in before the definition is taken (the file's
    // definitions, its pictures) goes again when the definition is refused.
    const std::size_t definitionsBefore = library.children.size();
    const int picturesBefore = doc.Images->Count();
    std::unique_ptr<TGroup> definition = read();
    if (definition == nullptr)
        return false;
    // The drawing as it would stand with the definition: the inserts of a
    // definition replaced draw the new one, as often as they are placed.
    TList definitions = library.children;
    if (index < 0)
        definitions.push_back(definition.get());
    else
        definitions[std::size_t(index)] = definition.get();
    // The list measured is a copy of pointers made after the read, so it holds the definitions the
    // file brought while the library's own order is still unchanged.
    if (!BlockExpansionAllowed(MeasureBlockExpansion(doc.Page->children, definitions, TDefinitionsCounted::Every))) {
        std::vector<std::uint32_t> brought;
        // Definitions brought in stand at the end: with 4 before and 6 now, 4 and 5 go, and the
        // numbers of the earlier ones hold.
        for (std::size_t i = definitionsBefore; i < library.children.size(); ++i)
            brought.push_back(std::uint32_t(i));
        library.DeleteChildrenAt(brought);
        if (doc.Images->Count() > picturesBefore) {
            // Taken from the end backwards, so the indexes of the document's earlier pictures do
            // not move.
            while (doc.Images->Count() > picturesBefore)
                doc.Images->RemoveEntry(doc.Images->Count() - 1);
            doc.RebuildThumbnails();
        }
        ShowMessage(BlockExpansionRefusal(path, Sjis(u8"を読み込めませんでした。")));
        return false;
    }
    // Ownership passes to the library only from here; on the refusal above the unique_ptr still
    // frees the group.
    TGroup* placed = definition.release();
    if (index < 0) {
        library.AddChild(placed);
        placed->UpdateBounds(&library);
        library.UpdateBounds(&library);
    } else {
        // The old definition is fetched before the insertion, because afterwards the index belongs
        // to the new one.
        TZukei* old = library.GetChild(index);
        library.InsertChild(index, placed);
        library.DeleteChild(old, &library);
        placed->UpdateBounds(&library);
    }
    libraryChanged_ = true;
    return true;
}

bool TZukeiDlg::AddNativeFigureFile(const AnsiString& path)
{
    return Take(path, [&] { return ReadNative(path); }, -1);
}

bool TZukeiDlg::ReplaceFromNativeFigureFile(const AnsiString& path, int index)
{
    // The range test matters beyond bounds: Take reads a negative index as an addition, so -1
    // would append a definition instead of replacing one.
    return index >= 0 && index < FigureCount() && Take(path, [&] { return ReadNative(path); }, index);
}

bool TZukeiDlg::AddJwkFigureFile(const AnsiString& path)
{
    return Take(path, [&] { return ReadJwk(path); }, -1);
}

bool TZukeiDlg::ReplaceFromJwkFigureFile(const AnsiString& path, int index)
{
    return index >= 0 && index < FigureCount() && Take(path, [&] { return ReadJwk(path); }, index);
}

// The buttons, Escape and closing the window all end here, so the place is saved however the
// dialog is left.
void TZukeiDlg::done(int result)
{
    SaveDialogPlace(*this, iniFileName_, "ZukeiDlg");
    QDialog::done(result);
}

// Returns false and leaves index and edited untouched unless the user chose. On true, index may be
// -1, and edited is filled only when the library changed. Width comes before height here, while
// the constructor takes height first.
bool RunFigureListDialog(QWidget* owner, const TPageData& document, int& index, int cellWidth, int cellHeight,
                         TDefFolder* folders, const AnsiString& iniFileName, std::unique_ptr<TPageData>& edited)
{
    std::unique_ptr<TZukeiDlg> dialog;
    {
        // The wait cursor covers building the thumbnails and ends with this block, before the
        // dialog runs.
        const WaitCursor wait;
        dialog = std::make_unique<TZukeiDlg>(owner, index, cellHeight, cellWidth, document, folders, iniFileName);
    }
    if (RunDialog(*dialog) != TZukeiDlg::kChosen)
        return false;
    index = dialog->Selected;
    // Moving the document out leaves the dialog without one, so this is the last use made of it.
    if (dialog->LibraryChanged())
        edited = std::move(dialog->Document);
    return true;
}
