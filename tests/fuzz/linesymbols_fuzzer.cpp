// libFuzzer driver: one input is one line-symbol set file. Its first sets
// are read, previewed and placed in every mode into a document, as the
// chooser and the placing clicks do.
#include "document/pagedata.h"
#include "linesymbols/senset.h"
#include "platform/scriptedprompter.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QCoreApplication>

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Never destroyed: taking Qt down at exit, after libFuzzer has finished,
// crashes inside Qt.
QCoreApplication* gApp = nullptr;
// Path of the file that every input of this process is written to, since TASenData takes a file
// name and not bytes.
std::string gFile;

// The samples folder goes unused because the text is built in; the parameter is there to fit the
// call in WriteStartingInputsWhenAsked.
void WriteStartingInputs(const char* folder, const char*)
{
    std::ofstream(std::string(folder) + "/symbols.dat")
        << "# symbols\n990\n0 Point\n100,0,0,0,5,0\n20000,0,0,0,1,0,10000,0,0,x\n"
        << "305,305,0,0,2,2\n100,0,1,1,0,180,1,1,0,e,-2,0.5\n999\n"
        << "0 Two\n761,10,5\n050,060,1,1,4,2\n10005,0,0,0,1,0,10000,100,0,\"a b\"\n995\n"
        << "1 Guide\n110,110,0,0,0,0\n101,100,0,0,5,5\n100,101,0,0,0,90,1,1,0,e,2\n991\n"
        << "5 Corner\n110,120,0,0,0,0\n104,0,5,5,0,90,1,1,0,e,2\n120,102,3,4,5,6\n"
        << "100,100,0,0,1,1,10000,200,0,t\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // QCoreApplication keeps a reference to argc, so it gets the caller's own variable and not a
    // local copy.
    gApp = new QCoreApplication(*argc, *argv);
    WriteStartingInputsWhenAsked(WriteStartingInputs);
    // The process id keeps fuzzers running side by side from overwriting each other's input.
    gFile = "/tmp/linesymbols_fuzz_" + std::to_string(getpid()) + ".dat";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // TASenData opens the file. Truncating drops the tail of a longer earlier input.
    std::ofstream(gFile, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   std::streamsize(size));
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    TPageData doc;
    if (doc.CreateLayer(0, "L", true, true, true, true, false, 1.0) == nullptr)
        return 0;
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    TSymbolLine one;
    // Two lines of length 20 that meet at a right angle in the origin, for the modes that work
    // from given lines.
    one.ends.x1 = 0, one.ends.y1 = 0, one.ends.x2 = 20, one.ends.y2 = 0;
    TSymbolLine two;
    two.ends.x1 = 0, two.ends.y1 = 0, two.ends.x2 = 0, two.ends.y2 = 20;
    // The five indexes are tried however many sets the input holds, so missing sets are covered
    // too. Each call reads the file afresh, while the figures gather in the one document.
    for (int set = 0; set < 5; ++set) {
        TASenData(&doc, gFile, set).DrawSample(1, 1);
        prompter.AddInput("ab");
        TASenData(&doc, gFile, set).PlaceAtPoint(&one, 19, 1, 1, 1);
        TASenData(&doc, gFile, set).PlaceAlongPoints(nullptr, 0, 0, 20, 7, 1, 1);
        TASenData(&doc, gFile, set).PlaceOnGuideLine(one, 2, 1, 15, 3, 1, 1);
        // An answer has to be queued before the call that may ask for it; here it is a cancel,
        // where PlaceAtPoint had a text.
        prompter.AddInputCancel();
        TASenData(&doc, gFile, set).PlaceBetweenLines(one, two, 10, 1, 1, 10, 1, 1);
    }
    return 0;
}
