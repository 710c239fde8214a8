// libFuzzer driver: one input is one JWC drawing or JWK figure file, read
// whole and appended; what was read is written again and read back.
#include "formats/jwcio.h"
#include "platform/beep.h"
#include "platform/files.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The file helpers convert names through Qt. Never destroyed: taking Qt down
// at exit, after libFuzzer has finished, crashes inside Qt.
QCoreApplication* gApp = nullptr;

// JWC files made by the writer (both variants, every record kind) and the
// real JWK figure files of the samples folder.
void WriteStartingInputs(const char* folder, const char* samples)
{
    for (int variant : {TJwcIO::kJwc, TJwcIO::kJwcFloatScales}) {
        TJwcIO io;
        io.SetVariant(variant);
        for (int i = 0; i < 4; ++i) {
            io.AddPoint(i, i, 1, 1, i, 2 * i);
            io.AddLine(i, 1 + i % 3, 1, 1, i * 17, 0, i, 100, 50 + i);
            io.AddArc(i, 1, 1, 1, i, 10 * i, 5, 3 + i, 30 * i, 300, 0.5, 10);
            io.AddText("text" + std::to_string(i), 2, i % 2, i ? "Serif" : TJwcIO::DefaultFont(), 1,
                       1, i, nullptr, 1 + i, 1, 15 * i, 0.5, 3, 3, i, i);
        }
        io.WriteFile(std::string(folder) + "/written" + std::to_string(variant) + ".jwc");
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(samples) + "/jwk", ec))
        std::filesystem::copy_file(entry.path(), std::string(folder) + "/" + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gApp = new QCoreApplication(*argc, *argv);
    WriteStartingInputsWhenAsked(WriteStartingInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CountingBeeper beeper;
    ScopedBeeper installed(beeper);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TJwcIO io;
    if (io.ReadBytes(bytes) != 0)
        return 0;
    io.AppendBytes(bytes);
    if (io.Variant() == TJwcIO::kJwk)
        io.SetVariant(TJwcIO::kJwcFloatScales);
    std::string written;
    if (!io.BuildFile(written))
        return 0;
    TJwcIO again;
    if (again.ReadBytes(written) != 0 || again.GetLineCount() != io.GetLineCount() ||
        again.GetArcCount() != io.GetArcCount() || again.GetTextCount() != io.GetTextCount() ||
        again.GetPointCount() != io.GetPointCount())
        std::abort();  // the writer made a file its own reader refuses
    return 0;
}
