#pragma once
// Figure files (".pdz"): a set of figures with the pictures they use, held
// relative to a base point so that they can be placed anywhere. The file is
// a native container (document/containerfile.h) whose text is
//
//   /reference
//   .shapes {
//   <each figure's figure-file record, in order>
//   }
//
// and whose entries are the pictures the figures show, each copied once.
// When the figures hold block inserts, one more entry, the last, holds the
// definitions they use (nested ones too) as a record text of the same form
// ("/reference", ".shapes {", the definitions, "}"); the inserts, in the
// figures and in the definitions, name them by their places in that list,
// and their pictures are entries of the same container. Its name and
// extension are none of a picture's, so a reader that takes only the
// pictures passes it over; files without it read as before.
// Figure files come from anywhere: the reader takes only a complete
// container, and a text without its "/reference" record gives no figures.

#include "figures/layers.h"
#include "figures/zukei.h"
#include "geometry/records.h"
#include "platform/ansistring.h"
#include "platform/recordwriter.h"
#include "render/mixstream.h"

#include <memory>
#include <string>

// The text and the pictures of a figure file made of figures, each written
// as it would stand with base at the origin (the figures themselves are
// not touched). sourceImages: the pictures the figures' indexes name.
void WriteFigureFileText(const TList& figures, const XY& base, TGroup* blockDefs, TMixStream* sourceImages,
                         TMixStream& targetImages, TRecordWriter& text);
// The same written to path through the safe save: false, and the file that
// stood there kept, when it could not be written.
bool SaveFigureFile(const AnsiString& path, const TList& figures, const XY& base, TGroup* blockDefs,
                    TMixStream* sourceImages);

// What a figure file holds: its figures (null when the text has no
// "/reference" record) and its pictures. The figures' picture indexes are
// shifted by the imageBase the reader was given: the pictures are meant to
// follow that many others in the document that takes them.
struct TFigureFileContent {
    std::unique_ptr<TGReference> figures;
    // The record text, kept only when the reader was asked to (to read the
    // figures again for other picture indexes).
    std::string text;
    std::unique_ptr<TMixStream> images = std::make_unique<TMixStream>();
    // The definitions the inserts name (null when the file holds none),
    // their picture indexes shifted as the figures' are; and their record
    // text (to read them again for other picture indexes).
    std::unique_ptr<TGReference> blocks;
    std::string blocksText;
    // Set when the file was refused because its figures' inserts expand
    // beyond what a drawing may hold (figures/blockuses.h).
    bool expansionRefused = false;
};

// The name and extension of a figure file's definitions entry.
inline constexpr const char* kFigureFileBlocksName = "blocks";
inline constexpr const char* kFigureFileBlocksExt = ".reference";

// Reads a figure file's bytes; false, and content untouched, when they are
// no complete container or its records nest deeper than the reader takes;
// false, and only content's expansionRefused set, when its figures' inserts
// expand beyond what a drawing may hold (measured before any is placed).
bool ReadFigureFileBytes(std::string bytes, int imageBase, TFigureFileContent& content, bool keepText = false);
// The same for a file on disk (false also when it is missing or unreadable).
bool ReadFigureFile(const AnsiString& path, int imageBase, TFigureFileContent& content, bool keepText = false);
// The figures of a figure file's record text (null when it has no
// "/reference" record); false for a text nested too deep.
bool ParseFigureFileText(std::string_view text, int imageBase, std::unique_ptr<TGReference>& figures);
