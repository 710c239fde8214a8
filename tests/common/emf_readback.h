#pragma once
// A metafile recorder's records read back by our own reader, for the tests
// that check what a canvas recorded.

#include "platform/emf.h"
#include "platform/emfreader.h"

#include <QPoint>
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
