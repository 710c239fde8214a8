/*
 * Turns tag text and JWC records into figures of a document. A file is first read whole into
 * memory; then TVpFileIO builds the figures of a tag text itself, while TJwcIO holds JWC records
 * from which JwcConversion makes the figures. The JWC routines differ in the reader call, in the
 * conversion switches and in where the figures go: onto the document's layers, into groups on the
 * current layer, or into the caller's list. A JWC file the reader refuses ends the work before any
 * figure is made.
 */
#include "formats/imports.h"

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "formats/drawingfile.h"
#include "formats/jwcio.h"
#include "formats/sheet.h"
#include "formats/tagtext.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/stringlist.h"

#include <cmath>
#include <string>

namespace {

// wholeOnly: false, besides the beep, when the reader gave up on the text.
bool ImportTag(TPageData& doc, const AnsiString& path, int layer, const ImportProgress& progress,
               TList* figures, bool wholeOnly = false)
{
    std::string bytes;
    if (!ReadDrawingFile(path, bytes))
        return false;
    TStringList lines;
    lines.SetText(bytes);
    // Swapping with an empty temporary frees the raw bytes now, so they do not take up memory
    // beside the split lines while the reader works.
    std::string().swap(bytes);
    if (progress)
        progress(-100);
    TVpFileIO reader(&doc, figures, progress);
    const AnsiString name = ExtractFileName(path);
    const AnsiString ext = ExtractFileExt(name);
    reader.SetLayerName(name.substr(0, name.size() - ext.size()));
    if (reader.Read(lines, layer) != 0) {
        Beep();
        // This return comes before the view window is set. Without wholeOnly the failure only
        // beeps, and the extent the reader reached still becomes the view.
        if (wholeOnly)
            return false;
    }
    const auto extent = reader.GetExtent();
    for (int i = 0; i < 4; ++i)
        doc.ViewWindow[i] = extent[size_t(i)];
    return true;
}

// How one reading of JWC records becomes figures.
struct JwcConversion {
    const TPageData& doc;
    const std::array<double, 11>* penWidths;  // none: widths as the page gives them
    bool verticalFonts;                       // "@" before the font of vertical texts
    bool clampTextColor;                     // text colours kept inside the palette

    void Attributes(TZukei& f, int color, const int* lineType) const
    {
        // The page's attributes come first, because the colour, line type and width set below must
        // override them.
        f.CopyAttributes(doc.Page.get());
        f.SetPenColor(static_cast<int>(doc.Palette->GetColor(color)));
        if (lineType)
            f.SetLineType2(static_cast<std::uint8_t>(*lineType));
        // Texts and points pass no line type, so the table applies to lines and arcs alone. The
        // range test keeps the index inside its 11 entries; other colours keep the page's width.
        if (penWidths && lineType && color >= 0 && color <= 10)
            f.SetPenWidth((*penWidths)[size_t(color)]);
    }
    TZukei* Line(const TALine& l) const
    {
        auto* f = new TSen(l.x1, l.y1, l.x2, l.y2);
        Attributes(*f, l.attrInt1, &l.attrInt2);
        f->UpdateBounds(nullptr);
        return f;
    }
    // Null for an arc without radius.
    TZukei* Arc(const TAArc& a) const
    {
        // Written as a negated test so that a NaN radius is refused along with zero and negative
        // ones.
        if (!(a.r > 0))
            return nullptr;
        auto* f = new TEnko();
        f->SetX(a.cx);
        f->SetY(a.cy);
        f->SetRadius(a.r);
        f->SetStartAngle(a.start * M_PI / 180);
        // The figure takes a start and a sweep, in radians, where the record has two end angles in
        // degrees: 30 to 120 gives a sweep of 90 degrees, about 1.571.
        f->SetArcAngle((a.end - a.start) * M_PI / 180);
        f->SetRatio(a.ratio);
        f->SetTiltAngle(a.rotation * M_PI / 180);
        // Ends that agree after removing whole turns make a full circle: 0 and 360 both leave 0,
        // 90 and 450 both leave 90. Equal ends count as full too.
        f->SetFullCircle(std::fmod(a.start, 360.0) == std::fmod(a.end, 360.0) ? 1 : 0);
        Attributes(*f, a.attrInt1, &a.attrInt2);
        f->UpdateBounds(nullptr);
        return f;
    }
    TZukei* Text(const TAText& t) const
    {
        auto* f = new TMoji();
        f->SetX1(t.x1);
        f->SetY1(t.y1);
        f->SetStyleCode(0);
        f->SetCharWidth(t.charWidth);
        f->SetCharHeight(t.charHeight);
        f->SetSpacing(t.spacing);
        f->SetAngle(t.angle);
        f->SetCr(t.charHeight);
        f->SetFontName(verticalFonts && (t.flags & 0x20) ? "@" + t.fontName : t.fontName);
        f->SetText(t.text);
        int color = t.colorNo;
        if (clampTextColor) {
            const int count = doc.Palette->Count();
            // Negative numbers become 0 and large ones wrap round: with 16 colours, 18 gives 2.
            // The count test avoids a division by zero on an empty palette.
            color = color < 0 ? 0 : (count > 0 ? color % count : 0);
        }
        Attributes(*f, color, nullptr);
        f->UpdateBounds(nullptr);
        return f;
    }
    TZukei* Point(const TAPoint& p) const
    {
        auto* f = new TTen();
        f->SetX(p.x);
        f->SetY(p.y);
        Attributes(*f, p.attrInt1, nullptr);
        f->UpdateBounds(nullptr);
        return f;
    }
};

// Lines, arcs, texts and points, each in record order, as figures with the
// Jw_cad layer number they came from.
template <typename Fn>
void ForEachRecord(TJwcIO& io, const JwcConversion& c, Fn fn)
{
    // Records are numbered from 1. The layer number sits in a different field for each kind:
    // attrInt3 for lines and arcs, layer for texts, attrInt2 for points.
    for (int i = 1; i <= io.GetLineCount(); ++i)
        fn(io.GetLine(i).attrInt3, c.Line(io.GetLine(i)));
    // Arcs without radius give null and are dropped here, so fn can use its figure unchecked.
    for (int i = 1; i <= io.GetArcCount(); ++i)
        if (TZukei* f = c.Arc(io.GetArc(i)))
            fn(io.GetArc(i).attrInt3, f);
    for (int i = 1; i <= io.GetTextCount(); ++i)
        fn(io.GetText(i).layer, c.Text(io.GetText(i)));
    for (int i = 1; i <= io.GetPointCount(); ++i)
        fn(io.GetPoint(i).attrInt2, c.Point(io.GetPoint(i)));
}

void MakeJwcPage(TPageData& doc, TJwcIO& io, bool preview)
{
    TGPage& page = *doc.Page;
    double w, h;
    SetSheetFromPaperCode(page, static_cast<int>(io.Header().values[TJwcIO::kPaperCode]), w, h);
    page.scale = UsableScale(preview ? io.Header().groupScalesF[0] : io.Header().values[TJwcIO::kScale]);
    for (int i = 0; i < TPageData::kLayerSlots; ++i) {
        // Sixteen consecutive layers share a group scale, so layer 35 takes that of group 2. A
        // preview gives every layer the page scale instead.
        const double scale = preview ? page.scale : UsableScale(io.GroupScale(i / 16));
        doc.CreateLayer(i, std::to_string(i), true, true, true, true, true, scale);
    }
}

bool LoadJwc(TPageData& doc, const AnsiString& path, const ImportProgress& progress, bool preview)
{
    std::string bytes;
    if (!ReadDrawingFile(path, bytes))
        return false;
    std::array<double, 11> widths{};
    if (!preview)
        widths = ReadJwcPenWidths();
    TJwcIO io;
    if ((preview ? io.AppendBytes(bytes) : io.ReadBytes(bytes)) != 0)
        return false;
    // Runs only after the reader has accepted the file, so a refused one leaves the document
    // alone, and before the conversion, which needs the layers to exist.
    MakeJwcPage(doc, io, preview);
    // A preview takes page widths, plain font names and unchanged text colours; a real load
    // switches on all three adjustments.
    const JwcConversion c{doc, preview ? nullptr : &widths, !preview, !preview};
    int made = 0;
    ForEachRecord(io, c, [&](int layer, TZukei* f) {
        // A record of a layer the drawing cannot have goes to layer 0.
        TGLayar* target = doc.Layers[size_t(layer >= 0 && layer < 256 ? layer : 0)];
        target->AddChild(f);
        if (progress)
            progress(++made);
    });
    // Bounds are worked out once per layer, after the last figure is in.
    for (TGLayar* layer : doc.Layers)
        if (layer)
            layer->UpdateBounds(doc.Reference.get());
    return true;
}

}  // namespace

std::array<double, 11> ReadJwcPenWidths()
{
    static const double defaults[11] = {0.15, 0.1, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.8, 0.9, 1.0};
    TMemIniFile ini(TDefFolder::GetIniFileName());
    std::array<double, 11> widths{};
    // The index is both the ini key and the place in the defaults, so a missing key "3" gives
    // 0.25.
    for (int i = 0; i <= 10; ++i)
        widths[size_t(i)] = ini.ReadFloat("mPenWidth", std::to_string(i), defaults[i]);
    return widths;
}

bool ImportTagText(TPageData& doc, const AnsiString& path, const ImportProgress& progress)
{
    return ImportTag(doc, path, -1, progress, nullptr);
}

bool ImportTagTextPreview(TPageData& doc, const AnsiString& path, const ImportProgress& progress)
{
    return ImportTag(doc, path, -1, progress, nullptr, true);
}

bool ImportTagTextToLayer(TPageData& doc, const AnsiString& path, int layer,
                          const ImportProgress& progress, TList* figures)
{
    return ImportTag(doc, path, layer, progress, figures);
}

bool InsertJwcFile(TPageData& doc, const AnsiString& path, TList* figures,
                   const ImportProgress& progress)
{
    std::string bytes;
    if (!ReadDrawingFile(path, bytes))
        return false;
    const std::array<double, 11> widths = ReadJwcPenWidths();
    TJwcIO io;
    if (io.ReadBytes(bytes) != 0)
        return false;
    TGLayar* current = doc.CurrentLayer();
    // Checked before any figure is made, since the groups would have no layer to go to.
    if (!current)
        return false;
    // The record total, negated, announces the maximum; arcs without radius are counted in it but
    // make no figure, so the last position can stay below it.
    if (progress)
        progress(-(io.GetLineCount() + io.GetArcCount() + io.GetTextCount() + io.GetPointCount()));
    // One group per Jw_cad layer, in layer order; within it lines, arcs,
    // texts and points in record order.
    std::array<TGroup*, 256> groups{};
    const JwcConversion c{doc, &widths, true, false};
    int made = 0;
    ForEachRecord(io, c, [&](int layer, TZukei* f) {
        // Masking keeps the index within the 256 groups: layer 300 goes to group 44, and -1 to
        // group 255.
        TGroup*& g = groups[size_t(layer & 0xFF)];
        // A group is made at its layer's first figure, so layers without figures leave a null
        // entry, skipped below.
        if (!g) {
            g = new TGroup();
            g->SetName(path);
        }
        g->AddChild(f);
        if (progress)
            progress(++made);
    });
    for (TGroup* g : groups)
        if (g) {
            // Each group's bounds are set once it is complete, before it joins the current layer.
            g->UpdateBounds(doc.Reference.get());
            current->AddChild(g);
        }
    if (figures)
        figures->clear();
    return true;
}

bool LoadJwcFile(TPageData& doc, const AnsiString& path, const ImportProgress& progress)
{
    return LoadJwc(doc, path, progress, false);
}

bool LoadJwcPreview(TPageData& doc, const AnsiString& path, const ImportProgress& progress)
{
    return LoadJwc(doc, path, progress, true);
}

bool ReadJwcForPlacement(const TPageData& doc, const AnsiString& path, double scale, TList& figures,
                         const ImportProgress& progress)
{
    std::string bytes;
    if (!ReadDrawingFile(path, bytes))
        return false;
    TJwcIO io;
    if (io.AppendBytes(bytes) != 0)
        return false;
    // Zero, negative, infinite and NaN scales become 1, which keeps the divisions below defined.
    const double s = std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
    if (progress)
        progress(-(io.GetLineCount() + io.GetArcCount() + io.GetTextCount() + io.GetPointCount()));
    const JwcConversion c{doc, nullptr, false, false};
    // Figures gather here first and reach the caller's list only at the end, behind whatever it
    // already holds.
    TList made;
    auto take = [&](TZukei* f) {
        f->SelectAllVertices(true);
        f->SetSelected(true);
        made.push_back(f);
        if (progress)
            progress(int(made.size()));
    };
    for (int i = 1; i <= io.GetLineCount(); ++i) {
        // The record is copied because it is scaled before conversion; at scale 50 an x of 100
        // becomes 2. Layer numbers are not used here.
        TALine l = io.GetLine(i);
        l.x1 /= s, l.y1 /= s, l.x2 /= s, l.y2 /= s;
        take(c.Line(l));
    }
    for (int i = 1; i <= io.GetArcCount(); ++i) {
        TAArc a = io.GetArc(i);
        // The radius is divided like the centre, while angles and ratio do not depend on scale and
        // stay as read.
        a.cx /= s, a.cy /= s, a.r /= s;
        if (TZukei* f = c.Arc(a))
            take(f);
    }
    for (int i = 1; i <= io.GetTextCount(); ++i) {
        TAText t = io.GetText(i);
        // Only the position is divided; character width, height and spacing stay as in the file.
        t.x1 /= s, t.y1 /= s;
        take(c.Text(t));
    }
    for (int i = 1; i <= io.GetPointCount(); ++i) {
        TAPoint p = io.GetPoint(i);
        p.x /= s, p.y /= s;
        take(c.Point(p));
    }
    figures.insert(figures.end(), made.begin(), made.end());
    return true;
}
