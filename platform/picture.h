#pragma once
#include "platform/ansistring.h"
#include "platform/exception.h"
#include "platform/files.h"
#include <QIODevice>
#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>

class DrawingSurface;

// Pictures are kept in 24 bits: QImage::Format_BGR888, the layout of a
// DrawingSurface (B, G, R bytes, rows padded to 4 bytes, row 0 at the top).

// A picture (file, memory block or clipboard data) that cannot be read as the
// picture it claims to be, or a picture that cannot be written.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// A picture file that cannot be opened, read or written.
class EPictureFileError : public Exception {
public:
    using Exception::Exception;
};

// The largest picture the readers decode into one surface: 2^28 pixels
// (768 MB in 24 bits). Larger sizes in a file are refused before anything is
// allocated; so are sizes that the file's bytes cannot hold.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(1) << 28;

// The surface becomes a copy of the picture (its size, its pixels). The
// picture is taken as 24 bits; a picture with alpha is first laid over white.
// Throws EInvalidGraphic for a null picture or when the surface cannot be
// given the picture's size.
void CopyPictureToSurface(const QImage& picture, DrawingSurface& surface);

// A 24-bit (Format_BGR888) copy of the surface's picture.
QImage SurfaceToPicture(const DrawingSurface& surface);

// The picture in 24 bits: alpha is laid over white, everything else
// converted; a BGR888 picture is returned as it is (shared).
QImage PictureTo24Bit(const QImage& picture);

// A new white 24-bit picture, or a null one when the size is below 1 x 1,
// above kMaxPicturePixels or cannot be allocated.
QImage NewPicture(int width, int height);

// Whole picture files, read and written for the picture classes.
// ReadPictureFile throws EPictureFileError when the file cannot be read;
// WritePictureFile replaces the file safely (SafeSaveFile) and throws
// EPictureFileError when it cannot.
std::string ReadPictureFile(const AnsiString& fileName);
void WritePictureFile(const AnsiString& fileName, std::string_view bytes);

// A picture file read as a stream, for the readers that take their bytes as
// they go: opened as every reader opens a file (ReadOnlyFile: a regular file
// only, never read past the size it had when opened). Throws
// EPictureFileError when it cannot be opened.
class PictureFileStream : public QIODevice {
public:
    explicit PictureFileStream(const AnsiString& fileName);
    bool isSequential() const override { return false; }
    qint64 size() const override { return qint64(file_.Size()); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    ReadOnlyFile file_;
    std::uint64_t offset_ = 0;
};

// The stream's bytes from its position to its end (the position moves to the
// end). Throws EPictureFileError when the device cannot be read.
std::string ReadRestOfStream(QIODevice& stream);
// Writes all bytes at the stream's position; EPictureFileError on failure.
void WriteToStream(QIODevice& stream, std::string_view bytes);

// What the picture classes of the file kinds (TJPEGImage, TPNGObject) share:
// the decoded picture they hold in 24 bits, loading a file or a stream
// through their decoder, saving through their encoder, and the copies to
// and from surfaces. The decoder and the encoder are the kind's own.
class TCodedPicture {
public:
    virtual ~TCodedPicture() = default;

    // Reads the whole file, then decodes it.
    void LoadFromFile(const AnsiString& fileName);
    // Reads from the stream's position to its end, then decodes.
    void LoadFromStream(QIODevice& stream);
    // Decodes the bytes into the held picture; on a failure the held picture
    // stays as it was.
    virtual void LoadFromMemory(std::string_view bytes) = 0;

    // The held picture encoded, to a file (replaced safely) or at the
    // stream's position.
    void SaveToFile(const AnsiString& fileName) const;
    void SaveToStream(QIODevice& stream) const;
    virtual std::string SaveToMemory() const = 0;

    // The picture becomes a copy of the surface's (or image's) pixels.
    void Assign(const DrawingSurface& source);
    void Assign(const QImage& source);
    // The surface becomes a copy of the picture, in its own size; a surface
    // is left as it was when the picture is empty (false).
    bool AssignTo(DrawingSurface& target) const;

    int Width() const { return picture_.width(); }
    int Height() const { return picture_.height(); }
    bool Empty() const { return picture_.isNull(); }
    // The held picture, QImage::Format_BGR888 (null when empty).
    const QImage& Picture() const { return picture_; }

protected:
    TCodedPicture() = default;
    TCodedPicture(const TCodedPicture&) = default;
    TCodedPicture& operator=(const TCodedPicture&) = default;

    QImage picture_;
};
