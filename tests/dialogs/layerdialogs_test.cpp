// The layer list and layer property dialogs, driven as a user drives them:
// clicks on the grid's cells, the property dialog typed into through the
// scripted dialog runner, and the document's layers read back.

#include "dialogs/layerlistdlg.h"
#include "dialogs/layerpropertydlg.h"

#include "document/pagedata.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/recordwriter.h"
#include "platform/scripteddialogs.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "tests/common/document_text.h"
#include "tests/common/saved_places.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// The warning a refused scale must bring up. It is written here as UTF-8 and goes through Sjis
// before it is compared with what the prompter received.
const char* const kBadRatio = "倍率が不正です。縮尺を元の数値に戻します";

// A document of n layers "L0".."Ln-1", layer i holding the line
// (10 + i, 10)-(100, 50 + i); the write layer given.
std::unique_ptr<TPageData> Drawing(int n, int write)
{
    auto doc = std::make_unique<TPageData>();
    for (int i = 0; i < n; ++i) {
        // The scale starts at 1.0, so a new scale of 100 multiplies the coordinates by 1/100. The
        // shift by i lets the tests tell the lines of different layers apart.
        TGLayar* layer = doc->CreateLayer(i, "L" + std::to_string(i), true, true, true, true, true, 1.0);
        layer->AddChild(new TSen(10.0 + i, 10.0, 100.0, 50.0 + i));
        // Comes after AddChild, so that the bounds are worked out with the line already in the
        // layer.
        layer->UpdateBounds(doc->Reference.get());
    }
    doc->Page->writeLayer = write;
    return doc;
}

// A click on a check box's square.
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Relies on Drawing having made the line the layer's first child. A first child of another type
// would give null, which the tests don't check for.
TSen* LineOf(TPageData& doc, int layer) { return dynamic_cast<TSen*>(doc.Layers[std::size_t(layer)]->GetChild(0)); }

// A layer's three switches as ints, so that one EXPECT_EQ compares them together. The order here
// is show, search, edit, while TLayerPropertyValues takes show, edit, search; keep the two apart
// when writing initialisers.
struct Flags {
    int show, search, edit;
    bool operator==(const Flags&) const = default;
};
Flags FlagsOf(const TGLayar& l) { return Flags{l.show, l.search, l.edit}; }

class LayerListTest : public ::testing::Test {
protected:
    // Pictures are rendered once before the dialog is shown, so PicturesDrawn starts at the number
    // of layers and anything above that is a redraw. 50.0 is the height of a picture and 70.0 its
    // width.
    void Open(int layers, int write)
    {
        doc_ = Drawing(layers, write);
        dialog_ = std::make_unique<TRefLayerDlg>(nullptr, 50.0, 70.0, nullptr, doc_.get(), IniName());
        dialog_->RenderLayerThumbnails();
        dialog_->show();
    }
    // The settings file lies in the fixture's temporary directory, so what a dialog saves goes
    // away with the test and doesn't reach the next one.
    AnsiString IniName() const { return FromFileSystemPath(dir_.path().toStdString()) + "/kuvo.ini"; }
    void ClickCell(int layer, Qt::MouseButton button)
    {
        // Layers fill the grid row by row. With eight columns, layer 9 is at column 9 % 8 = 1 and
        // row 9 / 8 = 1. A number past the last layer still gives a cell, which the right click
        // test uses.
        const QRect cell = dialog_->CellRect(layer % TRefLayerDlg::kColumns, layer / TRefLayerDlg::kColumns);
        QTest::mouseClick(dialog_->Grid(), button, {}, cell.center());
    }
    // A left click on the layer's cell, the property dialog answered by
    // what the step does in it.
    void EditProperties(int layer, ScriptedDialogRunner::Step step)
    {
        // The step has to be queued before the click: the click opens the property dialog, and the
        // runner answers it before the click returns.
        runner_.Add(std::move(step));
        ClickCell(layer, Qt::LeftButton);
        // Fails when the click opened no dialog, in which case the checks inside the step would
        // never have run.
        EXPECT_TRUE(runner_.AllStepsUsed());
    }
    static void TypeScale(QDialog& d, const QString& text)
    {
        auto& p = static_cast<TLayerPropertyDlg&>(d);
        // Selecting everything first makes the typed keys replace the old scale instead of adding
        // to it. An empty text types no key, so the old scale would stay.
        p.Edit_Scale->lineEdit()->selectAll();
        QTest::keyClicks(p.Edit_Scale->lineEdit(), text);
    }
    static void PressOk(QDialog& d) { QTest::mouseClick(static_cast<TLayerPropertyDlg&>(d).OKBtn, Qt::LeftButton); }

    // Members are destroyed from the last to the first: the dialog goes before the document it was
    // given, each scoped installer before the object it installs, and the directory with the
    // settings file goes last.
    QTemporaryDir dir_;
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    ScriptedDialogRunner runner_;
    ScopedDialogRunner installedRunner_{runner_};
    std::unique_ptr<TPageData> doc_;
    std::unique_ptr<TRefLayerDlg> dialog_;
};

TEST_F(LayerListTest, SeventeenLayersFillThreeRowsAndTheWriteLayersCellIsSelected)
{
    // Seventeen is two full rows of eight and one layer more, which forces a third row. Layer 9 is
    // the second cell of the second row, hence the selected cell (1, 1).
    Open(17, 9);
    EXPECT_EQ(dialog_->RowCount(), 3);
    EXPECT_EQ(dialog_->SelectedCell(), QPoint(1, 1));
    EXPECT_EQ(Utf8(dialog_->windowTitle()), "レイヤ一覧 ");
    EXPECT_EQ(dialog_->CellWidth(), 70);
    EXPECT_EQ(dialog_->ThumbHeight(), 50);
    // A row is 50 + 20 + 1 = 71 pixels high, of which the picture takes 50, so three rows make
    // 213.
    EXPECT_EQ(dialog_->Grid()->height(), 3 * (50 + 20 + 1));
    EXPECT_EQ(dialog_->PicturesDrawn(), 17);
}

TEST_F(LayerListTest, ARightClickMakesTheWriteLayerShownSearchableAndEditableWithoutDrawingAgain)
{
    Open(10, 0);
    // All three switches start off, so the click has to turn on each of them for the check to
    // pass.
    doc_->Layers[3]->show = doc_->Layers[3]->search = doc_->Layers[3]->edit = 0;
    ClickCell(3, Qt::RightButton);
    EXPECT_EQ(doc_->Page->writeLayer, 3);
    EXPECT_EQ(FlagsOf(*doc_->Layers[3]), (Flags{1, 1, 1}));
    EXPECT_EQ(dialog_->SelectedCell(), QPoint(3, 0));
    // Still the ten pictures of the opening: neither the changed switches nor the new write layer
    // causes a redraw.
    EXPECT_EQ(dialog_->PicturesDrawn(), 10);
    // A cell beyond the layers does nothing.
    ClickCell(12, Qt::RightButton);
    // Cell 12 is inside the grid, at column 4 of the second row, but the ten layers end at column
    // 1 of that row.
    EXPECT_EQ(doc_->Page->writeLayer, 3);
    // The right clicks opened no dialog; the property dialog belongs to the left button.
    EXPECT_EQ(runner_.Titles().size(), 0u);
}

TEST_F(LayerListTest, ToggleAllCyclesTheOtherLayersThroughThreeStatesFromTheOpening)
{
    Open(4, 2);
    EXPECT_EQ(dialog_->ToggleCounter(), 0);
    // One entry per press, as show, search, edit: first shown and searchable but locked, then all
    // on, then all off, and the fourth press starts the cycle again. Layer 2, the write layer,
    // must stay fully on throughout.
    const Flags expected[] = {{1, 1, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}};
    for (const Flags& want : expected) {
        QTest::mouseClick(dialog_->Button1, Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(FlagsOf(*doc_->Layers[std::size_t(i)]), (i == 2 ? Flags{1, 1, 1} : want)) << i;
    }
    EXPECT_EQ(doc_->Page->writeLayer, 2);
    EXPECT_EQ(dialog_->PicturesDrawn(), 4);
}

// The picture of a layer holds its figures whatever its switches, and a
// kept picture is the one drawing it again would give.
TEST_F(LayerListTest, AHiddenLayersFiguresShowInItsPicture)
{
    // Set up by hand and not through Open, because the switches must be changed before the
    // pictures are rendered.
    doc_ = Drawing(3, 0);
    doc_->Layers[1]->show = doc_->Layers[1]->search = doc_->Layers[1]->edit = 0;
    doc_->Layers[2]->edit = 0;
    // A layer without figures gives the blank picture that the others are compared with.
    doc_->CreateLayer(3, "empty", true, true, true, true, true, 1.0);
    TRefLayerDlg dialog(nullptr, 50.0, 70.0, nullptr, doc_.get(), IniName());
    dialog.RenderLayerThumbnails();
    const QImage empty = dialog.Thumbnail(3);
    ASSERT_EQ(empty.size(), QSize(70, 50));
    // The blank picture must have one colour throughout. Otherwise a picture that differs from it
    // would not prove that a figure was drawn.
    const QRgb paper = empty.pixel(0, 0);
    for (int y = 0; y < empty.height(); ++y)
        for (int x = 0; x < empty.width(); ++x)
            ASSERT_EQ(empty.pixel(x, y), paper);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_NE(dialog.Thumbnail(layer), empty) << layer;
    // Rendering draws the layers as if they were open, yet must leave the document's own switches
    // as they were.
    EXPECT_EQ(FlagsOf(*doc_->Layers[1]), (Flags{0, 0, 0}));
    EXPECT_EQ(FlagsOf(*doc_->Layers[2]), (Flags{1, 1, 0}));
    // Drawn as open layers: the locked one is not greyed, the hidden one
    // shows; each holds the same line but for a shift of a millimetre.
    const auto colours = [](const QImage& image) {
        std::set<QRgb> set;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                set.insert(image.pixel(x, y));
        return set;
    };
    EXPECT_EQ(colours(dialog.Thumbnail(2)), colours(dialog.Thumbnail(0)));
    EXPECT_EQ(colours(dialog.Thumbnail(1)), colours(dialog.Thumbnail(0)));
}

TEST_F(LayerListTest, TheWriteLayersCellHasATwoPixelFrameInTheActiveCaptionsColour)
{
    Open(3, 1);
    const QImage grid = dialog_->Grid()->grab().toImage();
    const TColor c = ColorToRGB(clActiveCaption);
    // The system colour is first resolved to red, green and blue and then packed as QRgb, the form
    // in which QImage returns its pixels.
    const QRgb frame = qRgb(ColorRed(c), ColorGreen(c), ColorBlue(c));
    for (int layer = 0; layer < 3; ++layer) {
        const QRect cell = dialog_->CellRect(layer, 0);
        const int midY = cell.center().y();
        const int midX = cell.center().x();
        const bool framed = layer == 1;
        // The first and second pixels inside the left, right and bottom edges, taken at the middle
        // of each side. The comparison works both ways: the write layer's cell must have the
        // colour there and the other two cells must not.
        for (const QPoint p : {QPoint(cell.left() + 1, midY), QPoint(cell.left() + 2, midY),
                               QPoint(cell.right() - 1, midY), QPoint(cell.right() - 2, midY),
                               QPoint(midX, cell.bottom() - 1), QPoint(midX, cell.bottom() - 2)})
            EXPECT_EQ(grid.pixel(p) == frame, framed) << layer << " at " << p.x() << "," << p.y();
        // The third pixel in is no longer frame, which limits the width to two.
        EXPECT_NE(grid.pixel(cell.left() + 3, midY), frame) << layer;
    }
}

TEST_F(LayerListTest, ANewScaleRescalesTheLayersFiguresAboutTheOriginAndRedrawsOnlyItsPicture)
{
    Open(3, 0);
    EditProperties(1, [](QDialog& d) {
        TypeScale(d, QStringLiteral("100"));
        PressOk(d);
    });
    TSen* line = LineOf(*doc_, 1);
    // Coordinates are multiplied by the old scale over the new, here 1/100: (11, 10) becomes
    // (0.11, 0.1) and (100, 51) becomes (1, 0.51).
    EXPECT_DOUBLE_EQ(line->ends[0].x, 0.11);
    EXPECT_DOUBLE_EQ(line->ends[0].y, 0.1);
    EXPECT_DOUBLE_EQ(line->ends[1].x, 1.0);
    EXPECT_DOUBLE_EQ(line->ends[1].y, 0.51);
    EXPECT_EQ(doc_->Layers[1]->scale, 100.0);
    EXPECT_EQ(LineOf(*doc_, 0)->ends[1].x, 100.0);
    EXPECT_TRUE(prompter_.Texts().empty());
    // Three pictures from the opening and one for the rescaled layer.
    EXPECT_EQ(dialog_->PicturesDrawn(), 4);
    // The pictures kept are those that drawing every layer again gives.
    TRefLayerDlg fresh(nullptr, 50.0, 70.0, nullptr, doc_.get(), IniName());
    fresh.RenderLayerThumbnails();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dialog_->Thumbnail(i), fresh.Thumbnail(i)) << i;
    // The rescaling must not leave the line marked as selected.
    EXPECT_FALSE(line->selected);
}

// An undo snapshot taken before the dialog opened keeps the figures a new
// scale moves as they were; the document keeps its own figure.
TEST_F(LayerListTest, ANewScaleLeavesTheFiguresAnUndoSnapshotSharesAsTheyWere)
{
    Open(2, 0);
    const auto textOf = [](const TPageData& doc) { return DocumentTextWithoutTime(doc); };
    // The copy shares its figures with the document, so moving a figure in place without
    // separating the two first would change the snapshot as well.
    const std::unique_ptr<TPageData> snapshot = doc_->SharingCopy();
    const std::string before = textOf(*snapshot);
    // The pointer is kept to check identity later: the document must go on with the same object,
    // so it is the snapshot that has to end up with a separate figure.
    TSen* line = LineOf(*doc_, 1);
    EditProperties(1, [](QDialog& d) {
        TypeScale(d, QStringLiteral("100"));
        PressOk(d);
    });
    EXPECT_EQ(LineOf(*doc_, 1), line);
    EXPECT_DOUBLE_EQ(line->ends[1].x, 1.0);
    // The whole snapshot is compared as text, so a change anywhere in it shows, not just one in
    // the line.
    EXPECT_EQ(textOf(*snapshot), before);
    EXPECT_EQ(LineOf(*snapshot, 1)->ends[1].x, 100.0);
}

TEST_F(LayerListTest, AScaleGivingARatioOutOfBoundsIsRefusedAndNothingMoves)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ratio is the old scale over the new one. Going from 1 to 1001 gives 1/1001, from 0 to
    // 100 gives 0, from -1 to 100 gives -0.01 and from 1e308 to 100 gives 1e306, and all are
    // refused. So are a NaN as the old scale and a text that is no number.
    const struct {
        double old;
        const char* typed;
    } cases[] = {{1, "1001"}, {1, "-5"},  {1, "1/2000"}, {0, "100"}, {-1, "100"}, {1e308, "100"}, {nan, "100"},
                 {1, "abc"},  {1, "0"},   {1, "1e999"},  {1, ""},    {0, "abc"},  {nan, "NaN"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Assigned in place, because the scoped installer was given this very object. The reset
        // drops the message of the round before, so that exactly one is expected below.
        prompter_ = ScriptedPrompter();
        Open(2, 0);
        doc_->Layers[1]->scale = c.old;
        const QString typed = QString::fromUtf8(c.typed);
        EditProperties(1, [typed](QDialog& d) {
            TypeScale(d, typed);
            // Typing an empty text presses no key, so the selected old scale has to be deleted
            // with a key of its own.
            if (typed.isEmpty())
                QTest::keyClick(static_cast<TLayerPropertyDlg&>(d).Edit_Scale->lineEdit(), Qt::Key_Backspace);
            static_cast<TLayerPropertyDlg&>(d).Edit_Name->setText(QStringLiteral("renamed"));
            PressOk(d);
        });
        EXPECT_EQ(prompter_.Texts(), std::vector<AnsiString>{Sjis(kBadRatio)});
        const double now = doc_->Layers[1]->scale;
        // NaN is unequal even to itself, so an old scale of NaN needs the second test to count as
        // unchanged.
        EXPECT_TRUE(now == c.old || (std::isnan(now) && std::isnan(c.old)));
        EXPECT_EQ(LineOf(*doc_, 1)->ends[0].x, 11.0);
        EXPECT_EQ(LineOf(*doc_, 1)->ends[1].y, 51.0);
        EXPECT_EQ(doc_->Layers[1]->layerName, "renamed");  // the rest still applies
        // No picture is drawn again after a refusal, even though the name did change.
        EXPECT_EQ(dialog_->PicturesDrawn(), 2);
    }
}

TEST_F(LayerListTest, AHiddenOrLockedLayersFiguresFollowItsNewScaleToo)
{
    // The first state is hidden, with search and edit off too; the second is shown and searchable
    // but locked.
    const Flags states[] = {{0, 0, 0}, {1, 1, 0}};
    for (const Flags& s : states) {
        Open(2, 0);
        TGLayar& layer = *doc_->Layers[1];
        layer.show = std::uint8_t(s.show), layer.search = std::uint8_t(s.search), layer.edit = std::uint8_t(s.edit);
        EditProperties(1, [](QDialog& d) {
            TypeScale(d, QStringLiteral("2"));
            PressOk(d);
        });
        EXPECT_EQ(layer.scale, 2.0);
        // The ratio is 1/2, so the end at 100 moves to 50.
        EXPECT_EQ(LineOf(*doc_, 1)->ends[1].x, 50.0) << s.show << s.edit;
        EXPECT_EQ(FlagsOf(layer), s);
    }
}

TEST_F(LayerListTest, UntickingShowLeavesTheLayerNeitherEditableNorSearchableButTheWriteLayerKeepsAll)
{
    Open(3, 0);
    EditProperties(1, [](QDialog& d) {
        auto& p = static_cast<TLayerPropertyDlg&>(d);
        // Show starts ticked, so this click unticks it. The other two boxes must be cleared and
        // locked at once, before OK is pressed.
        Tick(p.CheckBox_Show);
        EXPECT_FALSE(p.CheckBox_Edit->isChecked());
        EXPECT_FALSE(p.CheckBox_Search->isChecked());
        EXPECT_FALSE(p.CheckBox_Edit->isEnabled());
        EXPECT_FALSE(p.CheckBox_Search->isEnabled());
        PressOk(d);
    });
    EXPECT_EQ(FlagsOf(*doc_->Layers[1]), (Flags{0, 0, 0}));

    // Layer 0 is the write layer: its three switches are shown ticked and locked, so OK can only
    // give them back as they were.
    EditProperties(0, [](QDialog& d) {
        auto& p = static_cast<TLayerPropertyDlg&>(d);
        for (QCheckBox* box : {p.CheckBox_Show, p.CheckBox_Edit, p.CheckBox_Search}) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_FALSE(box->isEnabled());
        }
        PressOk(d);
    });
    EXPECT_EQ(FlagsOf(*doc_->Layers[0]), (Flags{1, 1, 1}));
}

TEST_F(LayerListTest, CancelInThePropertyDialogChangesNothing)
{
    Open(2, 0);
    EditProperties(1, [](QDialog& d) {
        auto& p = static_cast<TLayerPropertyDlg&>(d);
        // Scale, name and a switch are all changed before Cancel, so that a change applied early
        // to any of them would show below.
        TypeScale(d, QStringLiteral("10"));
        p.Edit_Name->setText(QStringLiteral("x"));
        Tick(p.CheckBox_Show);
        QTest::mouseClick(p.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(doc_->Layers[1]->layerName, "L1");
    EXPECT_EQ(doc_->Layers[1]->scale, 1.0);
    EXPECT_EQ(FlagsOf(*doc_->Layers[1]), (Flags{1, 1, 1}));
    EXPECT_EQ(LineOf(*doc_, 1)->ends[1].x, 100.0);
    // The step itself closed the dialog, so the runner had none left to close.
    EXPECT_EQ(runner_.LeftOpen(), 0);
}

// Every way out closes the dialog, a scale that is no number too: OK
// gives it back as no number, for its opener to refuse.
TEST(LayerPropertyDlgTest, EveryWayOutClosesAndAScaleThatIsNoNumberComesBackAsNone)
{
    const char* const ways[] = {"ok", "cancel", "escape", "close box"};
    for (const char* way : ways) {
        TLayerPropertyDlg d(nullptr);
        d.Fill(TLayerPropertyValues{"a", 1.0, true, true, true, false});
        d.show();
        d.Edit_Scale->lineEdit()->selectAll();
        QTest::keyClicks(d.Edit_Scale->lineEdit(), "abc");
        const std::string how = way;
        if (how == "ok")
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        else if (how == "cancel")
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(d.result(), how == "ok" ? QDialog::Accepted : QDialog::Rejected) << way;
        if (how == "ok") {
            // NaN stands for a text that is no number. The dialog is accepted with it all the
            // same, and the layer list then refuses it with a warning.
            EXPECT_TRUE(std::isnan(d.Values().scale));
        }
    }
}

TEST(LayerPropertyDlgTest, ValuesLeftAsShownComeBackExactly)
{
    // Values that could be cut or rounded on their way through a text box. When the user edits
    // nothing they must come back equal to what Fill was given, so what the box displays may not
    // simply replace them.
    const AnsiString longName(300, 'n');
    const AnsiString notCp932 = "\x81\xFF\xA0x\x80";
    const struct {
        AnsiString name;
        double scale;
    } cases[] = {{longName, 1.0 / 3.0}, {notCp932, 0.1 + 0.2}, {Sjis(u8"レイヤ"), 1e308}};
    for (const auto& c : cases) {
        TLayerPropertyDlg d(nullptr);
        d.Fill(TLayerPropertyValues{c.name, c.scale, true, false, true, false});
        d.show();
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        // Read after the dialog has closed: the values must outlast its being visible.
        const TLayerPropertyValues v = d.Values();
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.scale, c.scale);
        EXPECT_TRUE(v.show);
        EXPECT_FALSE(v.edit);
        EXPECT_TRUE(v.search);
    }
}

TEST(LayerPropertyDlgTest, EnterInABoxPressesOk)
{
    for (const bool inScale : {false, true}) {
        TLayerPropertyDlg d(nullptr);
        d.Fill(TLayerPropertyValues{"a", 1.0, true, true, true, false});
        d.show();
        QWidget* box = inScale ? static_cast<QWidget*>(d.Edit_Scale->lineEdit()) : d.Edit_Name;
        box->setFocus();
        if (inScale) {
            d.Edit_Scale->lineEdit()->selectAll();
            QTest::keyClicks(box, "25");
        }
        // The key goes to the box and not to the dialog, so this covers the way from the field to
        // OK. The typed 25 must count although the box was never left.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible()) << inScale;
        EXPECT_EQ(d.result(), QDialog::Accepted) << inScale;
        EXPECT_EQ(d.Values().scale, inScale ? 25.0 : 1.0);
    }
}

TEST(LayerPropertyDlgTest, TickingEditTicksAndLocksSearch)
{
    TLayerPropertyDlg d(nullptr);
    d.Fill(TLayerPropertyValues{"a", 1.0, true, false, false, false});
    d.show();
    EXPECT_TRUE(d.CheckBox_Search->isEnabled());
    EXPECT_FALSE(d.CheckBox_Search->isChecked());
    Tick(d.CheckBox_Edit);
    EXPECT_TRUE(d.CheckBox_Search->isChecked());
    EXPECT_FALSE(d.CheckBox_Search->isEnabled());
    // Unticking edit frees search again. Whether search then stays ticked is left open here.
    Tick(d.CheckBox_Edit);
    EXPECT_TRUE(d.CheckBox_Search->isEnabled());
}

// What the boxes of a property dialog show, switches with their locks.
std::string ShownState(const TLayerPropertyDlg& d)
{
    // Name, scale and switches are joined by bars so that one string comparison covers them. A
    // ticked and locked box adds "|xL", an unticked free one "|-".
    std::string shown = d.Edit_Name->text().toStdString() + "|" + d.Edit_Scale->currentText().toStdString();
    for (const QCheckBox* box : {d.CheckBox_Show, d.CheckBox_Edit, d.CheckBox_Search})
        shown += std::string("|") + (box->isChecked() ? "x" : "-") + (box->isEnabled() ? "" : "L");
    return shown;
}

TEST(LayerPropertyDlgTest, ADialogShownAgainOpensAsANewOne)
{
    const TLayerPropertyValues values[] = {
        {"write", 1.0, true, true, true, true},    {"hidden", 50.0, false, false, false, false},
        {"locked", 2.5, true, false, true, false}, {"free", 100.0, true, true, true, false},
        {"bare", 1.0 / 3.0, true, false, false, false},
    };
    // One dialog serves all 25 ordered pairs of the five records, including a record followed by
    // itself, while a fresh dialog is made for each pair to compare with.
    TLayerPropertyDlg kept(nullptr);
    for (const TLayerPropertyValues& before : values) {
        for (const TLayerPropertyValues& now : values) {
            SCOPED_TRACE(std::string(before.name.c_str()) + " then " + now.name.c_str());
            // The one before edited by hand and left by Cancel.
            kept.Fill(before);
            kept.show();
            kept.Edit_Name->selectAll();
            QTest::keyClicks(kept.Edit_Name, "typed");
            kept.Edit_Scale->lineEdit()->selectAll();
            QTest::keyClicks(kept.Edit_Scale->lineEdit(), "7");
            // The write layer's record locks this box, so there is nothing to click in that case.
            if (kept.CheckBox_Show->isEnabled())
                Tick(kept.CheckBox_Show);
            QTest::mouseClick(kept.CancelBtn, Qt::LeftButton);
            // Filling must wipe out the typed name, the typed scale and the clicked switch, and
            // must set the locks anew.
            kept.Fill(now);
            TLayerPropertyDlg fresh(nullptr);
            fresh.Fill(now);
            EXPECT_EQ(ShownState(kept), ShownState(fresh));
            kept.show();
            QTest::mouseClick(kept.OKBtn, Qt::LeftButton);
            EXPECT_FALSE(kept.isVisible());
            // Name and scale are checked against the record itself, the switches against a dialog
            // that was filled but never touched.
            const TLayerPropertyValues back = kept.Values(), fromFresh = fresh.Values();
            EXPECT_EQ(back.name, now.name);
            EXPECT_EQ(back.scale, now.scale);
            EXPECT_EQ(back.show, fromFresh.show);
            EXPECT_EQ(back.edit, fromFresh.edit);
            EXPECT_EQ(back.search, fromFresh.search);
        }
    }
}

TEST(LayerListDlgTest, PicturesStayWithinTheirBoundsWhateverThePaper)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With a width of 70, a huge height is cut to 280, four times the width, and zero or a
    // negative one becomes 1. NaN and infinity fall back to the width, 70, and a fraction is cut
    // off, 49.9 giving 49.
    const struct {
        double height;
        int want;
    } cases[] = {{70.0 * 100000 / 10, 280}, {0.0, 1}, {-5.0, 1}, {nan, 70}, {inf, 70}, {49.9, 49}};
    auto doc = Drawing(2, 0);
    for (const auto& c : cases) {
        TRefLayerDlg d(nullptr, c.height, 70.0, nullptr, doc.get(), AnsiString());
        d.RenderLayerThumbnails();
        EXPECT_EQ(d.ThumbHeight(), c.want) << c.height;
        EXPECT_EQ(d.Thumbnail(0).size(), QSize(70, c.want)) << c.height;
    }
    // A paper without width from a file draws nothing wrong.
    doc->Page->width = 0;
    // Dividing by 0.0 gives infinity, so the height falls back to the width as in the table above.
    TRefLayerDlg d(nullptr, 70.0 * 297 / 0.0, 70.0, nullptr, doc.get(), AnsiString());
    d.RenderLayerThumbnails();
    EXPECT_EQ(d.ThumbHeight(), 70);
}

TEST(LayerListDlgTest, APlaceFromTheSettingsOpensOnTheScreenAndIsWrittenBack)
{
    QTemporaryDir dir;
    const AnsiString ini = FromFileSystemPath(dir.path().toStdString()) + "/kuvo.ini";
    auto doc = Drawing(2, 0);
    for (const TSavedPlace& place : SavedPlaces()) {
        // The place must be in the file before the dialog is built, since the dialog is handed the
        // file's name when constructed.
        WriteSavedPlace(ini, "LayerDlg", place.saved);
        TRefLayerDlg d(nullptr, 50.0, 70.0, nullptr, doc.get(), ini);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ExpectOpenedWhole(d, place, QSize(586, 185));
        // The dialog object is still alive when the file is read below, so the place has to be
        // written on closing and not on destruction.
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        TMemIniFile file(ini);
        // A missing key would read as -1, which no width can equal.
        EXPECT_EQ(file.ReadInteger("LayerDlg", "Width", -1), d.width()) << place.what;
        EXPECT_EQ(file.ReadInteger("LayerDlg", "Left", -1), d.x()) << place.what;
    }
}

}  // namespace
