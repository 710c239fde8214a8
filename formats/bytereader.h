#pragma once
// Bounds-checked little-endian reading of a foreign file held in memory. Every
// read first checks that the bytes are there; a read past the end throws
// TruncatedInput, which the readers turn into their failure.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

struct TruncatedInput : std::runtime_error {
    TruncatedInput() : std::runtime_error("input ends early") {}
};

// A file that is well-formed bytes but says something impossible (a negative
// count, an unknown class, an offset outside the file).
struct BrokenInput : std::runtime_error {
    explicit BrokenInput(const char* what) : std::runtime_error(what) {}
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    size_t Position() const { return pos_; }
    size_t Size() const { return bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // Throws unless n more bytes are there.
    void Need(size_t n) const
    {
        if (n > Remaining())
            throw TruncatedInput();
    }
    // Throws unless count records of size bytes each are there; guards the
    // multiplication, so a huge count never wraps around.
    void NeedRecords(uint64_t count, size_t size) const
    {
        if (size != 0 && count > Remaining() / size)
            throw TruncatedInput();
    }
    void Seek(size_t pos)
    {
        if (pos > bytes_.size())
            throw TruncatedInput();
        pos_ = pos;
    }
    void Skip(size_t n)
    {
        Need(n);
        pos_ += n;
    }
    std::string_view Bytes(size_t n)
    {
        Need(n);
        std::string_view out = bytes_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    void Copy(void* dst, size_t n) { std::memcpy(dst, Bytes(n).data(), n); }

    uint8_t U8()
    {
        Need(1);
        return static_cast<uint8_t>(bytes_[pos_++]);
    }
    uint16_t U16() { return static_cast<uint16_t>(Little(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Little(4)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32()
    {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    double F64()
    {
        const uint64_t bits = Little(8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

private:
    uint64_t Little(size_t n)
    {
        Need(n);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= uint64_t(static_cast<uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }

    std::string_view bytes_;
    size_t pos_ = 0;
};

// Little-endian appending, the writers' counterpart.
class ByteWriter {
public:
    std::string& Bytes() { return out_; }
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Little(v, 2); }
    void U32(uint32_t v) { Little(v, 4); }
    void I16(int16_t v) { Little(static_cast<uint16_t>(v), 2); }
    void F32(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Little(bits, 4);
    }
    void Raw(const void* p, size_t n) { out_.append(static_cast<const char*>(p), n); }
    void Raw(std::string_view s) { out_.append(s); }
    void Zeros(size_t n) { out_.append(n, '\0'); }
    // A text field of fixed size: the text cut to fit, zero-padded.
    void Field(std::string_view s, size_t size)
    {
        const size_t n = s.size() < size ? s.size() : size;
        out_.append(s.substr(0, n));
        out_.append(size - n, '\0');
    }

private:
    void Little(uint64_t v, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    std::string out_;
};

// A double as float32 without leaving the float range: values beyond it
// become the largest float of their sign, NaN stays NaN.
inline float ToFloat32(double v)
{
    constexpr double kMax = 3.4028234663852886e38;
    if (v > kMax)
        return static_cast<float>(kMax);
    if (v < -kMax)
        return static_cast<float>(-kMax);
    return static_cast<float>(v);
}
