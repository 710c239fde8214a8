#pragma once
#include "platform/ansistring.h"
#include <exception>

// Base of the errors the platform layer raises. The message is CP932 text, so
// that it can be shown in a message box like every other system text.
class Exception : public std::exception {
public:
    explicit Exception(AnsiString message) : message_(std::move(message)) {}
    const AnsiString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    AnsiString message_;
};

// A text that is not the number it was expected to be.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A string list used out of its bounds or against its sorting.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};
