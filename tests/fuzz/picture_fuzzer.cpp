// libFuzzer driver: one input is one picture embedded in a drawing, as the
// texture list and the image edit dialog meet it: its first byte names the
// extension (".bmp", ".jpg", ".png" or another), the rest are its bytes.
// The picture is measured from its header, given a thumbnail, decoded as
// the editor decodes it, and a decoded picture goes through the remaps and
// the outline.
#include "document/containerfile.h"
#include "document/pagedata.h"
#include "platform/dibutils.h"
#include "platform/imagelist.h"
#include "render/bmpp.h"
#include "render/imageremap.h"
#include "render/mixstream.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

QGuiApplication* gApp = nullptr;

const char* const kExtensions[] = {".bmp", ".jpg", ".png", ".JPG", ".gif"};

// Small pictures of each kind, as the program and Qt write them.
void WriteStartingInputs(const char* folder, const char*)
{
    QImage image(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            image.setPixel(x, y, (x + y) % 3 == 0 ? 0xFFFFFFu : 0xFF000000u | unsigned(x * 25 << 8 | y * 30));
    const struct {
        char kind;
        const char* format;
    } kinds[] = {{0, "BMP"}, {1, "JPG"}, {2, "PNG"}};
    for (const auto& k : kinds) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, k.format);
        std::ofstream(std::string(folder) + "/picture_" + k.format, std::ios::binary)
            << k.kind << bytes.toStdString();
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
    if (size < 1)
        return 0;
    const char* ext = kExtensions[data[0] % std::size(kExtensions)];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    TPageData doc;
    if (doc.Images->AddEntryFromMemory("picture", ext, bytes) < 0)
        return 0;
    doc.RebuildThumbnails();
    if (doc.Thumbnails().Count() != 1)
        std::abort();  // one thumbnail per picture, a white one for a damaged one
    TBMPP picture;
    if (!doc.Images->LoadEntry(0, picture))
        return 0;
    // The remaps' work grows with the picture; the fuzzer's pictures are small.
    if (std::int64_t(picture.Width()) * picture.Height() > 512 * 512)
        return 0;
    TBMPP result;
    PolarRemap(picture, result);
    SphericalRemap(picture, result);
    OutlinePicture(picture, result);
    picture.Smooth();
    picture.FadeEdges(5);
    return 0;
}
