#pragma once
// Dates written by a picture, the Japanese eras among its parts.

#include "platform/ansistring.h"
#include "platform/clock.h"

#include <string_view>

// The date by pattern (CP932): "yyyy" the year, "yy" its last two digits;
// "m"/"mm" the month, "mmm"/"mmmm" its name; "d"/"dd" the day, "ddd"/"dddd"
// the day of the week; "g" the era's first character, "gg" its name, "e"/"ee"
// the year of the era (from 明治 on, each era from its first day); "/" the
// date separator; text in single or double quotes as it stands; any other
// character copied. Letters count in either case. An empty pattern writes
// the era's date, "令和7年3月1日".
AnsiString FormatDate(std::string_view pattern, TCalendarDate date);
