#include "render/texmap.h"

#include <QRect>
#include "platform/numtext.h"
#include "platform/surface.h"
#include "platform/surface_raster.h"
#include "render/bigbitmap.h"
#include "render/bmpshape.h"

#include <algorithm>
#include <cmath>

using surface_raster::RoundToPixel;

TexVertex SetTexVertex(TexVertex& vertex, double x, double y, double w, double u, double v)
{
    vertex.x = x;
    vertex.y = y;
    vertex.w = w;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

namespace {

constexpr int kWhiteTexel = 0xFFFFFF;

// Texel positions are nudged by this much before they are cut to whole
// texels: a position that falls a rounding error short of a texel boundary
// (the interpolation adds up inexact steps such as 1/100) counts as reaching
// it, so that a texture spread over a whole number of pixels shows every
// texel equally often.
constexpr double kTexelSnap = 1e-6;

// The three bytes of a texel or colour value in pixel order (B, G, R): a
// texel keeps blue in bits 16..23 and red in the low byte.
bool SameBytes(int colour, ColorValue transparent)
{
    return (ColorValue(colour) & 0xFFFFFF) == (transparent & 0xFFFFFF);
}

uchar* PixelAt(DrawingSurface& bitmap, int x, int y)
{
    return bitmap.ScanLine(y) + std::size_t(x) * std::size_t(bitmap.BytesPerPixel());
}

double Weight(const TexVertex64& p) { return p.z; }
double Weight(const TexVertex& p) { return p.w; }

// One side of the polygon being scanned: the segment from vertex start to
// vertex end of the walk, with its current x, w, u, v and their steps per
// scan line.
struct Edge {
    int end = 0;
    double x = 0, w = 0, u = 0, v = 0;
    double dx = 0, dw = 0, du = 0, dv = 0;
};

template <class Vertex>
class PolygonScanner {
public:
    PolygonScanner(std::span<const Vertex> vertices) : vs_(vertices), n_(int(vertices.size())) {}

    // Calls pixel(x, y, w, u, v) for every pixel of every span that lies in
    // [0, width) x [0, height), in scan order.
    template <class Pixel>
    void Scan(int width, int height, Pixel&& pixel)
    {
        if (n_ < 3)
            return;
        int top = 0;
        double minY = vs_[0].y, maxY = vs_[0].y;
        for (int i = 1; i < n_; ++i) {
            if (vs_[std::size_t(i)].y < minY) {
                minY = vs_[std::size_t(i)].y;
                top = i;
            }
            if (vs_[std::size_t(i)].y > maxY)
                maxY = vs_[std::size_t(i)].y;
        }
        const int ys = RoundToPixel(minY), ye = RoundToPixel(maxY);
        if (ys >= ye)
            return;
        // Rows above the picture are not scanned one by one: the edges are
        // set up for the first visible row as the row-by-row walk would have
        // left them, so that a polygon far above the picture costs nothing.
        const int firstRow = std::max(ys, 0);
        const int endRow = std::min(ye, height);
        if (firstRow >= endRow)
            return;
        Edge forward = EdgeAtRow(top, +1, ys, firstRow);
        Edge backward = EdgeAtRow(top, -1, ys, firstRow);
        for (int y = firstRow; y < endRow; ++y) {
            const double threshold = y + 0.5;
            if (vs_[std::size_t(forward.end)].y < threshold)
                forward = Walk(forward.end, +1, threshold);
            if (vs_[std::size_t(backward.end)].y < threshold)
                backward = Walk(backward.end, -1, threshold);
            const Edge& left = backward.x < forward.x ? backward : forward;
            const Edge& right = backward.x < forward.x ? forward : backward;
            const int xs = RoundToPixel(left.x), xe = RoundToPixel(right.x);
            double dw = 0, du = 0, dv = 0;
            const double span = right.x - left.x;
            if (span > 0) {
                dw = (right.w - left.w) / span;
                du = (right.u - left.u) / span;
                dv = (right.v - left.v) / span;
            }
            const int x0 = std::max(xs, 0), x1 = std::min(xe, width);
            if (x0 < x1) {
                // Pixels left of the picture advance the span's values too.
                double w = left.w, u = left.u, v = left.v;
                if (x0 > xs) {
                    const double skipped = double(x0) - double(xs);
                    w += skipped * dw;
                    u += skipped * du;
                    v += skipped * dv;
                }
                for (int x = x0; x < x1; ++x) {
                    pixel(x, y, w, u, v);
                    w += dw;
                    u += du;
                    v += dv;
                }
            }
            Advance(forward);
            Advance(backward);
        }
    }

private:
    int Next(int i, int dir) const { return ((i + dir) % n_ + n_) % n_; }
    const Vertex& At(int i) const { return vs_[std::size_t(i)]; }

    Edge MakeEdge(int start, int end) const
    {
        const Vertex& s = At(start);
        const Vertex& e = At(end);
        Edge edge;
        edge.end = end;
        edge.x = s.x;
        edge.w = Weight(s);
        edge.u = s.u;
        edge.v = s.v;
        const double dy = e.y - s.y;
        if (dy > 0) {
            edge.dx = (e.x - s.x) / dy;
            edge.dw = (Weight(e) - Weight(s)) / dy;
            edge.du = (e.u - s.u) / dy;
            edge.dv = (e.v - s.v) / dy;
        }
        return edge;
    }

    // From vertex from, steps in the direction to the first vertex whose y
    // is not less than the threshold; the edge runs from its predecessor.
    int WalkEnd(int from, int dir, double threshold, int& start) const
    {
        int cur = from;
        for (int k = 0; k < n_; ++k) {
            const int next = Next(cur, dir);
            if (!(At(next).y < threshold)) {
                start = cur;
                return next;
            }
            cur = next;
        }
        start = cur;
        return cur;
    }

    Edge Walk(int from, int dir, double threshold) const
    {
        int start = from;
        const int end = WalkEnd(from, dir, threshold, start);
        return MakeEdge(start, end);
    }

    // The edge as the scan leaves it at row firstRow after starting at ys:
    // the edge that ends at the first vertex of the walk reaching the row,
    // advanced by the rows since it took over (the row where the highest
    // vertex before its end was passed).
    Edge EdgeAtRow(int top, int dir, int ys, int firstRow) const
    {
        int start = top;
        const int end = WalkEnd(top, dir, firstRow + 0.5, start);
        Edge edge = MakeEdge(start, end);
        double passed = At(top).y;
        for (int i = top; i != start; i = Next(i, dir))
            passed = std::max(passed, At(Next(i, dir)).y);
        const int since = std::max(ys, RoundToPixel(passed));
        const double rows = double(firstRow) - double(std::min(since, firstRow));
        if (rows > 0) {
            edge.x += rows * edge.dx;
            edge.w += rows * edge.dw;
            edge.u += rows * edge.du;
            edge.v += rows * edge.dv;
        }
        return edge;
    }

    static void Advance(Edge& e)
    {
        e.x += e.dx;
        e.w += e.dw;
        e.u += e.du;
        e.v += e.dv;
    }

    std::span<const Vertex> vs_;
    int n_;
};

// The texel at texture coordinates (u / w, v / w), repeated: a negative
// position that is not a whole multiple of the size reads as -1.
int TexelAt(const DrawingSurface& texture, double w, double u, double v)
{
    double tu = 0, tv = 0;
    if (w != 0) {
        tu = u / w;
        tv = v / w;
    }
    const int tw = texture.Width(), th = texture.Height();
    const int tx = TruncToInt(std::floor(tw * tu + kTexelSnap)) % tw;
    const int ty = TruncToInt(std::floor(th * tv + kTexelSnap)) % th;
    return GetBitmapPixel24(texture, tx, ty);
}

template <class Write>
void ScanTexture(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                 Write&& write)
{
    PolygonScanner<TexVertex64> scanner(vertices);
    scanner.Scan(dest.Width(), dest.Height(), [&](int x, int y, double w, double u, double v) {
        write(x, y, TexelAt(texture, w, u, v));
    });
}

// The solution u of the bilinear map for a known v, from the x equation or,
// where that has no slope, from the y equation; -1000 when neither gives one.
double SolveU(double v, double gx, double ex, double fx, double hx, double gy, double ey, double fy, double hy)
{
    const double den = gx * v + ex;
    if (den != 0)
        return (hx - fx * v) / den;
    const double denY = gy * v + ey;
    if (denY != 0)
        return (hy - fy * v) / denY;
    return -1000;
}

bool InUnitSquare(double u, double v)
{
    return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

// Calls write(x, y, texel) for every pixel of the quadrilateral's box
// (inside the destination of the given size) that the inverse map places in
// the texture.
template <class Write>
void MapQuad(int width, int height, std::span<const TexVertex64> vertices, const DrawingSurface& texture, double U,
             double V, Write&& write)
{
    if (vertices.size() < 4)
        return;
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = TruncToInt(vertices[std::size_t(i)].x);
        py[i] = TruncToInt(vertices[std::size_t(i)].y);
    }
    const double ex = double(px[1]) - px[0], ey = double(py[1]) - py[0];
    const double fx = double(px[3]) - px[0], fy = double(py[3]) - py[0];
    const double gx = double(px[2]) - px[3] - px[1] + px[0], gy = double(py[2]) - py[3] - py[1] + py[0];
    const int left = std::max(*std::min_element(px, px + 4), 0);
    const int right = std::min(*std::max_element(px, px + 4), width - 1);
    const int top = std::max(*std::min_element(py, py + 4), 0);
    const int bottom = std::min(*std::max_element(py, py + 4), height - 1);
    const int tw = texture.Width(), th = texture.Height();
    for (int y = top; y <= bottom; ++y) {
        const double hy = double(y) - py[0];
        for (int x = left; x <= right; ++x) {
            const double hx = double(x) - px[0];
            double ua = 0, va = 0, ub = 0, vb = 0;
            InverseBilinear(gx, ex, fx, hx, hy, gy, ey, fy, ua, va, ub, vb);
            double u = 0, v = 0;
            if (InUnitSquare(ua, va))
                u = ua, v = va;
            else if (InUnitSquare(ub, vb))
                u = ub, v = vb;
            else
                continue;
            const int tx = TruncToInt(tw * u * U + kTexelSnap) % tw;
            const int ty = TruncToInt(th * v * V + kTexelSnap) % th;
            write(x, y, GetBitmapPixel24(texture, tx, ty));
        }
    }
}

}  // namespace

void PutPixel(DrawingSurface& bitmap, int x, int y, ColorValue transparent, int colour)
{
    if (SameBytes(colour, transparent))
        return;
    uchar* p = PixelAt(bitmap, x, y);
    p[0] = uchar((colour >> 16) & 255);
    p[1] = uchar((colour >> 8) & 255);
    p[2] = uchar(colour & 255);
}

void PutPixelBlend(DrawingSurface& bitmap, int x, int y, ColorValue transparent, std::uint8_t alpha, int colour)
{
    if (SameBytes(colour, transparent))
        return;
    const int inv = ClampByte(256 - alpha);
    uchar* p = PixelAt(bitmap, x, y);
    const int channel[3] = {(colour >> 16) & 255, (colour >> 8) & 255, colour & 255};
    for (int k = 0; k < 3; ++k)
        p[k] = uchar(p[k] * inv / 256 + (alpha * channel[k] >> 8));
}

namespace {

// The pixels a picture may be written on: those of the destination's clip
// box (a surface drawing a part of another's picture, a band or an area
// drawn anew, is kept to its part by its clip, which these writes through
// the scan lines would otherwise pass by).
QRect WritableBox(const DrawingSurface& dest)
{
    return dest.HasClip() ? dest.ClipBox() & QRect(0, 0, dest.Width(), dest.Height())
                          : QRect(0, 0, dest.Width(), dest.Height());
}

}  // namespace

void TexMapPolygon(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture)
{
    const QRect box = WritableBox(dest);
    ScanTexture(dest, vertices, texture, [&](int x, int y, int texel) {
        if (box.contains(x, y))
            PutPixel(dest, x, y, kWhiteTexel, texel);
    });
}

void TexMapPolygonBlend(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                        std::uint8_t alpha)
{
    const QRect box = WritableBox(dest);
    ScanTexture(dest, vertices, texture, [&](int x, int y, int texel) {
        if (box.contains(x, y))
            PutPixelBlend(dest, x, y, kWhiteTexel, alpha, texel);
    });
}

void TexMapPolygonBlendPrn(DrawingSurface& dest, std::span<const TexVertex64> vertices,
                           const DrawingSurface& texture, std::uint8_t alpha)
{
    TexMapPolygonBlend(dest, vertices, texture, alpha);
}

void TexMapPolygonToBigBitmap(TBigBitmap& dest, std::span<const TexVertex> vertices, const DrawingSurface& texture)
{
    // The big bitmap ignores pixels outside it, so the scan stops at its edges.
    TBigBitmapCanvas& canvas = dest.Canvas();
    PolygonScanner<TexVertex> scanner(vertices);
    scanner.Scan(dest.GetWidth(), dest.GetHeight(), [&](int x, int y, double w, double u, double v) {
        canvas.SetPixel(x, y, ColorValue(TexelAt(texture, w, u, v)));
    });
}

int SolveQuadratic(double a, double b, double c, double& r1, double& r2)
{
    r1 = r2 = 0;
    if (a == 0)
        return 0;
    const double disc = b * b - 4 * a * c;
    if (!(disc >= 0))
        return 0;
    const double root = std::sqrt(disc);
    r1 = (-b + root) / (2 * a);
    r2 = (-b - root) / (2 * a);
    return 1;
}

int InverseBilinear(double gx, double ex, double fx, double hx, double hy, double gy, double ey, double fy,
                    double& ua, double& va, double& ub, double& vb)
{
    const double A = gx * fy - gy * fx;
    const double B = hx * gy - fx * ey + ex * fy - gx * hy;
    const double C = hx * ey - ex * hy;
    if (A == 0) {
        // The quadratic term vanishes (the sides P0P3 and P1P2 are
        // parallel): one solution of B v + C = 0.
        ub = vb = -1000;
        if (B == 0) {
            ua = -1000;
            va = 0;
            return 1;
        }
        va = -C / B;
        ua = SolveU(va, gx, ex, fx, hx, gy, ey, fy, hy);
        return 1;
    }
    if (!SolveQuadratic(A, B, C, va, vb)) {
        ua = ub = -1000;
        return 1;
    }
    ua = SolveU(va, gx, ex, fx, hx, gy, ey, fy, hy);
    ub = SolveU(vb, gx, ex, fx, hx, gy, ey, fy, hy);
    return 1;
}

void TexMapQuad(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                double U, double V)
{
    const QRect box = WritableBox(dest);
    MapQuad(dest.Width(), dest.Height(), vertices, texture, U, V, [&](int x, int y, int texel) {
        if (box.contains(x, y))
            PutPixel(dest, x, y, kWhiteTexel, texel);
    });
}

void TexMapQuadBlend(DrawingSurface& dest, std::span<const TexVertex64> vertices, const DrawingSurface& texture,
                     std::uint8_t alpha, double U, double V)
{
    const QRect box = WritableBox(dest);
    MapQuad(dest.Width(), dest.Height(), vertices, texture, U, V, [&](int x, int y, int texel) {
        if (box.contains(x, y))
            PutPixelBlend(dest, x, y, kWhiteTexel, alpha, texel);
    });
}

void TexMapQuadToCanvas(DrawingSurface& canvas, std::span<const TexVertex64> vertices,
                        const DrawingSurface& texture, double U, double V)
{
    // The canvas drops pixels outside itself, so the box stops at its edges;
    // a position outside the texture has no texel to write.
    MapQuad(canvas.Width(), canvas.Height(), vertices, texture, U, V, [&](int x, int y, int texel) {
        if (texel >= 0)
            canvas.SetPixel(x, y, ColorValue(texel));
    });
}
