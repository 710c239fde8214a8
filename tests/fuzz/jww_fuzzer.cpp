// libFuzzer driver: one input is one JWW drawing, read into a document; the
// document is then drawn once.
#include "document/pagedata.h"
#include "formats/jwwdocument.h"
#include "platform/beep.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_inputs.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Never destroyed: taking Qt down at exit, after libFuzzer has finished,
// crashes inside Qt.
QGuiApplication* gApp = nullptr;

// The real drawings of the samples folder with their version set to 420, the
// newest this reader takes (their header has that version's layout).
void WriteStartingInputs(const char* folder, const char* samples)
{
    for (const auto& entry : std::filesystem::directory_iterator(std::string(samples) + "/jww")) {
        std::string bytes;
        if (!ReadWholeFile(FromFileSystemPath(entry.path().string()), bytes) || bytes.size() < 12)
            continue;
        const std::uint32_t version = 420;
        std::memcpy(&bytes[8], &version, 4);
        SafeSaveFile(FromFileSystemPath(std::string(folder) + "/" + entry.path().filename().string()),
                     bytes);
    }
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
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The document window's road too: only the layers that receive figures.
    TPageData filled;
    LoadJwwBytes(filled, bytes, nullptr, {}, nullptr, JwwLayers::Filled);
    TPageData doc;
    if (!LoadJwwBytes(doc, bytes))
        return 0;
    TDCanvas2d canvas(64, 48, doc.Palette.get());
    canvas.SetViewport(0, 0, 64, 48);
    canvas.SetWindow(doc.Page->wx1, doc.Page->wy1, doc.Page->wx2, doc.Page->wy2);
    doc.DrawPage(&canvas, true);
    return 0;
}
