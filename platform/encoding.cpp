#include "platform/encoding.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One conversion descriptor per direction and thread. iconv keeps shift state
// in it, so it must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (cd_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one run of input. Returns the number of input bytes consumed
    // before the first byte sequence that cannot be converted (EILSEQ) or is
    // cut short at the end (EINVAL); everything before it is appended to out.
    size_t Convert(std::string_view in, std::string& out)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buffer[1024];
        while (srcLeft > 0) {
            char* dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, static_cast<size_t>(dst - buffer));
            if (rc == static_cast<size_t>(-1) && errno != E2BIG)
                break;
        }
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

Converter& FromCp932()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& ToCp932()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Length of the malformed or unconvertible UTF-8 sequence that starts at
// s[0]: a whole character, or the bytes of a cut-short one, or 1 for a byte
// that starts none.
size_t Utf8SequenceLength(std::string_view s)
{
    const unsigned char c = static_cast<unsigned char>(s[0]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    size_t i = 1;
    while (i < n && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932)
{
    std::string out;
    out.reserve(cp932.size() * 3 / 2);
    Converter& c = FromCp932();
    if (!c.Valid())
        return std::string(cp932);
    while (!cp932.empty()) {
        const size_t used = c.Convert(cp932, out);
        cp932.remove_prefix(used);
        if (cp932.empty())
            break;
        // A bad byte: a lead byte with a bad or missing trail byte, or an
        // unassigned single byte. Replace one character's worth of input;
        // a lead byte followed by a valid trail byte takes both.
        out += kReplacement;
        const unsigned char b = static_cast<unsigned char>(cp932[0]);
        const bool pair = IsLeadByte(b) && cp932.size() >= 2 &&
                          static_cast<unsigned char>(cp932[1]) >= 0x40 &&
                          static_cast<unsigned char>(cp932[1]) != 0x7F &&
                          static_cast<unsigned char>(cp932[1]) <= 0xFC;
        cp932.remove_prefix(pair ? 2 : 1);
    }
    return out;
}

namespace {

AnsiString ToCp932Replacing(std::string_view utf8, char replacement)
{
    AnsiString out;
    out.reserve(utf8.size());
    Converter& c = ToCp932();
    if (!c.Valid())
        return AnsiString(utf8);
    while (!utf8.empty()) {
        const size_t used = c.Convert(utf8, out);
        utf8.remove_prefix(used);
        if (utf8.empty())
            break;
        // A character without a CP932 form, or a malformed sequence.
        out += replacement;
        utf8.remove_prefix(Utf8SequenceLength(utf8));
    }
    return out;
}

}  // namespace

AnsiString Utf8ToCp932(std::string_view utf8)
{
    return ToCp932Replacing(utf8, '?');
}

AnsiString Utf8ToCp932Marking(std::string_view utf8, char mark)
{
    AnsiString whole = ToCp932Replacing(utf8, mark);
    // Nearly every text comes back as it went, looked at once whole.
    if (Cp932ToUtf8(whole) == utf8)
        return whole;
    // Some character has no form, or one that comes back as another (the
    // wave dash comes back as the full-width tilde): each is looked at on
    // its own.
    AnsiString out;
    out.reserve(whole.size());
    while (!utf8.empty()) {
        const std::string_view one = utf8.substr(0, Utf8SequenceLength(utf8));
        const AnsiString held = ToCp932Replacing(one, mark);
        if (Cp932ToUtf8(held) == one)
            out += held;
        else
            out += mark;
        utf8.remove_prefix(one.size());
    }
    return out;
}

bool IsCp932Text(std::string_view cp932)
{
    Converter& c = FromCp932();
    if (!c.Valid())
        return true;
    std::string out;
    return c.Convert(cp932, out) == cp932.size();
}

QString Cp932ToQString(std::string_view cp932)
{
    const std::string utf8 = Cp932ToUtf8(cp932);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

AnsiString QStringToCp932(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp932(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

AnsiString Sjis(std::u8string_view utf8)
{
    return Utf8ToCp932(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

AnsiString Sjis(std::string_view utf8)
{
    return Utf8ToCp932(utf8);
}
