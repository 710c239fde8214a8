#pragma once
// The drawing the document benchmarks open: a quarter each lines, arcs,
// texts (short words turned by whole degrees) and polygons (filled,
// outlined, both, and open polylines of 3 to 6 vertices) on one layer of
// an A1 sheet, the same for the same count.
#include "document/pagedata.h"
#include "figures/polygon.h"
#include "figures/recordcursor.h"
#include "platform/files.h"

#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace figure_documents {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kSheetWidth = 841.0;
inline constexpr double kSheetHeight = 594.0;

// The texts alone, when textsOnly: the quarter of the figures that are texts.
inline std::unique_ptr<TPageData> BuildDocument(int figures, bool textsOnly = false)
{
    auto doc = std::make_unique<TPageData>();
    doc->CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc->Page->width = kSheetWidth;
    doc->Page->height = kSheetHeight;
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * kPi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    for (int i = 0; i < figures; ++i) {
        if (textsOnly && i % 4 != 2)
            continue;
        switch (i % 4) {
        case 0: {
            const double x1 = x(random), y1 = y(random);
            doc->AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
            break;
        }
        case 1:
            doc->AddArc(x(random), y(random), size(random), turn(random),
                        i % 2 ? 2.0 * kPi : turn(random), i % 5 == 0 ? 0.5 : 1.0, turn(random),
                        i % 2, i % 8, 1);
            break;
        case 2:
            doc->AddText(x(random), y(random), words[i % 5], 3, 3, 0.5, double(i % 360),
                         "IPAGothic", 0);
            break;
        default: {
            auto* polygon = new TPolygon();
            const double cx = x(random), cy = y(random), r = size(random) / 2.0, first = turn(random);
            const int corners = 3 + (i / 4) % 4;
            for (int k = 0; k < corners; ++k) {
                const double a = first + 2.0 * kPi * k / corners;
                polygon->AddVertex(cx + r * std::cos(a), cy + r * std::sin(a));
            }
            switch ((i / 4) % 4) {
            case 0: polygon->filled = 1; polygon->outlined = 0; break;
            case 1: polygon->filled = 0; polygon->outlined = 1; break;
            case 2: polygon->filled = 1; polygon->outlined = 1; break;
            default: polygon->closed = 0; polygon->filled = 0; polygon->outlined = 1; break;
            }
            polygon->penColor = 0x202020 * (i % 8);
            polygon->brushColor = 0x3366CC + 0x10 * (i % 16);
            polygon->lineType = std::uint8_t(1 + i % 4);
            polygon->UpdateBounds(nullptr);
            doc->CurrentLayer()->AddChild(polygon);
            break;
        }
        }
    }
    return doc;
}

// A folder of the benchmark's own, removed when it ends, and a path in it.
inline QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline AnsiString PathFor(const std::string& name)
{
    return FromFileSystemPath(Folder().filePath(QString::fromStdString(name)).toStdString());
}

// The native file of the document of that many figures, written once.
inline const AnsiString& FigureFile(int figures)
{
    static std::map<int, AnsiString> files;
    auto it = files.find(figures);
    if (it == files.end()) {
        const AnsiString path = PathFor("figures" + std::to_string(figures) + ".vp3");
        BuildDocument(figures)->SaveToFile(path);
        it = files.emplace(figures, path).first;
    }
    return it->second;
}

// The floor of opening a file: reading its bytes and finding every line of
// its text, as the loader's line cursor does, without a string per line.
inline std::size_t ReadAndFindLines(const AnsiString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    RecordCursor lines{std::string_view(bytes)};
    std::string_view line;
    std::size_t n = 0;
    while (lines.Next(line))
        n += line.size();
    return n;
}

}  // namespace figure_documents
