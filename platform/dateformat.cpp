/*
 * Writes a calendar date as CP932 text by walking a picture pattern from left to right. The era
 * and the weekday are worked out once before the walk; each step then takes a double-byte
 * character, a quoted piece or a run of one repeated character, appends its text and moves past
 * it. The length of a run picks the form of that part.
 */
#include "platform/dateformat.h"

#include "platform/encoding.h"
#include "platform/numtext.h"

#include <QDate>

#include <algorithm>
#include <cctype>

namespace {

struct Era {
    int year, month, day;
    const char8_t* name;
};

// The eras from their first days, latest first.
constexpr Era kEras[] = {
    {2019, 5, 1, u8"令和"}, {1989, 1, 8, u8"平成"}, {1926, 12, 25, u8"昭和"},
    {1912, 7, 30, u8"大正"}, {1868, 9, 8, u8"明治"},
};

bool Before(const TCalendarDate& d, const Era& e)
{
    if (d.year != e.year)
        return d.year < e.year;
    if (d.month != e.month)
        return d.month < e.month;
    return d.day < e.day;
}

const Era& EraOf(const TCalendarDate& date)
{
    // The latest-first order of kEras makes the first hit the right one: 2019-04-30 is before the
    // first entry but not the second, so it falls in year 31 of the second. A date older than the
    // table takes the last entry, and its era year can then be 0 or negative.
    for (const Era& era : kEras)
        if (!Before(date, era))
            return era;
    return kEras[std::size(kEras) - 1];
}

AnsiString TwoDigits(int n) { return FormatC("%02d", n); }

}  // namespace

AnsiString FormatDate(std::string_view pattern, TCalendarDate date)
{
    static const AnsiString kDefault = Sjis(u8"gge'年'm'月'd'日'");
    if (pattern.empty())
        pattern = kDefault;
    const Era& era = EraOf(date);
    const AnsiString eraName = Sjis(era.name);
    const int eraYear = date.year - era.year + 1;
    const int weekday = QDate(date.year, date.month, date.day).dayOfWeek();  // 1 Monday .. 7 Sunday, 0 invalid
    static const char8_t* const kDays[] = {u8"", u8"月", u8"火", u8"水", u8"木", u8"金", u8"土", u8"日"};
    AnsiString out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const unsigned char c = static_cast<unsigned char>(pattern[i]);
        // A trail byte can have the value of an ASCII letter, so both bytes are taken together.
        if (IsLeadByte(c)) {
            out += pattern.substr(i, 2);
            i += 2;
            continue;
        }
        if (c == '\'' || c == '"') {
            // Quotes are never trail bytes, but a double-byte character
            // inside may hold a byte that looks like a letter.
            std::size_t j = i + 1;
            while (j < pattern.size() && static_cast<unsigned char>(pattern[j]) != c)
                j += IsLeadByte(static_cast<unsigned char>(pattern[j])) ? 2 : 1;
            // Without a closing quote the piece runs to the end; j can stand one past it after a
            // lone lead byte, hence the min.
            out += pattern.substr(i + 1, std::min(j, pattern.size()) - i - 1);
            i = j + 1;
            continue;
        }
        const char lower = char(std::tolower(c));
        std::size_t run = 1;
        while (i + run < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower)
            ++run;
        switch (lower) {
        case 'y':
            out += run <= 2 ? TwoDigits(((date.year % 100) + 100) % 100) : FormatC("%04d", date.year);
            break;
        case 'm':
            out += run == 1 ? IntToStr(date.month) : run == 2 ? TwoDigits(date.month) : IntToStr(date.month) + Sjis(u8"月");
            break;
        case 'd':
            if (run <= 2)
                out += run == 1 ? IntToStr(date.day) : TwoDigits(date.day);
            else
                out += Sjis(kDays[weekday >= 1 && weekday <= 7 ? weekday : 0]) + (run >= 4 ? Sjis(u8"曜日") : AnsiString());
            break;
        case 'e':
            out += run == 1 ? IntToStr(eraYear) : TwoDigits(eraYear);
            break;
        case 'g':
            out += run == 1 ? eraName.substr(0, 2) : eraName;
            break;
        case '/':
            out.append(run, '/');
            break;
        default:
            // Copied from the pattern rather than from lower, so capitals stay capitals.
            out.append(pattern.substr(i, run));
            break;
        }
        i += run;
    }
    return out;
}
