#pragma once
// The floor the benchmarks that draw a page of the figure documents stand
// beside (see figure_documents.h).
#include "figure_documents.h"

#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "geometry/measures.h"
#include "render/canvas2d.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace figure_documents {

// A text drawn by QPainter at the angle, cut to the box of its ink; the
// picture's offset is where that box lies from the text's start.
inline QImage TextPicture(const QFont& font, const QString& text, int angle)
{
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setFont(font);
    p.translate(80, 80);
    p.rotate(-angle);
    p.drawText(QPointF(0, 0), text);
    p.end();
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                ink |= QRect(x, y, 1, 1);
    QImage cut = image.copy(ink);
    cut.setOffset(ink.topLeft() - QPoint(80, 80));
    return cut;
}

// The floor of drawing a page of the figure documents: bare QPainter
// (aliased, one thread) putting down what the page shows, prepared
// beforehand in screen coordinates: the lines as lines grouped by pen, the
// arcs as the segments of the canvas's step count, one drawLines call per
// pen for all of them, each text as a pre-made picture of its word and
// angle, the polygons as polygons and polylines.
class PageFloor {
public:
    explicit PageFloor(TPageData& doc)
    {
        TDCanvas2d canvas(1920, 1080, doc.Palette.get());
        canvas.SetViewport(0, 0, 1920, 1080);
        canvas.SetWindow(0, 0, kSheetWidth, kSheetHeight);
        const auto screen = [&canvas](double x, double y) {
            canvas.WorldToScreen(x, y);
            return QPointF(x, y);
        };
        const double pixelsPerMm = std::fabs(canvas.ScaleY);
        QFont font(QStringLiteral("IPAGothic"));
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
        font.setPixelSize(std::max(1, int(3 * pixelsPerMm)));
        for (TZukei* figure : doc.CurrentLayer()->children) {
            const QColor pen = QColor::fromRgb(QRgb(figure->penColor)).rgb();
            if (const auto* line = dynamic_cast<const TSen*>(figure)) {
                lines_[pen.rgb()].push_back(QLineF(screen(line->ends[0].x, line->ends[0].y),
                                                   screen(line->ends[1].x, line->ends[1].y)));
            } else if (const auto* arc = dynamic_cast<const TEnko*>(figure)) {
                const double sweep = std::min(std::fabs(arc->arcAngle), 2.0 * kPi);
                const int steps = std::max(1, int(std::ceil(sweep / ArcStepAt(arc->radius * pixelsPerMm))));
                std::vector<QLineF>& segments = arcs_[pen.rgb()];
                QPointF from;
                for (int i = 0; i <= steps; ++i) {
                    double x = 0, y = 0;
                    EllipsePointRad(x, y, arc->centre[0].x, arc->centre[0].y, arc->radius, arc->ratio,
                                    arc->startAngle + sweep * i / steps, arc->tiltAngle);
                    const QPointF to = screen(x, y);
                    if (i > 0)
                        segments.emplace_back(from, to);
                    from = to;
                }
            } else if (const auto* text = dynamic_cast<const TMoji*>(figure)) {
                texts_.push_back(Placed{&Picture(font, text->text, int(text->angle)),
                                        screen(text->startPoint.x, text->startPoint.y).toPoint()});
            } else if (const auto* polygon = dynamic_cast<const TPolygon*>(figure)) {
                Shape shape;
                for (const XY& v : polygon->vertices)
                    shape.points << screen(v.x, v.y);
                shape.closed = polygon->closed != 0;
                shape.filled = polygon->filled != 0;
                shape.pen = polygon->outlined != 0 ? QPen(pen, 0) : QPen(Qt::NoPen);
                shape.brush = QColor::fromRgb(QRgb(polygon->brushColor));
                shapes_.push_back(shape);
            }
        }
    }

    void Draw(QImage& target) const
    {
        target.fill(Qt::white);
        QPainter painter(&target);
        for (const auto& [rgb, lines] : lines_) {
            painter.setPen(QPen(QColor::fromRgb(rgb), 0));
            painter.drawLines(lines.data(), int(lines.size()));
        }
        for (const auto& [rgb, segments] : arcs_) {
            painter.setPen(QPen(QColor::fromRgb(rgb), 0));
            painter.drawLines(segments.data(), int(segments.size()));
        }
        for (const Placed& t : texts_)
            painter.drawImage(t.at + t.image->offset(), *t.image);
        for (const Shape& shape : shapes_) {
            painter.setPen(shape.pen);
            if (!shape.closed) {
                painter.drawPolyline(shape.points);
                continue;
            }
            painter.setBrush(shape.filled ? QBrush(shape.brush) : QBrush(Qt::NoBrush));
            painter.drawPolygon(shape.points);
        }
    }

private:
    struct Placed {
        const QImage* image;
        QPoint at;
    };
    struct Shape {
        QPolygonF points;
        bool closed = true;
        bool filled = true;
        QPen pen;
        QColor brush;
    };

    const QImage& Picture(const QFont& font, const AnsiString& word, int angle)
    {
        QImage& image = pictures_[{word, angle}];
        if (image.isNull())
            image = TextPicture(font, QString::fromStdString(word), angle);
        return image;
    }

    std::map<QRgb, std::vector<QLineF>> lines_;
    std::map<QRgb, std::vector<QLineF>> arcs_;
    std::vector<Placed> texts_;
    std::vector<Shape> shapes_;
    std::map<std::pair<AnsiString, int>, QImage> pictures_;
};

}  // namespace figure_documents
