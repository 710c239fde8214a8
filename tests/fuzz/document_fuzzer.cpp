// libFuzzer driver: one input is one native document file.
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/recordcursor.h"
#include "figures/shaperecords.h"
#include "figures/sen.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/imagelist.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/prompter.h"
#include "platform/recordwriter.h"
#include "platform/releasabletext.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "render/canvas2d.h"

#include "tests/fuzz/fuzz_inputs.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Never destroyed: the application outlives every static that Qt tears
// down at exit.
QGuiApplication* gApp = nullptr;

// A few real documents: every figure kind, nested groups, a block with its
// insert, three layers, hidden and locked layers, pictures of each kind.
void WriteStartingInputs(const char* folder)
{
    for (int variant = 0; variant < 4; ++variant) {
        TPageData doc;
        for (int l = 0; l < 1 + variant % 3; ++l)
            doc.CreateLayer(l, Sjis(u8"レイヤ") + std::to_string(l), l != 1, true, l != 2, true, true,
                            1.0 + l);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
        for (int i = 0; i < 3 + variant; ++i) {
            doc.AddLine(i, 0, i + 10, 5 + variant, i % 8, std::uint8_t(1 + i % 4));
            doc.AddArc(i, 3, 2 + i, 0.1 * i, 1.5, 0.5, 0.2, i % 2, 2, 1);
            doc.AddText(i, 7, Sjis(u8"文字") + std::to_string(i), 3, 3, 1, 15.0 * i,
                        Sjis(u8"ＭＳ ゴシック"), 4);
            auto* p = new TTen();
            p->SetX(i);
            doc.CurrentLayer()->AddChild(p);
            doc.CurrentLayer()->AddChild(new TSolid());
            doc.CurrentLayer()->AddChild(new TSunpou());
        }
        auto* inner = new TGroup();
        inner->AddChild(new TSen(0, 0, 1, 1));
        auto* outer = new TGroup();
        outer->AddChild(inner);
        doc.CurrentLayer()->AddChild(outer);
        auto* def = new TGroup();
        def->SetNo(0);
        def->AddChild(new TSen(0, 0, 3, 3));
        doc.Reference->AddChild(def);
        auto* insert = new TBlock();
        insert->SetBlockNo(0);
        doc.CurrentLayer()->AddChild(insert);
        DrawingSurface picture(4 + variant, 3);
        if (variant & 1)
            doc.Images->AddEntryFromMemory("a", ".bmp", SaveBitmapToMemory(picture));
        if (variant & 2) {
            TPNGObject png;
            png.Assign(picture);
            doc.Images->AddEntryFromMemory("b", ".png", png.SaveToMemory());
            TJPEGImage jpeg;
            jpeg.Assign(picture);
            doc.Images->AddEntryFromMemory("c", ".jpg", jpeg.SaveToMemory());
        }
        doc.SaveToFile(AnsiString(folder) + "/variant" + std::to_string(variant) + ".vp3");
    }
    // Definitions nested eight deep, a pair inserting each other at the
    // bottom, placed twice.
    TPageData nested;
    nested.CreateLayer(0, Sjis(u8"レイヤ0"), true, true, true, true, true, 1.0);
    nested.Page->writeLayer = 0;
    nested.RebuildLayerTable();
    const int first = AppendNestedDefinitions(*nested.Reference);
    for (int k = 0; k < 2; ++k) {
        auto* insert = new TBlock();
        insert->SetBlockNo(first + k);
        insert->SetDx(20.0 * k);
        nested.CurrentLayer()->AddChild(insert);
    }
    nested.SaveToFile(AnsiString(folder) + "/nested.vp3");
}

// The text read from pages given back one at a time as the reading goes,
// each made unreadable (a touch faults): the page and the reference lists
// the plain reading gives, unless the text is found lost.
void CheckReadingFromPages(std::string_view text)
{
    const auto read = [text](ReleasableText* pages, TRecordWriter& out) {
        const std::string_view where = pages != nullptr ? std::string_view(pages->Data(), text.size()) : text;
        RecordCursor cursor(where, nullptr, pages);
        TGPage page;
        TGReference reference;
        bool tooDeep = false;
        const bool hasPage = ParseShapeRecords(cursor, nullptr, 0, &page, &tooDeep) == &page;
        if (hasPage)
            ParseShapeRecords(cursor, nullptr, 1, &reference, &tooDeep);
        out.AddLine(hasPage ? "page" : "none");
        out.AddLine(tooDeep ? "deep" : "");
        page.Write(&out, "");
        reference.Write(&out, "");
    };
    ReleasableText pages(text.size(), 0, 1, true);
    if (pages.Data() == nullptr)
        return;
    std::memcpy(pages.Data(), text.data(), text.size());
    TRecordWriter plain, paged;
    read(nullptr, plain);
    read(&pages, paged);
    if (!pages.Lost() && plain.Bytes() != paged.Bytes())
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gApp = new QGuiApplication(*argc, *argv);
    if (const char* folder = std::getenv("KUVO_FUZZ_WRITE_INPUTS")) {
        WriteStartingInputs(folder);
        std::_Exit(0);  // the files are closed; no static needs to end
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedPrompter prompter;  // anything shown is dropped with the input
    ScopedPrompter installed(prompter);
    TMixStream store;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The record text is parsed where it lies, as a file is opened.
    TPageData doc;
    bool parsed = false;
    if (!ParseContainerBytes(std::string(bytes), store, [&doc, &parsed](std::string_view text) {
            parsed = doc.ParseDocumentText(text);
            CheckReadingFromPages(text);
            return true;
        })) {
        // Not a container: the bytes as the plain record text of the older
        // files, so that mutations that break the counts still reach the
        // record parser.
        parsed = doc.ParseDocumentText(bytes);
        CheckReadingFromPages(bytes);
    }
    if (!parsed)
        return 0;
    doc.Images = store.Clone();
    doc.RebuildThumbnails();
    doc.Thumbnails();
    doc.RebuildLayerTable();
    TRecordWriter again;
    doc.BuildDocumentText(again);
    TDCanvas2d canvas(64, 48, doc.Palette.get());
    canvas.SetViewport(0, 0, 64, 48);
    canvas.SetWindow(doc.Page->wx1, doc.Page->wy1, doc.Page->wx2, doc.Page->wy2);
    canvas.ImageStore = doc.Images.get();
    doc.DrawPage(&canvas, true);
    // The block library as the figure list shows it, and the page picked
    // at its middle as a click picks it.
    TImageList thumbnails(16, 16);
    doc.Reference->MakeThumbnails(&canvas, doc.Reference.get(), &thumbnails);
    doc.Page->HitTest((doc.Page->wx1 + doc.Page->wx2) / 2, (doc.Page->wy1 + doc.Page->wy2) / 2, 5.0, true, 0, false,
                      doc.Reference.get());
    return 0;
}
