// libFuzzer driver: one input is one figure file (".pdz"): the container
// reader and the figure-file record reader, then the figures written back as
// a figure file and that read again (the writer must never make a file its
// own reader refuses), and the figures drawn once.
#include "document/containerfile.h"
#include "document/figurefile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/pasterehome.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/beep.h"
#include "platform/encoding.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "render/canvas2d.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Never destroyed: the application outlives every static that Qt tears
// down at exit.
QGuiApplication* gApp = nullptr;

// A few figure files made by the writer: lines, arcs, texts, a group and
// polygons sharing a picture.
void WriteStartingInputs(const char* folder, const char*)
{
    for (int variant = 0; variant < 3; ++variant) {
        TGroup owner;
        TMixStream pictures;
        DrawingSurface picture(3 + variant, 2);
        pictures.AddEntryFromMemory("p", ".bmp", std::string(64, char(variant)));
        TList figures;
        auto add = [&](TZukei* f) {
            f->UpdateBounds(nullptr);
            owner.AddChild(f);
            figures.push_back(f);
        };
        for (int i = 0; i <= variant; ++i) {
            add(new TSen(i, 0, i + 10, 5));
            auto* arc = new TEnko();
            arc->SetRadius(2 + i);
            add(arc);
            auto* text = new TMoji();
            text->SetText(Sjis(u8"文字") + std::to_string(i));
            add(text);
            auto* polygon = new TPolygon();
            polygon->AddVertex(0, 0);
            polygon->AddVertex(0, 4);
            polygon->AddVertex(4, 4);
            polygon->imageIndex = 0;
            add(polygon);
        }
        auto* group = new TGroup();
        group->AddChild(new TSen(0, 0, 1, 1));
        add(group);
        TMixStream out;
        TRecordWriter text;
        WriteFigureFileText(figures, XY{1.5, -2}, nullptr, &pictures, out, text);
        std::ofstream(std::string(folder) + "/figures" + std::to_string(variant) + ".pdz", std::ios::binary)
            << BuildContainerBytes(out, text.Bytes());
    }
    // Block inserts: the definitions they use, nested ones and a picture
    // among them, go in the entry after the pictures.
    TGReference library;
    TMixStream pictures;
    pictures.AddEntryFromMemory("p", ".bmp", std::string(64, 'b'));
    auto* inner = new TGroup();
    inner->AddChild(new TSen(0, 0, 2, 2));
    auto* pictured = new TPolygon();
    pictured->AddVertex(0, 0);
    pictured->AddVertex(0, 4);
    pictured->AddVertex(4, 4);
    pictured->imageIndex = 0;
    inner->AddChild(pictured);
    library.AddChild(inner);
    auto* outer = new TGroup();
    outer->AddChild(new TSen(0, 0, 10, 0));
    auto* nested = new TBlock();
    nested->SetBlockNo(0);
    outer->AddChild(nested);
    library.AddChild(outer);
    TGroup owner;
    TList figures;
    for (int no : {1, 0, 1}) {
        auto* insert = new TBlock();
        insert->SetBlockNo(no);
        insert->SetDx(no * 5.0);
        owner.AddChild(insert);
        figures.push_back(insert);
    }
    TMixStream out;
    TRecordWriter text;
    WriteFigureFileText(figures, XY{1, 1}, &library, &pictures, out, text);
    std::ofstream(std::string(folder) + "/blocks.pdz", std::ios::binary) << BuildContainerBytes(out, text.Bytes());
    // Definitions nested eight deep, a pair inserting each other at the
    // bottom.
    TGReference deep;
    const int first = AppendNestedDefinitions(deep);
    TGroup deepOwner;
    TList deepFigures;
    for (int k = 0; k < 2; ++k) {
        auto* insert = new TBlock();
        insert->SetBlockNo(first + k);
        deepOwner.AddChild(insert);
        deepFigures.push_back(insert);
    }
    TMixStream deepOut;
    TRecordWriter deepText;
    WriteFigureFileText(deepFigures, XY{0, 0}, &deep, &pictures, deepOut, deepText);
    std::ofstream(std::string(folder) + "/nested.pdz", std::ios::binary)
        << BuildContainerBytes(deepOut, deepText.Bytes());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gApp = new QGuiApplication(*argc, *argv);
    WriteStartingInputsWhenAsked(WriteStartingInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    CountingBeeper beeper;
    ScopedBeeper installedBeeper(beeper);
    TFigureFileContent content;
    if (!ReadFigureFileBytes(std::string(reinterpret_cast<const char*>(data), size), 3, content, true))
        return 0;
    if (!content.figures)
        return 0;
    TGReference* defs = content.blocks.get();
    TMixStream out;
    TRecordWriter text;
    WriteFigureFileText(content.figures->children, XY{10, 20}, defs, content.images.get(), out, text);
    TFigureFileContent again;
    if (!ReadFigureFileBytes(BuildContainerBytes(out, text.Bytes()), 0, again))
        std::abort();
    TDCanvas2d canvas(64, 48, nullptr);
    for (TZukei* f : content.figures->children)
        f->Draw(&canvas, defs, false);
    // Brought into a drawing's library as a placement brings them.
    if (defs != nullptr) {
        TGReference library;
        TRehoming rehoming(&library, nullptr, &defs->children, nullptr);
        for (const TZukei* f : content.figures->children) {
            std::unique_ptr<TZukei> copy(f->Clone());
            rehoming.Rehome(*copy);
            copy->UpdateBounds(&library);
            copy->Draw(&canvas, &library, false);
        }
    }
    return 0;
}
