/*
 * Turns Windows face names into IPA families in two ways that share one table:
 * InstallFontSubstitutions hands the pairs to Qt, and MappedFontFamily looks a face up directly.
 * The direct lookup drops a leading "@" first, so the vertical and the upright form of a face give
 * the same family.
 */
#include "platform/fontmap.h"
#include <QFont>
#include <mutex>

namespace {

struct FaceMapping {
    const char* windowsFace;  // UTF-8
    const char* family;
};

// Monospaced faces go to the fixed-pitch IPA fonts, proportional ones
// ("Ｐ", "UI" and the newer system faces) to the "P" variants.
constexpr FaceMapping kMappings[] = {
    {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},
    {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},
    {"ＭＳ Ｐゴシック", "IPAPGothic"},
    {"MS PGothic", "IPAPGothic"},
    {"ＭＳ Ｐ明朝", "IPAPMincho"},
    {"MS PMincho", "IPAPMincho"},
    {"MS UI Gothic", "IPAPGothic"},
    {"メイリオ", "IPAPGothic"},
    {"Meiryo", "IPAPGothic"},
    {"Meiryo UI", "IPAPGothic"},
    {"游ゴシック", "IPAPGothic"},
    {"Yu Gothic", "IPAPGothic"},
    {"游明朝", "IPAPMincho"},
    {"Yu Mincho", "IPAPMincho"},
};

}  // namespace

void InstallFontSubstitutions()
{
    // Threads that arrive during the first call wait here until the whole table is registered.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const FaceMapping& m : kMappings)
            QFont::insertSubstitution(QString::fromUtf8(m.windowsFace), QString::fromLatin1(m.family));
    });
}

QString FaceWithoutVerticalMark(const QString& face)
{
    return IsVerticalFace(face) ? face.mid(1) : face;
}

bool IsVerticalFace(const QString& face)
{
    return face.startsWith(QLatin1Char('@'));
}

QString MappedFontFamily(const QString& face)
{
    // "@ms gothic" becomes "ms gothic" and gives "IPAGothic"; "@Arial" has no entry and gives
    // "Arial", without its mark.
    const QString plain = FaceWithoutVerticalMark(face);
    for (const FaceMapping& m : kMappings)
        if (plain.compare(QString::fromUtf8(m.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.family);
    return plain;
}
