#pragma once
// A metafile recorder's records read back by our own reader, for the tests
// that check what a canvas recorded.

#include "platform/emf.h"
#include "platform/emfreader.h"
#include "platform/surface.h"

#include <QPoint>
#include <QRegion>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kuvo_test {

class EmfReadBack {
public:
    explicit EmfReadBack(EmfRecorder& recorder) : recorder_(recorder) {}

    // The metafile as read back; recording ends with the first call.
    const EmfDocument& Doc()
    {
        if (!doc_) {
            std::string error;
            doc_ = ReadEmf(recorder_.Finish(), &error);
            EXPECT_TRUE(doc_.has_value()) << error;
            if (!doc_)
                doc_ = EmfDocument{};
        }
        return *doc_;
    }
    // The records of one type, in order.
    std::vector<const EmfRecord*> All(std::uint32_t type)
    {
        std::vector<const EmfRecord*> found;
        for (const EmfRecord& r : Doc().records)
            if (r.type == type)
                found.push_back(&r);
        return found;
    }
    // The records that put pixels on the page, played onto a white picture
    // of w x h device pixels (the page mapped y up): clip regions, pictures (copy, and, or) and pixels.
    DrawingSurface Played(int w, int h)
    {
        DrawingSurface page(w, h);
        for (const EmfRecord& r : Doc().records) {
            if (r.type == emf::kExtSelectClipRgn) {
                if (r.region->isDefault) {
                    page.ClearClip();
                    continue;
                }
                QRegion region;
                for (const EmfRectL& e : r.region->rects)
                    region += QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
                page.SetClipRegion(region);
            } else if (r.type == emf::kStretchDIBits) {
                const EmfPicture& p = *r.picture;
                const CopyMode mode = p.rop == emf::kSrcAnd     ? CopyMode::And
                                      : p.rop == emf::kSrcPaint ? CopyMode::Or
                                                                : CopyMode::Copy;
                // The destination as the device shows it: its corner at the
                // picture's upper edge (the larger y), a negative height,
                // the rows from the top.
                page.CopyFrom(p.image, 0, 0, p.image.width(), p.image.height(), p.xDest, h - p.yDest, p.cxDest,
                              -p.cyDest, mode);
            } else if (r.type == emf::kSetPixelV) {
                page.SetPixel(r.points[0].x(), h - r.points[0].y(), ColorValue(r.values[0]));
            }
        }
        return page;
    }
    // Moves and lines in order: (type, point).
    std::vector<std::pair<std::uint32_t, QPoint>> Path()
    {
        std::vector<std::pair<std::uint32_t, QPoint>> out;
        for (const EmfRecord& r : Doc().records)
            if ((r.type == emf::kMoveToEx || r.type == emf::kLineTo) && !r.points.empty())
                out.emplace_back(r.type, r.points[0]);
        return out;
    }
    // The characters written, joined.
    std::string Text()
    {
        QString all;
        for (const EmfRecord* r : All(emf::kExtTextOutW))
            if (r->text)
                all += r->text->text;
        return all.toStdString();
    }

private:
    EmfRecorder& recorder_;
    std::optional<EmfDocument> doc_;
};

}  // namespace kuvo_test
