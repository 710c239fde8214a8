/*
 * Turns tagged comma-separated lines into figures on one layer of a document. Read splits the
 * lines into rows, picks the target slot, fills a Staged object from the palette and settings
 * sections, then has ReadShapes build the figures into it. The palette has to be in place first,
 * because figures look their colours up while they are being made. A value that does not convert
 * throws out of the section callbacks to Read, which drops the staged figures. After a full parse,
 * Read moves settings, figures and extent over.
 */
#include "formats/tagtext.h"

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/layers.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "figures/ten.h"
#include "geometry/calculator.h"
#include "platform/beep.h"
#include "platform/colortext.h"
#include "platform/encoding.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <cmath>
#include <memory>

namespace {

// A palette record needs at least this many columns, and Staged::Color wraps numbers by it, so
// slots 200 to 255 of the colour array are never looked up.
constexpr int kColorLimit = 200;

// One record's fields with the conversions of the format: a missing column
// gives the default, a column that is there must convert.
class Row {
public:
    explicit Row(const std::vector<AnsiString>& f) : f_(f) {}
    int Size() const { return static_cast<int>(f_.size()); }
    bool Has(int i) const { return i < Size(); }
    // The default stands in for a column past the end of the record only. An empty column that is
    // there still goes to the conversion.
    double Real(int i, double def) const { return Has(i) ? StrToFloat(Trim(f_[size_t(i)])) : def; }
    int Int(int i, int def) const { return Has(i) ? StrToInt(Trim(f_[size_t(i)])) : def; }
    AnsiString Text(int i) const { return Has(i) ? f_[size_t(i)] : AnsiString(); }
    double Expression(int i, double def) const
    {
        return Has(i) ? EvaluateExpression(f_[size_t(i)], kCalcGuard) : def;
    }

private:
    // Held by reference, so a Row must not outlive the split rows; ForSection makes one for each
    // callback.
    const std::vector<AnsiString>& f_;
};

double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

}  // namespace

// What a read makes, handed to the document only once the whole text was read.
struct TVpFileIO::Staged {
    // Stays all zero when the text has no palette section, and every colour number then gives 0.
    std::array<int, 256> colors{};
    AnsiString cuttingPlotter, paperName;
    bool hasCuttingPlotter = false, hasPaperName = false, hasTomboType = false;
    int tomboType = 0;
    int layer = 0;
    struct Made {
        std::unique_ptr<TZukei> figure;
        bool listed;
    };
    // Owns the figures until Read releases them to the layer, so an early return or an exception
    // frees them.
    std::vector<Made> made;
    std::array<double, 4> extent{0.0, 0.0, 1.0, 1.0};

    // Widens the extent to take in a point: (-5, 3) turns the starting 0, 0, 1, 1 into -5, 0, 1,
    // 3. A NaN coordinate changes nothing, since it fails the comparisons in min and max.
    void Include(double x, double y)
    {
        extent[0] = std::min(extent[0], x);
        extent[1] = std::min(extent[1], y);
        extent[2] = std::max(extent[2], x);
        extent[3] = std::max(extent[3], y);
    }
    // Wraps a number into 0 to 199. The second remainder is needed because % keeps the sign: 450
    // gives 50, 200 gives 0, and -1 gives 199.
    int Color(int number) const { return colors[size_t(((number % kColorLimit) + kColorLimit) % kColorLimit)]; }
};

TVpFileIO::TVpFileIO(TPageData* doc, TList* figures, std::function<void(int)> progress)
    : doc_(doc), figures_(figures), progress_(std::move(progress))
{
}

namespace {

// Runs fn over the records of one section: the lines after its first
// opening tag up to its first closing tag.
template <typename Fn>
void ForSection(const std::vector<std::vector<AnsiString>>& rows, const char* tag, Fn fn)
{
    const AnsiString open = AnsiString("<") + tag + ">";
    const AnsiString close = AnsiString("</") + tag + ">";
    bool inside = false;
    // Other tags are not recognised here, so a section without its closing tag runs to the last
    // line and passes everything on as records.
    for (const auto& fields : rows) {
        const AnsiString& first = fields.empty() ? AnsiString() : fields[0];
        // Tested whether or not the section is open: a closing tag ahead of the opening one ends
        // the search with no records.
        if (SameText(first, close))
            return;
        if (SameText(first, open)) {
            inside = true;
            continue;
        }
        if (inside)
            fn(Row(fields));
    }
}

}  // namespace

// Scans all rows again for each section, in a fixed order. The figures, and so the layer's
// children, are grouped by kind whatever order the sections have in the text. Needs the layer and
// colours in st to be set already.
void TVpFileIO::ReadShapes(const std::vector<std::vector<AnsiString>>& rows, Staged& st) const
{
    const int layer = st.layer;
    // The attributes every shape starts from.
    auto attributes = [&](TZukei& f, int lineType, const int* pen, const int* brush, double width) {
        // A null pen or brush leaves that colour as a new TZukei has it.
        TZukei scratch;
        // The cast keeps the low eight bits, so a line type of 257 becomes 1.
        scratch.SetLineType(static_cast<std::uint8_t>(lineType));
        scratch.SetJwwLayerNo(static_cast<std::int16_t>(layer));
        scratch.SetJwwLayerGroupNo(static_cast<std::int16_t>(layer));
        scratch.SetJwwFlags(0);
        if (pen)
            scratch.SetPenColor(st.Color(*pen));
        if (brush)
            scratch.SetBrushColor(st.Color(*brush));
        scratch.SetPenWidth(width);
        f.CopyAttributes(&scratch);
        f.UpdateBounds(nullptr);
    };
    auto keep = [&](TZukei* f, bool listed) { st.made.push_back({std::unique_ptr<TZukei>(f), listed}); };
    auto line = [&](const Row& r, bool tombo) {
        const double x1 = r.Real(0, 0), y1 = r.Real(1, 0), x2 = r.Real(2, 0), y2 = r.Real(3, 0);
        const int color = r.Int(4, 1), lineType = r.Int(5, 1);
        // The results are dropped; converting these columns makes a record with a bad number in
        // them fail the read. Column 9 is not looked at, and column 10 is checked for LINE records
        // only.
        r.Int(6, 0), r.Int(7, 1), r.Int(8, 1);
        if (!tombo)
            r.Int(10, 0);
        auto* f = new TSen(x1, y1, x2, y2);
        attributes(*f, lineType, &color, nullptr, tombo ? 0.5 : 0.15);
        // Registration lines join the layer but are neither selected nor put in the caller's
        // figure list.
        keep(f, !tombo);
        st.Include(x1, y1);
        st.Include(x2, y2);
    };
    ForSection(rows, "LINE", [&](const Row& r) { line(r, false); });
    if (progress_) progress_(25);
    ForSection(rows, "ARC", [&](const Row& r) {
        const double cx = r.Real(0, 0), cy = r.Real(1, 0), radius = r.Real(2, 0);
        // A missing flatness makes a circle: a flat ellipse of no height is
        // never what a short record means.
        const double ratio = r.Real(3, 1.0);
        const double s = r.Real(4, 0), e = r.Real(5, 360), tilt = r.Real(6, 0);
        const int color = r.Int(7, 1), lineType = r.Int(8, 1);
        r.Int(9, 0), r.Int(10, 1), r.Int(11, 1);
        // A start beyond the end means the arc passes through 0 degrees, so one turn is added to
        // keep the sweep positive: 350 to 10 becomes 350 to 370, a sweep of 20 degrees.
        double rs = Radians(s), re = Radians(e);
        if (rs > re)
            re += 2 * M_PI;
        auto* f = new TEnko();
        f->SetX(cx);
        f->SetY(cy);
        f->SetRadius(radius);
        f->SetRatio(ratio);
        f->SetStartAngle(rs);
        f->SetArcAngle(re - rs);
        f->SetTiltAngle(Radians(tilt));
        // Compared in degrees before any conversion to radians: the defaults 0 and 360 both leave
        // 0, which marks a full circle.
        f->SetFullCircle(std::fmod(s, 360.0) == std::fmod(e, 360.0) ? 1 : 0);
        attributes(*f, lineType, &color, nullptr, 0.15);
        keep(f, true);
        // Uses the square around the whole radius and ignores angles, tilt and flatness, so a
        // short arc can widen the extent beyond what it covers.
        st.Include(cx - radius, cy - radius);
        st.Include(cx + radius, cy + radius);
    });
    if (progress_) progress_(35);
    ForSection(rows, "TEXT", [&](const Row& r) {
        const double x1 = r.Real(0, 0), y1 = r.Real(1, 0), x2 = r.Real(2, 0), y2 = r.Real(3, 0);
        r.Int(4, 0), r.Int(5, 1);
        const double style = r.Real(6, 1);
        for (int i = 7; i <= 11; ++i)
            r.Int(i, 1);
        const double w = r.Real(12, 0), h = r.Real(13, 0), sp = r.Real(14, 0), angle = r.Real(15, 0);
        r.Int(16, 0), r.Int(17, 1), r.Int(18, 1), r.Int(23, 0);
        auto* f = new TMoji();
        f->SetX1(x1), f->SetY1(y1), f->SetX2(x2), f->SetY2(y2);
        f->SetCharWidth(w), f->SetCharHeight(h), f->SetSpacing(sp), f->SetAngle(angle);
        f->SetText(r.Text(19));
        f->SetFontName(r.Text(20));
        // The style column serves twice: 2.5 gives line type 2, while the style code keeps 2.5.
        const int lineType = TruncToInt(style);
        attributes(*f, lineType, nullptr, nullptr, 0.15);
        f->SetStyleCode(style);
        // Worked out again now that the style code is set, because the extent below is taken from
        // these bounds.
        f->UpdateBounds(nullptr);
        keep(f, true);
        st.Include(f->left, f->top);
        st.Include(f->left + f->width, f->top + f->height);
    });
    if (progress_) progress_(45);
    ForSection(rows, "POINT", [&](const Row& r) {
        const double x = r.Real(0, 0), y = r.Real(1, 0);
        const int color = r.Int(2, 1);
        r.Int(3, 0), r.Int(4, 1), r.Int(5, 1);
        auto* f = new TTen();
        f->SetX(x);
        f->SetY(y);
        f->SetUserInt(0);
        attributes(*f, 1, &color, nullptr, 0.15);
        keep(f, true);
        st.Include(x, y);
    });
    if (progress_) progress_(50);
    ForSection(rows, "IMAGE", [&](const Row& r) {
        // The file name is in column 8; a record too short to have it is skipped without failing
        // the read.
        if (r.Size() <= 8)
            return;
        const double x1 = r.Real(0, 0), y1 = r.Real(1, 0), x2 = r.Real(2, 0), y2 = r.Real(3, 0);
        r.Int(4, 0), r.Int(5, 0), r.Int(6, 1), r.Int(7, 1), r.Int(10, -1);
        auto* f = new TPolygon();
        // The record holds two opposite corners; the vertices go round the rectangle between them.
        f->AddVertex(x1, y1);
        f->AddVertex(x2, y1);
        f->AddVertex(x2, y2);
        f->AddVertex(x1, y2);
        f->textureWidth = std::fabs(x1 - x2 + 0.5);
        f->textureHeight = std::fabs(y1 - y2 + 0.5);
        f->textureAngle = 0;
        f->alpha = 255;
        f->imageIndex = -1;
        f->fileName = r.Text(8);
        attributes(*f, 0, nullptr, nullptr, 0.15);
        keep(f, true);
        st.Include(x1, y1);
        st.Include(x2, y2);
    });
    if (progress_) progress_(65);
    auto polygon = [&](const Row& r, bool arrow) {
        if (r.Size() <= 17)
            return;
        const int n = r.Int(0, 0);
        // Coordinates start at column 17, so 25 fields allow at most (25 - 17) / 2 = 4 vertices.
        // Halving the field count, rather than doubling n, keeps a huge n from overflowing.
        if (n < 0 || n > (r.Size() - 17) / 2)
            throw EConvertError("polygon with fewer coordinates than vertices");
        int pen = r.Int(1, 1);
        const int lineType = r.Int(2, 1);
        int brush = r.Int(3, 1);
        r.Int(4, 1), r.Int(5, 0), r.Int(6, 1), r.Int(7, 1);
        auto* f = new TPolygon();
        // Vertex columns are converted after the polygon exists and may throw; hold frees it then,
        // and otherwise hands it to keep at the end.
        std::unique_ptr<TPolygon> hold(f);
        f->fileName = r.Text(9);
        f->textureWidth = r.Expression(10, 0);
        f->textureHeight = r.Expression(11, 0);
        f->textureAngle = r.Expression(12, 0);
        const double alpha = r.Expression(13, 0);
        r.Expression(14, -1), r.Expression(15, 0), r.Expression(16, 0);
        if (arrow) {
            pen = brush = 0;
            f->alpha = 255;
        } else {
            // The remainder is taken as a double because casting an out-of-range value to int is
            // undefined: 300.7 becomes 300, then 44. Infinity and NaN give 0.
            const double whole = std::trunc(alpha);
            f->alpha = std::isfinite(whole) ? static_cast<int>(std::fmod(whole, 256.0)) : 0;
        }
        f->imageIndex = -1;
        for (int k = 0; k < n; ++k) {
            const double x = r.Real(17 + 2 * k, 0), y = r.Real(18 + 2 * k, 0);
            f->AddVertex(x, y);
            st.Include(x, y);
        }
        // One optional column may follow the last coordinate, column 25 for four vertices; it is
        // only checked to be a number.
        if (r.Has(17 + 2 * n))
            r.Int(17 + 2 * n, 0);
        // Columns 1 and 3 are colour numbers; a registration arrow is black.
        const int penColorNo = pen, brushColorNo = brush;
        attributes(*f, lineType, nullptr, nullptr, 0.15);
        // Set after attributes, whose copy would otherwise replace them. An arrow takes the colour
        // value 0 itself, not palette entry 0, which the text can define as another colour.
        f->SetPenColor(arrow ? 0 : st.Color(penColorNo));
        f->SetBrushColor(arrow ? 0 : st.Color(brushColorNo));
        keep(hold.release(), true);
    };
    ForSection(rows, "POLYGON", [&](const Row& r) { polygon(r, false); });
    ForSection(rows, "TOMBO", [&](const Row& r) { line(r, true); });
    ForSection(rows, "TOMBOARROW", [&](const Row& r) { polygon(r, true); });
    if (progress_) progress_(90);
}

int TVpFileIO::Read(const TStringList& lines, int layer)
{
    if (lines.Count() == 0) {
        Beep();
        return -1;
    }
    if (progress_) progress_(5);
    // Each line split once; an empty line is one empty field.
    std::vector<std::vector<AnsiString>> rows(static_cast<size_t>(lines.Count()));
    TStringList split;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].empty()) {
            rows[size_t(i)].emplace_back();
            continue;
        }
        split.SetCommaText(lines[i]);
        for (int k = 0; k < split.Count(); ++k)
            rows[size_t(i)].push_back(split[k]);
    }

    Staged st;
    TGPage& page = *doc_->Page;
    const bool listMode = layer >= 0;
    if (listMode) {
        // The slot range is tested before Layers is indexed with it.
        if (page.GetCount() == 0 || layer >= TPageData::kLayerSlots || !doc_->Layers[size_t(layer)])
            return -1;
        st.layer = layer;
    } else {
        // A new layer goes in the slot after the page's current ones.
        st.layer = page.GetCount();
        if (st.layer >= TPageData::kLayerSlots)
            return -1;  // every layer slot is taken
    }
    try {
        // With several palette records the last one wins.
        ForSection(rows, "PALETTE", [&](const Row& r) {
            if (r.Size() < kColorLimit)
                throw EConvertError("palette of fewer than 200 colours");
            for (int j = 0; j < kColorLimit; ++j)
                st.colors[size_t(j)] = static_cast<int>(StringToColor(Trim(r.Text(j))));
        });
        ForSection(rows, "TOMBOTYPE", [&](const Row& r) {
            // Unlike the Row conversions, text that is not a number gives 0 here and does not fail
            // the read.
            st.tomboType = StrToIntDef(Trim(r.Text(0)), 0);
            st.hasTomboType = true;
        });
        ForSection(rows, "CUTTINGPAPER", [&](const Row& r) {
            st.paperName = r.Text(0);
            st.hasPaperName = true;
        });
        ForSection(rows, "CUTTINGPOLTER", [&](const Row& r) {
            st.cuttingPlotter = r.Text(0);
            st.hasCuttingPlotter = true;
        });
        if (progress_) progress_(15);
        ReadShapes(rows, st);
    } catch (const std::exception&) {
        return -1;
    }

    // The whole text was read: into the document with it.
    if (st.hasTomboType)
        doc_->TomboType = st.tomboType;
    if (st.hasPaperName)
        doc_->PaperName = st.paperName;
    if (st.hasCuttingPlotter)
        doc_->CuttingPlotter = st.cuttingPlotter;
    TGLayar* target = doc_->Layers[size_t(st.layer)];
    if (!listMode) {
        const AnsiString name = layerName_.empty() ? Sjis(u8"新規レイヤ") : layerName_;
        target = doc_->CreateLayer(st.layer, name, true, true, true, true, true, 1.0);
        if (!target)
            return -1;
    }
    for (auto& m : st.made) {
        // Released so that the layer's figures are not freed along with st.
        TZukei* f = m.figure.release();
        target->AddChild(f);
        if (listMode && m.listed && figures_) {
            f->SetSelected(true);
            figures_->push_back(f);
        }
    }
    target->UpdateBounds(doc_->Reference.get());
    // Replaced only on success; after a failed read GetExtent still gives the previous extent.
    extent_ = st.extent;
    return 0;
}
