// The checks of the option bar's values, as the bar, the main window without
// a bar and the tests' hosts all apply them.

#include "editor/optionchecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// A value written into a strip whose field held `before`: what the field
// holds afterwards, and whether the strip took the value.
TEST(OptionChecksTest, EachStripValuePassesItsStripsCheck)
{
    using S = TOptionStrip;
    using V = TStripValue;
    struct Row {
        S strip;
        V value;
        double TOptionValues::*field;
        double before;
        double written;
        bool taken;
        double after;
    };
    const Row rows[] = {
        {S::Edit, V::MoveX, &TOptionValues::dX, 1.0, -2.5, true, -2.5},
        {S::Edit, V::MoveX, &TOptionValues::dX, 1.0, kNaN, true, 0.0},
        {S::Figure, V::Angle, &TOptionValues::zukeiAngle, 10.0, 360.0, true, 0.0},
        {S::Figure, V::Angle, &TOptionValues::zukeiAngle, 10.0, -359.5, true, -359.5},
        {S::Line, V::Length, &TOptionValues::lineLength, 0.0, 12.34567, true, 12.345},
        {S::Line, V::Length, &TOptionValues::lineLength, 3.0, kInf, true, 0.0},
        {S::Line, V::Angle, &TOptionValues::lineAngle, 0.0, 2.01, true, 2.01},
        {S::CentreLine, V::Length, &TOptionValues::centerLineLength, 40.0, -1.0, true, 0.0},
        {S::Trim, V::Length, &TOptionValues::trimLength, 4.0, 2.5, true, 2.5},
        {S::Circle, V::Radius, &TOptionValues::arcRadius, 0.0, 8.0004, true, 8.0},
        {S::Box, V::Angle, &TOptionValues::boxAngle, 5.0, 361.0, true, 0.0},
        {S::Box, V::Width, &TOptionValues::boxWidth, 20.0, -1.0, false, 20.0},
        {S::Box, V::Width, &TOptionValues::boxWidth, 20.0, kInf, false, 20.0},
        {S::Box, V::Radius, &TOptionValues::boxEdgeR, 2.0, 0.0, true, 0.0},
        {S::Face, V::Width, &TOptionValues::texWidth, 3.0, -4.0, false, 3.0},
        {S::Text, V::Width, &TOptionValues::textWidth, 3.0, 0.0, false, 3.0},
        {S::Text, V::Height, &TOptionValues::textHeight, 3.0, kNaN, false, 3.0},
        {S::Text, V::Spacing, &TOptionValues::textSpacing, 1.0, -1.0, true, 0.5},
        {S::Text, V::Angle, &TOptionValues::textAngle, 30.0, -360.0, true, -360.0},
        {S::Text, V::Angle, &TOptionValues::textAngle, 30.0, 400.0, true, 0.0},
        // No pitch: one and a half heights (the height being 3).
        {S::Text, V::Pitch, &TOptionValues::textPitch, 9.0, 0.0, true, 4.5},
        {S::Dimension, V::Height, &TOptionValues::sunpouHeight, 3.0, -2.0, false, 3.0},
        {S::Dimension, V::Spacing, &TOptionValues::sunpouSpacing, 0.3, kInf, true, 0.5},
        // A value the strip does not have.
        {S::Line, V::Radius, &TOptionValues::arcRadius, 6.0, 9.0, false, 6.0},
        {S::Print, V::Width, &TOptionValues::lineWidth, 100.0, 9.0, false, 100.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(int(r.strip)) + "/" + std::to_string(int(r.value)) + " <- " +
                     std::to_string(r.written));
        TOptionValues values;
        values.*r.field = r.before;
        if (r.taken)
            EXPECT_TRUE(StripHasValue(r.strip, r.value));
        EXPECT_EQ(StoreStripValue(values, r.strip, r.value, r.written), r.taken);
        EXPECT_DOUBLE_EQ(values.*r.field, r.after);
    }
    EXPECT_FALSE(StripHasValue(TOptionStrip::Line, TStripValue::Radius));
    EXPECT_FALSE(StripHasValue(TOptionStrip::Print, TStripValue::Width));
}

// The text strips' values as the text tools set them, and the base point,
// each through the same checks whoever stores them.
TEST(OptionChecksTest, TextStripsAndTheBasePoint)
{
    TOptionValues o;
    StoreTextStripValues(o, 4.0, -1.0, -0.5, "f");
    EXPECT_EQ(o.textWidth, 4.0);
    EXPECT_EQ(o.textHeight, 3.0);  // not above 0: kept
    EXPECT_EQ(o.textSpacing, 0.5);
    EXPECT_EQ(o.textFont, "f");
    StoreTextAngleAndPitch(o, 720.0, -1.0);
    EXPECT_EQ(o.textAngle, 0.0);
    EXPECT_EQ(o.textPitch, 4.5);
    StoreTextEditStripValues(o, 0.0, 6.0, -1.0, "g");
    EXPECT_EQ(o.textEditWidth, 3.0);
    EXPECT_EQ(o.textEditHeight, 6.0);
    EXPECT_EQ(o.textEditSpacing, 0.5);  // below 0: kept
    EXPECT_EQ(o.textEditFont, "g");

    StoreBasePoint(o, 12.5, kNaN);
    EXPECT_EQ(o.baseX, 12.5);
    EXPECT_EQ(o.baseY, 0.0);
    EXPECT_TRUE(o.baseXSet && o.baseYSet);
    o.angle = 30.0;
    o.dX = 4.0;
    EXPECT_TRUE(ForgetBasePoint(o, true));
    EXPECT_EQ(o.baseX, 12.5);
    EXPECT_EQ(o.angle, 30.0);
    EXPECT_FALSE(ForgetBasePoint(o, false));
    EXPECT_FALSE(o.baseXSet || o.baseYSet);
    EXPECT_EQ(o.baseX, 0.0);
    EXPECT_EQ(o.angle, 0.0);
    EXPECT_EQ(o.dX, 0.0);
    EXPECT_EQ(o.sx, 1.0);
}

}  // namespace
