#pragma once
// The recursive readers of the record text: the document's two record trees
// (the page's and the block library's) and the figure files. Each tag line
// creates its figure through the figure table (figures/figurekinds.h), each
// key line goes to the current record, and a ".shapes {" list under a
// container reads the children into it.

#include "figures/group.h"
#include "figures/recordcursor.h"
#include "platform/stringlist.h"

class TGReference;

// Deepest nesting of container lists read; a deeper ".shapes {" list opens
// nothing, so that no file can exhaust the stack, and sets *tooDeep when
// the caller gives it (the document loaders then refuse the text).
inline constexpr int kMaxRecordDepth = 256;

// Reads records from lines[index] on, appending each new record to the
// container (none at the top level, where only the root's tag makes a
// record). mode 0 is the page pass (root: the page; a tag holding
// "reference" ends it, index left on that line), mode 1 the reference pass
// (root: the block library). Returns the record current when the level
// ended; the cursor (index) is left after the last line read.
TZukei* ParseShapeRecords(RecordCursor& lines, TGroup* container, int mode, TGroup* root,
                          bool* tooDeep = nullptr);
// The same over the lines of a list from index on.
TZukei* ParseShapeRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                          TGroup* root, const RecordProgress* progress, bool* tooDeep = nullptr);

// The same for figure files: every value trimmed, key lines read through
// ReadImportProperty with imageBase (the pictures the receiving document
// held before), "page" and "reference" both name the root, no layers and
// no graphs.
TZukei* ParseFigureFileRecords(const TStringList& lines, int& index, TGroup* container, int mode,
                               TGReference* root, const RecordProgress* progress, int imageBase);
// The same over a text read where it lies; sets *tooDeep when the caller
// gives it and a list nests deeper than the reader takes.
TZukei* ParseFigureFileRecords(RecordCursor& lines, TGReference* root, int imageBase, bool* tooDeep = nullptr);
