#pragma once
// A disk that answers a save's writes with a failure of the test's choosing
// (a full disk, a spent quota, a failing device), for as long as the object
// stands: what no folder of a test machine can be made to do, for root too.
// Only the writes of saves whose target (the file the save replaces, a
// path of the file system) holds the given part fail; every other write
// goes through.

#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <string>

class FailingSaveWriter : public SaveWriter {
public:
    explicit FailingSaveWriter(int error, std::string namePart = std::string())
        : error_(error), namePart_(std::move(namePart))
    {
    }
    long Write(const std::string& target, int fd, const char* bytes, std::size_t count) override
    {
        if (namePart_.empty() || target.find(namePart_) != std::string::npos) {
            ++failed_;
            errno = error_;
            return -1;
        }
        return long(::write(fd, bytes, count));
    }
    // Writes refused so far.
    int Failed() const { return failed_; }

private:
    int error_;
    std::string namePart_;
    int failed_ = 0;
};

// Installs one for the guard's lifetime.
class SaveFault {
public:
    explicit SaveFault(int error, std::string namePart = std::string())
        : writer_(error, std::move(namePart)), installed_(writer_)
    {
    }
    int Failed() const { return writer_.Failed(); }

private:
    FailingSaveWriter writer_;
    ScopedSaveWriter installed_;
};
