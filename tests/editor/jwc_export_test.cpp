// The selection written as a JWC drawing and read back with the JWC
// reader: the records each kind of figure gives, the layer numbers, and
// failures that leave no file.

#include "childform_fixture.h"

#include "../common/undo_bytes.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/group.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/ten.h"
#include "formats/jwcio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace childtest;

// Runs the drawing window's JWC export on figures built in memory and checks the records that come
// out. The fixture makes a window and a temporary folder; its helpers add figures to the document
// and, unless told otherwise, to the selection, because the selection is what gets exported. Tests
// then either call ExportJwc and read the file back through TJwcIO, or call AddSelectionToJwc to
// look at the records before any file exists. Records are matched by position, so the order in
// which figures are selected is part of what is checked.
struct Seg {
    double x1, y1, x2, y2;
};

class JwcExportTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    QTemporaryDir folder;
    AnsiString path;

    // A fatal assertion here makes GoogleTest skip the test body, so no test runs with an invalid
    // folder. The path is only a name at this point; the file appears with the first successful
    // export.
    void SetUp() override
    {
        ChildFormTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath("out.jwc").toStdString();
        form = MakeForm(400, 300, 1.0);
        form->SetToolMode(2, "");
    }
    TPageData& Doc() { return *form->PageData; }
    // Selecting takes two steps that must go together: the flag on the figure and the entry in the
    // document's Selection list. With select false the figure is only part of the drawing, which
    // is how a test puts an unselected group around a selected line. Without a target the figure
    // goes to the current layer.
    template <class T>
    T* Add(T* figure, bool select = true, TGroup* into = nullptr)
    {
        figure->UpdateBounds(nullptr);
        (into != nullptr ? into : Doc().CurrentLayer())->AddChild(figure);
        if (select) {
            figure->SetSelected(true);
            Doc().Selection.push_back(figure);
        }
        return figure;
    }
    TDPath* Path(std::initializer_list<const char*> rows)
    {
        auto* p = new TDPath;
        for (const char* row : rows) {
            TDPointInfo node;
            // A row that does not parse is reported with its text but does not stop the loop, so
            // the path is still built and selected.
            EXPECT_TRUE(TDPath::ParseNodeRow(row, node)) << row;
            p->AddNode(node);
        }
        return Add(p);
    }
    // The file read back; false when there is none or it does not read.
    bool ReadBack(TJwcIO& io) { return QFile::exists(QString::fromStdString(path)) && io.ReadFile(path) == 0; }
    static std::vector<Seg> Lines(TJwcIO& io)
    {
        std::vector<Seg> out;
        // TJwcIO counts its records from 1, hence the loop up to and including the count.
        for (int i = 1; i <= io.GetLineCount(); ++i) {
            const TALine& l = io.GetLine(i);
            out.push_back({l.x1, l.y1, l.x2, l.y2});
        }
        return out;
    }
    static void ExpectLines(const std::vector<Seg>& got, const std::vector<Seg>& want)
    {
        // Unequal sizes leave this helper before the loop can index past the shorter list. The
        // caller carries on, as a fatal assertion returns only from the function it stands in.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(got[i].x1, want[i].x1, 1e-3);
            EXPECT_NEAR(got[i].y1, want[i].y1, 1e-3);
            EXPECT_NEAR(got[i].x2, want[i].x2, 1e-3);
            EXPECT_NEAR(got[i].y2, want[i].y2, 1e-3);
        }
    }
};

TEST_F(JwcExportTest, EachKindGivesItsRecords)
{
    struct Row {
        const char* name;
        // The lambdas capture the fixture, not a window, so each one adds its figures to the form
        // that is current when it is called.
        std::function<void()> select;
        std::vector<Seg> lines;
        int arcs, texts, points;
    };
    // The curve's expected ends are its points at t = 1/3 and 2/3. With control points (0,0),
    // (0,10), (10,10), (10,0), t = 1/3 gives x = 60/27 + 10/27 = 70/27 and y = 120/27 + 60/27 =
    // 180/27; t = 2/3 mirrors it at x = 200/27.
    const Row rows[] = {
        {"a four-vertex polygon: four lines",
         [this] {
             auto* p = new TPolygon;
             for (const XY& v : {XY{0, 0}, XY{10, 0}, XY{10, 5}, XY{0, 5}})
                 p->vertices.push_back(v);
             Add(p);
         },
         {{0, 0, 10, 0}, {10, 0, 10, 5}, {10, 5, 0, 5}, {0, 5, 0, 0}}, 0, 0, 0},
        {"a path closed on its last node: back to its start",
         [this] { Path({"M,0,0", "L,10,0", "L,10,10,Z"}); },
         {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 0}}, 0, 0, 0},
        {"two open subpaths stay open",
         [this] { Path({"M,0,0", "L,10,0", "M,20,0", "L,30,0"}); },
         {{0, 0, 10, 0}, {20, 0, 30, 0}}, 0, 0, 0},
        {"a curve: three lines",
         [this] { Path({"M,0,0", "C,0,10", "C,10,10", "C,10,0"}); },
         {{0, 0, 70.0 / 27, 180.0 / 27}, {70.0 / 27, 180.0 / 27, 200.0 / 27, 180.0 / 27},
          {200.0 / 27, 180.0 / 27, 10, 0}},
         0, 0, 0},
        {"a line", [this] { Add(new TSen(1, 2, 3, 4)); }, {{1, 2, 3, 4}}, 0, 0, 0},
        {"a text and a point",
         [this] {
             auto* t = new TMoji();
             t->SetText("ab");
             t->startPoint = XY{5, 6};
             Add(t);
             auto* p = new TTen();
             p->SetX(7);
             p->SetY(8);
             Add(p);
         },
         {}, 0, 1, 1},
        {"a group beside a line: the line only",
         [this] {
             // The line inside is neither flagged nor listed in the selection; only its group is.
             // The single expected record shows that the export does not go down into a selected
             // group.
             auto* g = new TGroup();
             g->AddChild(new TSen(0, 0, 5, 5));
             Add(g);
             Add(new TSen(1, 1, 2, 2));
         },
         {{1, 1, 2, 2}}, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for every row empties the drawing and the selection, so no figure of an
        // earlier row is counted again.
        form = MakeForm(400, 300, 1.0);
        row.select();
        ASSERT_TRUE(form->ExportJwc(path));
        TJwcIO io;
        ASSERT_TRUE(ReadBack(io));
        ExpectLines(Lines(io), row.lines);
        EXPECT_EQ(io.GetArcCount(), row.arcs);
        EXPECT_EQ(io.GetTextCount(), row.texts);
        EXPECT_EQ(io.GetPointCount(), row.points);
        for (int i = 1; i <= io.GetLineCount(); ++i)
            EXPECT_EQ(io.GetLine(i).attrInt1, 1);
    }
}

TEST_F(JwcExportTest, ACircleEndsAtItsStartPlus360)
{
    auto* circle = new TEnko();
    circle->SetX(10);
    circle->SetY(20);
    circle->SetRadius(5);
    // pi/6 is 30 degrees, and the full turn added to it gives the expected end of 390.
    circle->SetStartAngle(std::numbers::pi / 6);
    circle->SetArcAngle(2 * std::numbers::pi);
    circle->SetFullCircle(1);
    circle->penColor = 0x0000FF;
    Add(circle);
    TJwcIO built;
    // The records are taken straight from memory, since the end of 390 can only be seen before the
    // file brings it within a turn.
    form->AddSelectionToJwc(built);
    ASSERT_EQ(built.GetArcCount(), 1);
    EXPECT_NEAR(built.GetArc(1).start, 30, 1e-9);
    EXPECT_NEAR(built.GetArc(1).end, 390, 1e-9);
    // The file keeps the angles within a turn: read back, the arc starts
    // where it ends, a whole circle.
    ASSERT_TRUE(form->ExportJwc(path));
    TJwcIO io;
    ASSERT_TRUE(ReadBack(io));
    ASSERT_EQ(io.GetArcCount(), 1);
    const TAArc& a = io.GetArc(1);
    EXPECT_NEAR(a.cx, 10, 1e-3);
    EXPECT_NEAR(a.r, 5, 1e-3);
    EXPECT_NEAR(a.start, 30, 1e-3);
    // The remainder accepts the end both as 30 and as 390.
    EXPECT_NEAR(std::fmod(a.end, 360.0), 30, 1e-3);
    EXPECT_EQ(a.attrInt1, 1);
}

// The records carry the number of the layer the figure lies in, also
// inside a group; no figure changes, and none is parted from the
// snapshots, which keep sharing every figure.
TEST_F(JwcExportTest, RecordsCarryTheirLayersNumberAndNoFigureChanges)
{
    for (int i = 1; i <= 37; ++i)
        Doc().CreateLayer(i, "L" + std::to_string(i), true, true, true, true, true, 1.0);
    // The table is rebuilt before Layers[37] and Layers[12] are looked up by number.
    Doc().RebuildLayerTable();
    TSen* first = Add(new TSen(0, 0, 1, 0));
    TSen* far = Add(new TSen(0, 1, 1, 1), true, Doc().Layers[37]);
    auto* group = new TGroup();
    Add(group, false, Doc().Layers[12]);
    // Selected although its group is not, so this line gives a record of its own, with the number
    // of the layer that holds the group: 12.
    TSen* inner = Add(new TSen(0, 2, 1, 2), true, group);
    form->RedrawView(true);
    // The snapshots are taken after all figures are in place, so that they share them and the
    // export has something it could part.
    for (int i = 0; i < 5; ++i)
        form->PushUndo("held");
    const std::string before = undo_bytes::Bytes(Doc());
    ASSERT_TRUE(form->ExportJwc(path));
    EXPECT_EQ(undo_bytes::Bytes(Doc()), before);
    // Still held by the snapshots, not parted from them.
    for (TZukei* f : std::initializer_list<TZukei*>{first, far, group})
        EXPECT_TRUE(f->Shared());
    // The layer number belongs in the record alone; the figure's own field must still be 0 after
    // the export.
    for (TSen* f : {first, far, inner})
        EXPECT_EQ(f->jwwLayerNo, 0);
    TJwcIO io;
    ASSERT_TRUE(ReadBack(io));
    ASSERT_EQ(io.GetLineCount(), 3);
    EXPECT_EQ(io.GetLine(1).attrInt3, 0);
    EXPECT_EQ(io.GetLine(2).attrInt3, 37);
    EXPECT_EQ(io.GetLine(3).attrInt3, 12);
}

TEST_F(JwcExportTest, NothingTheFormatHoldsOrAFolderNotWritableMakesNoFile)
{
    auto* g = new TGroup();
    g->AddChild(new TSen(0, 0, 5, 5));
    Add(g);
    EXPECT_FALSE(form->ExportJwc(path));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    // With a line selected there is something to write, so the next failure can only come from the
    // missing folder.
    Add(new TSen(0, 0, 5, 5));
    const AnsiString nowhere = folder.filePath("missing/out.jwc").toStdString();
    EXPECT_FALSE(form->ExportJwc(nowhere));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(nowhere)));

    // A folder that may not be written in: no file, and an old one there
    // stays whole.
    ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
    const QString locked = folder.filePath("locked");
    const AnsiString inLocked = (locked + "/out.jwc").toStdString();
    ASSERT_TRUE(form->ExportJwc(inLocked));
    QFile old(QString::fromStdString(inLocked));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = old.readAll();
    old.close();
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // One more line makes the new export differ from the old file, so an overwrite would show in
    // the bytes.
    Add(new TSen(0, 0, 9, 9));
    const bool written = form->ExportJwc(inLocked);
    // Write permission comes back before any assertion can leave the test, so that the temporary
    // folder can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // (Run as root, the folder is writable all the same.)
    if (!written) {
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), oldBytes);
        // A single entry means the failed export left no second file beside the old one.
        EXPECT_EQ(QDir(locked).entryList(QDir::Files).size(), 1);
    }
}

// Big layers are searched through their indexes or by the addresses in
// their lists: either way every record carries the number the plain walk
// over the layers gives, sparse drawings (the index finds them) and dense
// ones (too many candidates) alike, members of groups among them.
TEST_F(JwcExportTest, LayerNumbersOfBigLayersAreThoseOfThePlainWalk)
{
    // At 1000 the lines lie scattered; at 1 every start falls in the unit square while each line
    // is 2 wide and 1 high, so their boxes all overlap.
    for (const double spread : {1000.0, 1.0}) {
        SCOPED_TRACE(spread);
        form = MakeForm(400, 300, 1.0);
        for (int i = 1; i <= 3; ++i)
            Doc().CreateLayer(i, "L" + std::to_string(i), true, true, true, true, true, 1.0);
        Doc().RebuildLayerTable();
        std::vector<std::pair<TSen*, int>> chosen;
        for (int layer = 0; layer <= 3; ++layer) {
            TGroup* group = new TGroup();
            Add(group, false, Doc().Layers[std::size_t(layer)]);
            for (int i = 0; i < 700; ++i) {
                const double x = std::fmod(i * 7.31, spread), y = std::fmod(i * 3.17 + layer, spread);
                // Every fiftieth line goes into the layer's group: 14 of the 700.
                TGroup* into = i % 50 == 0 ? group : Doc().Layers[std::size_t(layer)];
                // Each layer selects a different remainder of 9, which gives 78 lines per layer
                // and 312 in all. Seven of them are group members, such as i = 100 on layer 1.
                TSen* line = Add(new TSen(x, y, x + 2, y + 1), i % 9 == layer, into);
                if (i % 9 == layer)
                    chosen.emplace_back(line, layer);
            }
        }
        form->RedrawView(true);
        Doc().PrepareIndexes();
        TJwcIO io;
        form->AddSelectionToJwc(io);
        ASSERT_EQ(io.GetLineCount(), int(chosen.size()));
        // Lines were noted in the order they were selected, so entry i belongs to record i + 1.
        for (std::size_t i = 0; i < chosen.size(); ++i)
            EXPECT_EQ(io.GetLine(int(i) + 1).attrInt3, chosen[i].second) << i;
    }
}

}  // namespace
