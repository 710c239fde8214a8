#pragma once
// The thumbnails of the file browser (dialogs/viewform.h): each file kind it
// lists drawn by our own readers into a 100 x 100 picture. Pictures keep
// their proportions in the top left corner; drawings are read into a fresh
// preview document of their own and drawn fitted with a margin; Jw_cad
// figures get a red dot at their origin.
//
// Files come from anywhere: a file that cannot be read, or whose reader
// refuses it or gives up on it, gives no thumbnail (the browser shows an
// empty drawing's instead); nothing is allocated beyond what the file could
// hold or the thumbnail needs. No message box is shown while a thumbnail is
// made.

#include "formats/imports.h"
#include "platform/ansistring.h"

#include <QImage>
#include <QRect>

#include <optional>

// The file kinds in the order a name is tested.
enum class TBrowsedKind { Bmp, Jpg, Emf, Jwk, Vpt, Qul, Pdz };
inline constexpr int kBrowsedKindCount = 7;

// The extension as the kinds' table writes it (".Vpt" among them).
const char* BrowsedKindExtension(TBrowsedKind kind);
// The kind whose extension ext (dot included) is, compared without case.
std::optional<TBrowsedKind> BrowsedKindOf(const AnsiString& ext);
// Drawings are read with a reading message; pictures are not.
bool IsDrawingKind(TBrowsedKind kind);

inline constexpr int kThumbSize = 100;

// A world window (x1, y1) - (x2, y2) in mm, y up.
struct TThumbWindow {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    bool operator==(const TThumbWindow&) const = default;
};

// Where a picture of width x height pixels lands in a thumbnail: from the
// top left corner, its longer side the thumbnail's.
QRect PictureThumbnailRect(int width, int height);
// The window of a Jw_cad figure, or of a figure file, of these bounds: a
// square of the larger side (1 mm when there is none) from the lower left
// corner, with a tenth of the side around (whole millimetres from 10 mm
// up), so that a figure of any shape lies inside with a margin.
TThumbWindow JwkThumbnailWindow(double left, double bottom, double width, double height);
TThumbWindow FigureFileThumbnailWindow(double left, double bottom, double width, double height);

// Makes the thumbnail of one file; a null picture when it cannot be made.
// progress is told how far a drawing's reader has come.
QImage MakeThumbnail(const AnsiString& path, TBrowsedKind kind, const ImportProgress& progress = {});
// What an empty drawing shows: the thumbnail of a file that gives none.
QImage EmptyDrawingThumbnail();

// How the browser gets its thumbnails. The plain reader makes each when
// asked (MakeThumbnail); the browser asks in the order it lists.
class TThumbnailReader {
public:
    virtual ~TThumbnailReader() = default;
    virtual QImage Read(const AnsiString& path, TBrowsedKind kind, const ImportProgress& progress) = 0;
};

TThumbnailReader& PlainThumbnailReader();
