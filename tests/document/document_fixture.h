#pragma once
// Documents, pictures and files the document tests build for themselves.

#include "document/containerfile.h"
#include "document/pagedata.h"
#include "figures/block.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/solid.h"
#include "figures/sunpou.h"
#include "figures/ten.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/jpegimage.h"
#include "platform/pngimage.h"
#include "platform/recordwriter.h"
#include "platform/surface.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

namespace doctest {

// A small picture of each stored kind, encoded.
inline DrawingSurface SamplePicture(int w, int h)
{
    DrawingSurface s(w, h);
    s.FillRect(0, 0, w / 2, h / 2, ColorValue(0x0000FF));
    return s;
}
inline std::string BmpBytes(int w = 5, int h = 3) { return SaveBitmapToMemory(SamplePicture(w, h)); }
inline std::string JpegBytes(int w = 6, int h = 4)
{
    TJPEGImage j;
    j.Assign(SamplePicture(w, h));
    return j.SaveToMemory();
}
inline std::string PngBytes(int w = 7, int h = 2)
{
    TPNGObject p;
    p.Assign(SamplePicture(w, h));
    return p.SaveToMemory();
}

inline std::string ReadBytes(const AnsiString& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

inline void WriteBytes(const AnsiString& path, std::string_view bytes)
{
    SafeSaveFile(path, bytes);
}

// The file with its date line (the second line of the record text) made
// constant, so that two saves at different times compare equal.
inline std::string WithoutDate(std::string bytes)
{
    TMixStream store;
    TStringList text;
    if (!ParseContainerBytes(std::move(bytes), store, text))
        return "not a container";
    if (text.Count() > 1)
        text[1] = "# date";
    return BuildContainerBytes(store, text);
}

// A document with one shown, editable layer 0 as its write layer.
inline void AddLayers(TPageData& doc, const std::vector<AnsiString>& names)
{
    for (const AnsiString& name : names)
        doc.CreateLayer(doc.Page->GetCount(), name, true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
}

inline TSen* NewLine(double x1, double y1, double x2, double y2)
{
    auto* l = new TSen(x1, y1, x2, y2);
    return l;
}

// One maker per figure kind that a document holds: each further kind adds
// its line here, and every round trip below covers it.
inline std::vector<std::function<TZukei*(int)>> FigureMakers()
{
    return {
        [](int i) { return NewLine(i, 0, i + 10, 5); },
        [](int i) {
            auto* p = new TTen();
            p->SetX(i);
            p->SetY(-i);
            return p;
        },
        [](int i) {
            auto* a = new TEnko();
            a->SetX(i);
            a->SetY(3);
            a->SetRadius(4 + i);
            a->SetStartAngle(0.5);
            a->SetArcAngle(2.0);
            a->SetRatio(0.5);
            a->UpdateBounds(nullptr);
            return a;
        },
        [](int i) {
            auto* t = new TMoji();
            t->SetX1(i);
            t->SetY1(2);
            t->SetText(Sjis(u8"日本語の文字 ") + std::to_string(i));
            t->SetFontName(Sjis(u8"ＭＳ 明朝"));
            t->strings.Add(Sjis(u8"二行目"));
            t->strings.Add("");
            t->UpdateBounds(nullptr);
            return t;
        },
        [](int i) {
            auto* s = new TSolid();
            s->corner1.x = i;
            s->corner2.x = i + 3;
            s->corner3.x = i + 3;
            s->corner3.y = 4;
            s->corner4.y = 4;
            s->UpdateBounds(nullptr);
            return s;
        },
        [](int) {
            auto* d = new TSunpou();
            d->UpdateBounds(nullptr);
            return d;
        },
        [](int i) {
            auto* p = new TPolygon();
            p->AddVertex(i, 0);
            p->AddVertex(i + 8, 0);
            p->AddVertex(i + 4, 6);
            p->imageIndex = i % 3;  // one of the document's three pictures
            p->UpdateBounds(nullptr);
            return p;
        },
        [](int i) {
            auto* p = new TDPath();
            for (const auto& [x, y, kind, close] : {std::tuple{0.0, 0.0, 0, 0}, {10.0, 0.0, 2, 0},
                                                    {20.0, 10.0, 2, 0}, {20.0, 20.0, 2, 1}}) {
                TDPointInfo node;
                node.x = x + i;
                node.y = y;
                node.kind = std::uint8_t(kind);
                node.closeFlag = std::uint8_t(close);
                p->AddNode(node);
            }
            p->LinkControlPoints();
            p->UpdateBounds(nullptr);
            return p;
        },
        [](int i) {
            auto* r = new TSikaku();
            r->SetCornerX(1, 30 + i);
            r->SetCornerX(2, 30 + i);
            r->SetCornerY(2, 20);
            r->SetCornerY(3, 20);
            r->imageIndex = (i + 1) % 3;
            r->UpdateBounds(nullptr);
            return r;
        },
    };
}

// Three layers with Japanese names, every figure kind in each, a nested
// group, a block definition with an insert of it, and one picture of each
// stored kind.
inline void FillFullDocument(TPageData& doc)
{
    AddLayers(doc, {Sjis(u8"下書き"), Sjis(u8"本図"), Sjis(u8"注記")});
    doc.Page->leftHeader = Sjis(u8"左の見出し");
    doc.Page->rightFooter = Sjis(u8"右の脚注");
    doc.Page->width = 594;  // an A2 sheet
    doc.Page->height = 420;
    const auto makers = FigureMakers();
    for (int l = 0; l < 3; ++l) {
        TGLayar* layer = doc.Layers[std::size_t(l)];
        for (std::size_t k = 0; k < makers.size(); ++k)
            layer->AddChild(makers[k](int(k) + l));
    }
    auto* inner = new TGroup();
    inner->SetName(Sjis(u8"内側"));
    inner->AddChild(NewLine(0, 0, 1, 1));
    auto* outer = new TGroup();
    outer->SetName(Sjis(u8"外側"));
    outer->AddChild(inner);
    outer->AddChild(makers[3](9));
    doc.Layers[1]->AddChild(outer);

    auto* def = new TGroup();
    def->SetNo(0);
    def->SetRefName(Sjis(u8"部品"));
    def->AddChild(NewLine(0, 0, 2, 0));
    doc.Reference->AddChild(def);
    auto* insert = new TBlock();
    insert->SetBlockNo(0);
    insert->SetDx(50);
    insert->UpdateBounds(doc.Reference.get());
    doc.Layers[2]->AddChild(insert);
    for (int l = 0; l < 3; ++l)
        doc.Layers[std::size_t(l)]->UpdateBounds(doc.Reference.get());

    doc.Images->AddEntryFromMemory(Sjis(u8"写真"), ".bmp", BmpBytes());
    doc.Images->AddEntryFromMemory("photo", ".JPG", JpegBytes());
    doc.Images->AddEntryFromMemory(Sjis(u8"図"), ".png", PngBytes());
    doc.RebuildThumbnails();
}

inline AnsiString PathIn(const QTemporaryDir& dir, const char* name)
{
    return FromFileSystemPath(dir.filePath(QString::fromUtf8(name)).toStdString());
}

// The document's text without its header, which tells the second of
// writing (two texts written a second apart differ there alone).
inline std::string TextWithoutHeader(const TPageData& doc)
{
    TRecordWriter out;
    doc.BuildDocumentText(out);
    std::string text(out.Bytes());
    while (!text.empty() && text.front() == '#')
        text.erase(0, std::min(text.find('\n'), text.size() - 1) + 1);
    return text;
}

}  // namespace doctest
