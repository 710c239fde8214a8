// Clearing the vector state: Qt's font machinery returns with the upper
// register halves in use, which slowed every later piece of SSE geometry (a
// snap search after a redraw ran about ten times slower) until cleared. It
// is cleared where it arises: after a font is prepared and after a text is
// shaped.
#include "tests/common/vectorstate_probe.h"
#include "platform/surface_font.h"
#include "platform/vectorstate.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

#ifdef KUVO_VECTOR_STATE_PROBE

namespace {

using namespace kuvo_test;

TEST(VectorState, ClearingEndsTheUse)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its register states";
    DirtyUpperHalves();
    EXPECT_TRUE(UpperHalvesInUse());
    ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
}

SurfaceFont Font(int height, const char* face)
{
    SurfaceFont font;
    font.height = height;
    font.faceName = QString::fromUtf8(face);
    return font;
}

// Each place that leaves the state dirty leaves it clear, whatever state it
// was entered in.
TEST(VectorState, ClearAfterFontPreparationAndShaping)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its register states";
    struct Case {
        const char* what;
        std::function<void()> work;
    };
    const Case cases[] = {
        {"preparing a font", [] { const PreparedFont font(Font(-17, "IPAGothic")); }},
        {"preparing a vertical font", [] { const PreparedFont font(Font(-23, "@IPAMincho")); }},
        {"shaping a text",
         [] {
             const PreparedFont font(Font(-19, "IPAGothic"));
             DirtyUpperHalves();
             font.Advance(QString::fromUtf8("shaped 図面 1200"));
         }},
        {"shaping a vertical text",
         [] {
             const PreparedFont font(Font(-21, "@IPAGothic"));
             DirtyUpperHalves();
             font.Layout(QString::fromUtf8("縦書き 12"));
         }},
    };
    for (const Case& c : cases) {
        DirtyUpperHalves();
        c.work();
        EXPECT_FALSE(UpperHalvesInUse()) << c.what;
    }
}

}  // namespace

#endif
