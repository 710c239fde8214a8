/*
 * Decides which number each option-bar strip really takes, and stores it in the option values. A
 * strip and a value kind lead to a slot, a pointer to the field plus the check that guards it; the
 * check turns the number into one to store, or into nothing when the old value must stay. Storing
 * and merely asking go through the same table, so both give the same answer. The text strips and
 * the base point have their own store functions, and the text ones share their checks with the
 * table where the rules agree.
 */
#include "editor/optionchecks.h"

#include <cmath>

namespace {

constexpr double kTextSpacing = 0.5;

// How a strip's value is checked: each as the strip's box and setter take
// it.
enum class TCheck {
    Plain,        // any finite number (not finite: 0)
    Thousandths,  // cut down to thousandths
    WithinTurn,   // -360..360, else 0
    InsideTurn,   // strictly inside a turn, else 0
    NotNegative,  // not below 0, else kept
    Positive,     // above 0, else kept
    LengthOrNone, // not above 0: 0, none
    Spacing,      // not below 0, else half a millimetre
    Pitch,        // above 0, else from the height
};

// The pointer leads into the option values given to SlotOf, so a slot must not outlive them. A
// null field means that the strip does not have the value, and the check then means nothing.
struct TSlot {
    double* field = nullptr;
    TCheck check = TCheck::Plain;
};

// Where each strip keeps each of its values, and its check.
TSlot SlotOf(TOptionValues& o, TOptionStrip strip, TStripValue value)
{
    using S = TOptionStrip;
    using V = TStripValue;
    using C = TCheck;
    switch (strip) {
    case S::Edit:
        switch (value) {
        case V::Angle: return {&o.angle, C::Plain};
        case V::ScaleX: return {&o.sx, C::Plain};
        case V::ScaleY: return {&o.sy, C::Plain};
        case V::MoveX: return {&o.dX, C::Plain};
        case V::MoveY: return {&o.dY, C::Plain};
        default: return {};
        }
    case S::Figure:
        switch (value) {
        case V::Angle: return {&o.zukeiAngle, C::InsideTurn};
        case V::ScaleX: return {&o.zukeiScaleX, C::Plain};
        case V::ScaleY: return {&o.zukeiScaleY, C::Plain};
        default: return {};
        }
    case S::Line:
        switch (value) {
        case V::Angle: return {&o.lineAngle, C::Thousandths};
        case V::Length: return {&o.lineLength, C::Thousandths};
        case V::Width: return {&o.lineWidth, C::Plain};
        default: return {};
        }
    case S::Offset: return value == V::Offset ? TSlot{&o.lineOffset, C::Thousandths} : TSlot{};
    case S::CentreLine: return value == V::Length ? TSlot{&o.centerLineLength, C::LengthOrNone} : TSlot{};
    case S::Trim: return value == V::Length ? TSlot{&o.trimLength, C::LengthOrNone} : TSlot{};
    case S::Circle: return value == V::Radius ? TSlot{&o.arcRadius, C::Thousandths} : TSlot{};
    case S::Box:
        switch (value) {
        case V::Angle: return {&o.boxAngle, C::WithinTurn};
        case V::Width: return {&o.boxWidth, C::NotNegative};
        case V::Height: return {&o.boxHeight, C::NotNegative};
        case V::Radius: return {&o.boxEdgeR, C::NotNegative};
        default: return {};
        }
    // Both strips lead to the same three texture fields, so a value stored through one is also the
    // other's.
    case S::Polygon:
    case S::Face:
        switch (value) {
        case V::Angle: return {&o.texAngle, C::WithinTurn};
        case V::Width: return {&o.texWidth, C::NotNegative};
        case V::Height: return {&o.texHeight, C::NotNegative};
        default: return {};
        }
    case S::PolygonLine:
        switch (value) {
        case V::Angle: return {&o.polygonAngle, C::Plain};
        case V::Width: return {&o.bandWidth, C::Plain};
        default: return {};
        }
    case S::PolyOffset: return value == V::Offset ? TSlot{&o.polygonOffset, C::Plain} : TSlot{};
    case S::Text:
        switch (value) {
        case V::Angle: return {&o.textAngle, C::WithinTurn};
        case V::Width: return {&o.textWidth, C::Positive};
        case V::Height: return {&o.textHeight, C::Positive};
        case V::Spacing: return {&o.textSpacing, C::Spacing};
        case V::Pitch: return {&o.textPitch, C::Pitch};
        default: return {};
        }
    case S::Dimension:
        switch (value) {
        case V::Width: return {&o.sunpouWidth, C::Positive};
        case V::Height: return {&o.sunpouHeight, C::Positive};
        case V::Spacing: return {&o.sunpouSpacing, C::Spacing};
        default: return {};
        }
    case S::Print:
        switch (value) {
        case V::OriginX: return {&o.printOriginX, C::Plain};
        case V::OriginY: return {&o.printOriginY, C::Plain};
        default: return {};
        }
    case S::Unchanged:
    case S::ResetOnly:
    case S::LineEdit:
    case S::GraphEdit: return {};
    }
    return {};
}

// An empty result means the number is refused and the field keeps what it had; a fallback such as
// 0 is a result like any other and overwrites it. The current values are read only for the pitch,
// which may have to be derived from the text height.
std::optional<double> Checked(TCheck check, double v, const TOptionValues& now)
{
    const bool finite = std::isfinite(v);
    switch (check) {
    case TCheck::Plain: return finite ? v : 0.0;
    case TCheck::Thousandths: return CutDownToDecimals(v, 1e3);
    case TCheck::WithinTurn: return AngleWithinTurn(v);
    // Unlike WithinTurn, the ends are left out: 360 gives 0 here but stays 360 there.
    case TCheck::InsideTurn: return finite && v > -360.0 && v < 360.0 ? v : 0.0;
    case TCheck::NotNegative:
        if (finite && v >= 0.0)
            return v;
        return std::nullopt;
    case TCheck::Positive: return TextSizeTaken(v);
    case TCheck::LengthOrNone: return finite && v > 0.0 ? v : 0.0;
    case TCheck::Spacing: return TextSpacingTaken(v);
    case TCheck::Pitch: return TextPitchTaken(v, now.textHeight);
    }
    return std::nullopt;
}

}  // namespace

// The scale is the power of ten of the decimals kept: with 1e3, 12.3456 becomes 12.345. The cut
// goes towards minus infinity, not towards zero, so -1.2345 becomes -1.235.
double CutDownToDecimals(double value, double scale)
{
    if (!std::isfinite(value))
        return 0.0;
    const double scaled = value * scale;
    // Values this large have no decimals left to cut. The small lift keeps
    // a value that is exactly representable in decimals (2.01, 1.001, a
    // measured 30 degrees) from losing its last digit to the binary error
    // of the multiplication.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15)
        return value;
    return std::floor(scaled + 1e-6) / scale;
}

std::optional<double> TextSizeTaken(double value)
{
    if (std::isfinite(value) && value > 0.0)
        return value;
    return std::nullopt;
}

// A refused spacing is replaced, not kept: -1 gives 0.5, whatever the strip held before. The
// text-edit strip differs, as its check returns nothing and its old spacing stays.
double TextSpacingTaken(double value) { return std::isfinite(value) && value >= 0.0 ? value : kTextSpacing; }

std::optional<double> TextEditSpacingTaken(double value)
{
    if (std::isfinite(value) && value >= 0.0)
        return value;
    return std::nullopt;
}

// An angle outside the range is not wrapped round: 400 gives 0, not 40. NaN fails both comparisons
// and so gives 0 as well.
double AngleWithinTurn(double value) { return value >= -360.0 && value <= 360.0 ? value : 0.0; }

// A pitch that is not above 0 becomes one and a half times the height, so a height of 3 gives 4.5.
// Should that product overflow, the height itself is taken.
double TextPitchTaken(double pitch, double height)
{
    if (std::isfinite(pitch) && pitch > 0.0)
        return pitch;
    const double fromHeight = 1.5 * height;
    return std::isfinite(fromHeight) ? fromHeight : height;
}

// Each value is judged by itself: a refused width keeps the old width while the height beside it
// is still taken. The pitch is not worked out again from the new height.
void StoreTextStripValues(TOptionValues& o, double width, double height, double spacing, const AnsiString& font)
{
    o.textWidth = TextSizeTaken(width).value_or(o.textWidth);
    o.textHeight = TextSizeTaken(height).value_or(o.textHeight);
    o.textSpacing = TextSpacingTaken(spacing);
    o.textFont = font;
}

void StoreTextAngleAndPitch(TOptionValues& o, double angle, double pitch)
{
    o.textAngle = AngleWithinTurn(angle);
    // The fallback reads the height already stored, so when both change, the height has to be
    // stored before this call.
    o.textPitch = TextPitchTaken(pitch, o.textHeight);
}

void StoreTextEditStripValues(TOptionValues& o, double width, double height, double spacing,
                              const AnsiString& font)
{
    o.textEditWidth = TextSizeTaken(width).value_or(o.textEditWidth);
    o.textEditHeight = TextSizeTaken(height).value_or(o.textEditHeight);
    o.textEditSpacing = TextEditSpacingTaken(spacing).value_or(o.textEditSpacing);
    o.textEditFont = font;
}

// A coordinate that is not finite becomes 0, and the point still counts as set in both directions.
void StoreBasePoint(TOptionValues& o, double x, double y)
{
    o.baseX = std::isfinite(x) ? x : 0.0;
    o.baseY = std::isfinite(y) ? y : 0.0;
    o.baseXSet = o.baseYSet = true;
}

// Returns true only when a base point is kept. Keeping needs the Y flag to be set already; without
// it, even a call with keep clears everything.
bool ForgetBasePoint(TOptionValues& o, bool keep)
{
    o.baseXSet = keep;
    if (keep && o.baseYSet)
        return true;
    // The edit values go back to changing nothing: no turn, scale 1 and no move.
    o.angle = 0.0;
    o.sx = 1.0;
    o.sy = 1.0;
    o.dX = 0.0;
    o.dY = 0.0;
    o.baseX = 0.0;
    o.baseY = 0.0;
    o.baseXSet = false;
    o.baseYSet = false;
    return false;
}

bool StripHasValue(TOptionStrip strip, TStripValue value)
{
    TOptionValues scratch;
    return SlotOf(scratch, strip, value).field != nullptr;
}

std::optional<double> StripValueTaken(const TOptionValues& now, TOptionStrip strip, TStripValue value,
                                      double number)
{
    // The slot is looked up in a scratch copy because the current values are const; only its check
    // is used, while the real values go to Checked for the text height.
    TOptionValues scratch;
    const TSlot slot = SlotOf(scratch, strip, value);
    if (slot.field == nullptr)
        return std::nullopt;
    return Checked(slot.check, number, now);
}

// False means that nothing changed, either because the strip lacks the value or because the check
// refused it. True does not mean the number was stored as given: a box angle of 400 is stored as 0
// and still returns true.
bool StoreStripValue(TOptionValues& values, TOptionStrip strip, TStripValue value, double number)
{
    const TSlot slot = SlotOf(values, strip, value);
    if (slot.field == nullptr)
        return false;
    const std::optional<double> taken = Checked(slot.check, number, values);
    if (!taken)
        return false;
    *slot.field = *taken;
    return true;
}
