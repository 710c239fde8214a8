#pragma once
// Reading a Jw_cad JWW drawing into a document: sheet, scale, the 256 named
// layers of the file, block definitions and figures.

#include "formats/jwwreader.h"
#include "platform/ansistring.h"

#include <cstddef>
#include <functional>
#include <string_view>

// Told the position in the file and its size at the start of the objects and
// before each object.
using JwwProgress = std::function<void(size_t position, size_t size)>;

class TPageData;

// Which layers a drawing is read with: all 256 of the file, or only those
// that receive figures (the first one alone when none does), as the 256
// would stand once the empty ones are dropped from the top.
enum class JwwLayers { All, Filled };

// Reads the file into the document, which the caller has emptied. False
// when the file is missing (nothing said), cannot be read or is no JWW
// drawing at all (a warning beep), is a JWW drawing of a version not read
// here ("バージョンが違い読み込めません", and *versionTold set when given),
// is broken (a warning beep) or holds block inserts that expand beyond what
// a drawing may hold (nothing said, the document's ExpansionRefused set);
// the document is then as it was. The header as
// read goes to `header` when given: the document itself does not hold the
// format's header record.
bool LoadJwwFile(TPageData& doc, const AnsiString& path, JWWHead* header = nullptr,
                 const JwwProgress& progress = {}, bool* versionTold = nullptr,
                 JwwLayers layers = JwwLayers::All);
bool LoadJwwBytes(TPageData& doc, std::string_view bytes, JWWHead* header = nullptr,
                  const JwwProgress& progress = {}, bool* versionTold = nullptr,
                  JwwLayers layers = JwwLayers::All);
