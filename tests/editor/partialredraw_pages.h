#pragma once
// Random pages for the tests of the window's redraws in part: a page of
// every kind of figure, a random selection, and the whole picture to
// compare with.

#include "../common/random_pages.h"
#include "childform_fixture.h"
#include "userdrags.h"

#include "document/pagedata.h"
#include "figures/dpath.h"
#include "figures/enko.h"
#include "figures/figurepictures.h"
#include "figures/graph.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/sikaku.h"
#include "figures/sunpou.h"
#include "render/canvas2d.h"
#include "render/mixstream.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <random>

namespace partialredraw {

// The picture as the whole render draws it now, the window's own picture
// left as it was drawn; with trueWidth, pens at their width.
inline QImage WholePicture(TChildForm& form, bool trueWidth = false)
{
    const QImage kept = form.Canvas2d->Bitmap->Image().copy();
    form.Canvas2d->Clear();
    form.PageData->DrawPage(form.Canvas2d.get(), trueWidth);
    QImage whole = form.Canvas2d->Bitmap->Image().copy();
    form.Canvas2d->Bitmap->CopyFrom(kept, 0, 0, kept.width(), kept.height(), 0, 0, kept.width(), kept.height());
    return whole;
}

// A random pen colour, now and then a pen under a millimetre wide, and on
// a line now and then end marks.
inline void RandomPenAndLineEnds(TZukei& f, std::mt19937& random)
{
    f.penColor = int(random() % 9);
    if (random() % 4 == 0)
        f.penWidth = 0.05 + double(random() % 90) / 100.0;
    if (auto* line = dynamic_cast<TSen*>(&f); line != nullptr && random() % 3 == 0) {
        line->ends[random() % 2].markKind = 1 + int(random() % 6);
        line->ends[0].markSize = double(random() % 40) / 10.0;
        line->ends[1].markSize = double(random() % 40) / 10.0;
    }
}

// Pens under a millimetre: drawn thin, a few figures leave the pen as wide
// as their width in millimetres for the next figure (the box of a text too
// small to read), which a picture drawn in parts cannot follow.
// Random pens, end marks and colours over a random page: most pages of the
// kinds whose reach the drawing knows, every third of every kind, block
// inserts on some of those; doors set in walls and paths on top when asked.
inline void FillPage(TChildForm& form, unsigned pageNo, std::mt19937& random, int doors = 0)
{
    TGLayar& layer = *form.PageData->CurrentLayer();
    random_pages::Builder builder(pageNo);
    const bool everyKind = pageNo % 3 == 0;
    const bool inserts = everyKind && pageNo % 2 == 0;
    const int known[] = {0, 1, 2, 3, 4, 6, 8, 13};
    const int n = 200 + int(random() % 900);
    for (int i = 0; i < n; ++i) {
        int kind = everyKind ? builder.Pick(14) : known[builder.Pick(int(std::size(known)))];
        if (kind == 12 && !inserts)
            kind = 13;
        TZukei* f = builder.Figure(kind, *form.PageData->Reference);
        RandomPenAndLineEnds(*f, random);
        if (auto* arc = dynamic_cast<TEnko*>(f); arc != nullptr && random() % 4 == 0) {
            arc->startPoint.markKind = 1 + int(random() % 6);
            arc->startPoint.markSize = double(random() % 30) / 10.0;
        }
        layer.AddChild(f);
    }
    if (doors > 0)
        childtest::AddDoorsAndPaths(form, builder, doors);
    layer.UpdateBounds(form.PageData->Reference.get());
    const double zoom = 0.3 + double(random() % 300) / 100.0;
    const double cx = double(random() % 420), cy = double(random() % 297);
    form.Canvas2d->SetWindow(cx - 210.0 / zoom, cy + 150.0 / zoom, cx + 210.0 / zoom, cy - 150.0 / zoom);
    form.Canvas2d->ShowGrid = random() % 2 == 0;
    form.RedrawView(true);
    QCoreApplication::processEvents();
}

// A picture of 8 x 6 pixels in four colours, written into the folder; its
// path.
inline AnsiString SmallPictureFile(const QTemporaryDir& folder)
{
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, x < 4 ? (y < 3 ? 0xC03020u : 0x2040C0u) : (y < 3 ? 0x30A040u : 0xE0C020u));
    const QString path = folder.filePath("small.png");
    image.save(path, "PNG");
    return AnsiString(path.toUtf8().constData());
}

// A graph of two to four named vertices at random places, some joined.
inline TGraph* RandomGraph(random_pages::Builder& builder)
{
    auto* graph = new TGraph();
    const int vertices = 2 + builder.Pick(3);
    for (int i = 0; i < vertices; ++i) {
        const AnsiString name = "p" + std::to_string(i + 1);
        graph->AddVertex(name);
        TVertex* vertex = graph->FindVertex(name);
        vertex->SetX(builder.X());
        vertex->SetY(builder.Y());
    }
    for (int i = 1; i < vertices; ++i)
        if (builder.Pick(3) != 0)
            graph->AddEdge("e" + std::to_string(i), "p" + std::to_string(i), "p" + std::to_string(i + 1));
    graph->left = builder.X();
    graph->top = builder.Y();
    graph->width = builder.Size();
    graph->height = builder.Size();
    return graph;
}

// A dimension measuring from (x, y) by (dx, dy).
inline TSunpou* RandomDimension(double x, double y, double dx, double dy)
{
    auto* dimension = new TSunpou();
    TSen& measured = *dimension->GetLine();
    measured.ends[0].x = x, measured.ends[0].y = y;
    measured.ends[1].x = x + dx, measured.ends[1].y = y + dy;
    dimension->UpdateBounds(nullptr);
    return dimension;
}

// A small page of every kind of figure, each kind in every page: a dozen
// to thirty figures, inserts of a library (one nested in another) among
// them, a graph on most pages, and rectangles, paths and polygons now and
// then carrying the picture at path (added to the document's pictures),
// seen through a random view.
inline void FillSmallPage(TChildForm& form, unsigned pageNo, std::mt19937& random, const AnsiString& picture)
{
    TPageData& doc = *form.PageData;
    TGLayar& layer = *doc.CurrentLayer();
    random_pages::Builder builder(pageNo);
    random_pages::Builder::FillLibrary(*doc.Reference);
    const int image = AddPictureFile(doc.Images.get(), picture);
    const int n = 12 + int(random() % 19);
    for (int i = 0; i < n; ++i) {
        const int kind = builder.Pick(15);
        TZukei* f = nullptr;
        if (kind == 14)
            f = random_pages::Builder::Insert(builder.Pick(4), builder.X(), builder.Y(), builder.Turn(),
                                              builder.Pick(2) == 0 ? 1.0 : 2.5, *doc.Reference);
        else if (kind == 9)
            f = RandomDimension(builder.X(), builder.Y(), builder.Size() - 12.0, builder.Size() - 12.0);
        else
            f = builder.Figure(kind, *doc.Reference);
        RandomPenAndLineEnds(*f, random);
        const bool pictured = dynamic_cast<TSikaku*>(f) != nullptr || dynamic_cast<TDPath*>(f) != nullptr ||
                              dynamic_cast<TPolygon*>(f) != nullptr;
        if (pictured && random() % 2 == 0) {
            f->imageIndex = image;
            if (auto* polygon = dynamic_cast<TPolygon*>(f))
                polygon->filled = 1;
        }
        layer.AddChild(f);
    }
    if (random() % 4 != 0)
        layer.AddChild(RandomGraph(builder));
    doc.RebuildThumbnails();
    layer.UpdateBounds(doc.Reference.get());
    const double zoom = 0.5 + double(random() % 400) / 100.0;
    const double cx = double(random() % 420), cy = double(random() % 297);
    form.Canvas2d->SetWindow(cx - 80.0 / zoom, cy + 60.0 / zoom, cx + 80.0 / zoom, cy - 60.0 / zoom);
    form.Canvas2d->ShowGrid = random() % 2 == 0;
    form.RedrawView(true);
    QCoreApplication::processEvents();
}

// The selection moved by a random offset of the option bar (the host's
// values, as the bar holds them, for this move alone).
inline void MoveByOptionBar(TChildForm& form, std::mt19937& random)
{
    auto& o = const_cast<TOptionValues&>(form.OptionValues());
    const TOptionValues kept = o;
    o.dX = double(int(random() % 61) - 30);
    o.dY = double(int(random() % 41) - 20);
    form.TransformSelectionByOptionBar(false);
    o = kept;
}

inline void SelectSome(TChildForm& form, std::mt19937& random)
{
    TPageData& doc = *form.PageData;
    doc.DeselectAll();
    TGLayar& layer = *doc.CurrentLayer();
    const int count = 1 + int(random() % 3);
    for (int i = 0; i < count && !layer.children.empty(); ++i) {
        TZukei* f = layer.children[random() % layer.children.size()];
        if (f->selected != 0)
            continue;
        f->selected = 1;
        f->SelectAllVertices(true);
        doc.Selection.push_back(f);
    }
    // As a pick or a box selection shows it.
    form.RedrawView(false);
}

// A window showing a millimetre a pixel, over a line from (100, 100) to
// (120, 100) and one from (10, 10) to (30, 10), rendered, with a pixel
// marked far from both: a part drawn anew near them leaves the mark, a
// whole render draws over it.
struct TFarMark {
    TChildForm& form;
    TSen* line = nullptr;
    QPoint far;

    explicit TFarMark(TChildForm& f) : form(f)
    {
        form.Canvas2d->SetWindow(0, 240, 320, 0);
        line = static_cast<TSen*>(form.PageData->AddLine(100, 100, 120, 100, 0, 1));
        form.PageData->AddLine(10, 10, 30, 10, 0, 1);
        form.RedrawView(true);
        far = childtest::ToPixel(form, 300, 220);
        form.Canvas2d->Bitmap->SetPixel(far.x(), far.y(), 0x123456);
    }
    bool Marked() const
    {
        const DrawingSurface& picture = *form.Canvas2d->Bitmap;
        return picture.Pixel(far.x(), far.y()) != picture.Pixel(far.x() - 1, far.y());
    }
};

}  // namespace partialredraw
