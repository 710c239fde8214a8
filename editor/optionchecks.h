#pragma once
// The checks a value of the option bar passes on its way in, whichever way
// it comes: typed into a box, written by a tool through the bar, or set by
// the main window when it has no bar (and by the tests' hosts, which stand
// for the bar). The bar shows what these take; without a bar they store
// straight into the TOptionValues.

#include "editor/optionstrip.h"
#include "editor/optionvalues.h"
#include "platform/ansistring.h"

#include <optional>

// The value cut down to the given decimals (scale 1000: thousandths); a
// value that is not finite is 0.
double CutDownToDecimals(double value, double scale);

// A text's character width or height: above 0, else the strip keeps its
// own (a text is never made without height).
std::optional<double> TextSizeTaken(double value);
// The text strip's character spacing: not below 0, else half a millimetre.
double TextSpacingTaken(double value);
// The text-edit strip's spacing: not below 0, else it keeps its own.
std::optional<double> TextEditSpacingTaken(double value);
// An angle: within a turn either way, else 0.
double AngleWithinTurn(double value);
// A text's line pitch: above 0, else one and a half heights (the height
// itself where that is more than a double holds).
double TextPitchTaken(double pitch, double height);

// The text strip's width, height, spacing and font, its angle and line
// pitch, and the text-edit strip's width, height, spacing and font, each
// through its check.
void StoreTextStripValues(TOptionValues& values, double width, double height, double spacing,
                          const AnsiString& font);
void StoreTextAngleAndPitch(TOptionValues& values, double angle, double pitch);
void StoreTextEditStripValues(TOptionValues& values, double width, double height, double spacing,
                              const AnsiString& font);

// The base point at (x, y), both coordinates known (one that is not finite
// is 0).
void StoreBasePoint(TOptionValues& values, double x, double y);
// keep (with both coordinates known) keeps the base point and gives true;
// otherwise it is forgotten and the five transform values (angle, scales,
// distances) go back to their defaults.
bool ForgetBasePoint(TOptionValues& values, bool keep);

// Whether the strip has the value.
bool StripHasValue(TOptionStrip strip, TStripValue value);
// The value the strip takes when number is written into it, or nothing
// when it keeps its own (a size not above 0, a strip without the value).
// now holds the values the check may depend on (a pitch on the height).
std::optional<double> StripValueTaken(const TOptionValues& now, TOptionStrip strip, TStripValue value,
                                      double number);
// The value checked and stored where the strip keeps it; false when the
// strip kept its own or has no such value.
bool StoreStripValue(TOptionValues& values, TOptionStrip strip, TStripValue value, double number);
