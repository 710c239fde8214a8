// The pictures a document window's undo snapshots share with its document,
// against the plain road: two windows open the same drawing and take the
// same random steps through the roads that change the picture store (a
// picture replaced, a picture deleted by the texture list, a figure file
// merged or placed with its pictures, figures pasted from another drawing
// with theirs, a pen colour that leaves the pictures alone, Undo); one
// shares the pictures with its snapshots, the other parts its document's
// pictures from every snapshot it takes, as deep copies did. After every
// step the two documents save the same bytes, and every Undo saves the
// bytes saved before the step it takes back.
#include "childform_fixture.h"

#include "document/containerfile.h"
#include "editor/toolmode.h"
#include "figures/polygon.h"
#include "tests/common/pictures_copied_form.h"
#include "tests/common/pictures.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace childtest;

namespace {

std::int32_t IntAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return std::int32_t(v);
}

// The saved file's bytes without the line that tells the time of the save
// (the text's length in the head less that line).
std::string WithoutSaveTime(std::string bytes)
{
    const std::size_t line = bytes.find("# Copyright (C) ");
    if (line == std::string::npos)
        return bytes;
    const std::size_t end = bytes.find('\n', line) + 1;
    bytes.erase(line, end - line);
    const std::uint32_t text = std::uint32_t(IntAt(bytes, 268)) - std::uint32_t(end - line);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[268 + i] = char(text >> (8 * i));
    return bytes;
}

std::string RandomPicture(std::mt19937& random)
{
    const ColorValue colour = ColorValue(random() & 0xFFFFFF);
    return kuvo_test::PngOf(kuvo_test::Picture(1 + int(random() % 12), 1 + int(random() % 12),
                                               [&](int x, int y) { return x % 3 == y % 2 ? colour : ~colour & 0xFFFFFF; }));
}

TPolygon* PicturedSquare(double x, int picture)
{
    auto* p = new TPolygon();
    for (XY v : {XY{x, 0}, XY{x, 10}, XY{x + 10, 10}, XY{x + 10, 0}})
        p->AddVertex(v.x, v.y);
    p->imageIndex = picture;
    p->UpdateBounds(nullptr);
    return p;
}

class PictureSharingTest : public ChildFormTest {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};
    TClipboardLists clipboard;

    void SetUp() override
    {
        ChildFormTest::SetUp();
        host.clipboard = &clipboard;
    }

    AnsiString Path(const std::string& name) const { return FromFileSystemPath((dir.path() + "/").toStdString() + name); }

    std::string Saved(TChildForm& form)
    {
        const AnsiString path = Path("saved.vp3");
        EXPECT_TRUE(form.PageData->SaveToFile(path));
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        return WithoutSaveTime(std::move(bytes));
    }

    // A window of squares, each showing one of its pictures, all selected.
    std::unique_ptr<TChildForm> Drawing(std::mt19937& random, int pictures)
    {
        auto form = MakeForm();
        TPageData& doc = *form->PageData;
        for (int i = 0; i < pictures; ++i) {
            doc.Images->AddEntryFromMemory("p" + std::to_string(i), ".png", RandomPicture(random));
            TPolygon* square = PicturedSquare(20.0 * i, i);
            doc.CurrentLayer()->AddChild(square);
            square->SetSelected(true);
            doc.Selection.push_back(square);
        }
        doc.RebuildThumbnails();
        return form;
    }
};

TEST_F(PictureSharingTest, UndoAndTheDocumentHoldWhatDeepCopiesHold)
{
    const char* env = std::getenv("KUVO_PICTURE_SHARING_RUNS");
    const int runs = env != nullptr ? std::atoi(env) / 10 : 30;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 random(std::uint32_t(1000 + run));
        // The drawing both windows open: its pictures in one block, as read.
        const AnsiString start = Path("start.vp3");
        ASSERT_TRUE(Drawing(random, 2 + int(random() % 6))->PageData->SaveToFile(start));
        // Another drawing to paste from and save figure files of.
        std::unique_ptr<TChildForm> other = Drawing(random, 1 + int(random() % 3));
        const AnsiString figureFile = Path("figures.pdz");
        ASSERT_TRUE(other->SaveSelectionToFile(figureFile));

        auto shared = MakeForm();
        auto plain = MakeForm<kuvo_test::PicturesCopiedForm>();
        ASSERT_TRUE(shared->OpenContainerDocument(start));
        ASSERT_TRUE(plain->OpenContainerDocument(start));
        std::vector<std::string> before;  // the bytes before each step Undo can take back
        for (int step = 0; step < 14; ++step) {
            const int count = shared->PageData->Images->Count();
            const int n = count > 0 ? int(random() % unsigned(count)) : 0;
            const unsigned kind = random() % 7;
            const std::string replacement = RandomPicture(random);
            const double x = double(random() % 100);
            const ColorValue pen = ColorValue(random() & 0xFFFFFF);
            const std::string saved = Saved(*shared);
            shared->LastUndoCaption.clear();
            for (TChildForm* form : {shared.get(), static_cast<TChildForm*>(plain.get())}) {
                form->SetToolMode(tmSelectShapes, "");
                TPageData& doc = *form->PageData;
                switch (kind) {
                case 0: {
                    // Replaced (no command of the program does it yet).
                    const AnsiString file = Path("replacement.png");
                    ASSERT_TRUE(SafeSaveFile(file, replacement));
                    form->PushUndo("replace");
                    ReplaceEntryFromFile(*doc.Images, n, file);
                    doc.RebuildThumbnails();
                    break;
                }
                case 1:
                    form->DeleteTextureImage(n);
                    break;
                case 2:
                    form->LoadZukeiFile(figureFile);
                    break;
                case 3:
                    form->ClearPlacementList();
                    ASSERT_TRUE(form->LoadZukeiFileForPlacement(figureFile));
                    form->PasteZukeiAt(x, 50);
                    break;
                case 4:
                    other->CopySelection();
                    form->PasteClipboard();
                    break;
                case 5:
                    doc.DeselectAll();
                    for (TZukei* f : doc.CurrentLayer()->children) {
                        f->SetSelected(true);
                        doc.Selection.push_back(f);
                    }
                    // A pen colour picked on the toolbar: the page's pen
                    // and the figures' in one step, Undo giving both back
                    // (a pick after a pick goes on in the same step).
                    form->ChooseCurrentAttribute(TChildForm::TCurrentAttribute::PenColor, double(pen));
                    break;
                default:
                    form->Undo();
                    break;
                }
                form->SetToolMode(tmSelectShapes, "");
            }
            SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
            if (kind == 6 && !before.empty()) {
                EXPECT_EQ(Saved(*shared), before.back());
                before.pop_back();
            } else if (!shared->LastUndoCaption.empty()) {
                before.push_back(saved);
                // The oldest snapshots dropped are out of Undo's reach.
                while (int(before.size()) > shared->UndoCount())
                    before.erase(before.begin());
            }
            ASSERT_EQ(Saved(*shared), Saved(*plain));
        }
    }
}

}  // namespace
