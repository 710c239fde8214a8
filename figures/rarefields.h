#pragma once
// Holders of the two figure fields that nearly every figure leaves empty:
// the name and the oriented frame. A drawing holds a hundred thousand
// figures and more, so each holder is one pointer, and what it holds is
// allocated only when the field is given a value. Both read and write as
// the plain fields they stand for (an AnsiString, an array of four XY).

#include "geometry/records.h"
#include "platform/ansistring.h"

#include <cstddef>
#include <memory>
#include <string_view>

// The figure's name: empty takes no memory beyond the pointer.
class FigureName {
public:
    FigureName() = default;
    FigureName(const AnsiString& text) { Assign(text); }
    FigureName(const char* text) { Assign(text); }
    FigureName(const FigureName& other) { Assign(other.View()); }
    FigureName(FigureName&&) noexcept = default;
    FigureName& operator=(const FigureName& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    FigureName& operator=(FigureName&&) noexcept = default;
    FigureName& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    FigureName& operator=(const AnsiString& text) { return *this = std::string_view(text); }
    FigureName& operator=(const char* text) { return *this = std::string_view(text); }

    bool empty() const { return !text_; }
    std::size_t size() const { return text_ ? text_->size() : 0; }
    std::size_t length() const { return size(); }
    const char* c_str() const { return Get().c_str(); }
    const char* data() const { return Get().data(); }
    void clear() { text_.reset(); }
    const AnsiString& Get() const { return text_ ? *text_ : Empty(); }
    std::string_view View() const { return Get(); }
    operator const AnsiString&() const { return Get(); }
    operator std::string_view() const { return Get(); }

    friend bool operator==(const FigureName& a, const FigureName& b) { return a.View() == b.View(); }
    friend bool operator==(const FigureName& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const FigureName& a, const AnsiString& b) { return a.View() == b; }
    friend bool operator==(const FigureName& a, const char* b) { return a.View() == b; }
    friend AnsiString operator+(const AnsiString& a, const FigureName& b) { return a + b.Get(); }
    friend AnsiString operator+(const FigureName& a, const AnsiString& b) { return a.Get() + b; }
    friend AnsiString operator+(const char* a, const FigureName& b) { return a + b.Get(); }
    friend AnsiString operator+(const FigureName& a, const char* b) { return a.Get() + b; }

private:
    static const AnsiString& Empty()
    {
        static const AnsiString empty;
        return empty;
    }
    void Assign(std::string_view text)
    {
        if (text.empty())
            text_.reset();
        else if (text_)
            text_->assign(text);
        else
            text_ = std::make_unique<AnsiString>(text);
    }

    std::unique_ptr<AnsiString> text_;
};

// The oriented frame of four corners. Reading a frame that was never written
// gives zero corners without allocating; the first access through a
// non-const holder allocates the four corners. Like the field it replaces,
// it is not copied with the figure: a copy starts zero.
class FigureFrame {
public:
    static constexpr std::size_t kCorners = 4;

    FigureFrame() = default;
    FigureFrame(const FigureFrame&) {}
    FigureFrame& operator=(const FigureFrame&) { return *this; }

    XY& operator[](std::size_t i) { return Corners()[i]; }
    const XY& operator[](std::size_t i) const { return corners_ ? corners_[i] : Zero()[i]; }
    XY* data() { return Corners(); }
    const XY* data() const { return corners_ ? corners_.get() : Zero(); }
    XY* begin() { return data(); }
    XY* end() { return data() + kCorners; }
    const XY* begin() const { return data(); }
    const XY* end() const { return data() + kCorners; }
    static constexpr std::size_t size() { return kCorners; }
    // Whether a corner was ever reached for writing.
    bool Allocated() const { return corners_ != nullptr; }

private:
    static const XY* Zero()
    {
        static const XY zero[kCorners] = {};
        return zero;
    }
    XY* Corners()
    {
        if (!corners_)
            corners_ = std::make_unique<XY[]>(kCorners);
        return corners_.get();
    }

    std::unique_ptr<XY[]> corners_;
};
