// libFuzzer driver: one input is one tag-structured text file, read into a
// new layer of a document and then into that layer again, listing figures.
#include "document/pagedata.h"
#include "formats/tagtext.h"
#include "platform/beep.h"
#include "platform/scriptedprompter.h"
#include "platform/stringlist.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QCoreApplication>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Never destroyed: taking Qt down at exit, after libFuzzer has finished,
// crashes inside Qt.
QCoreApplication* gApp = nullptr;

void WriteStartingInputs(const char* folder, const char*)
{
    std::string palette = "<PALETTE>\n";
    for (int j = 0; j < 200; ++j)
        palette += (j ? ",$" : "$") + std::to_string(j * 4097) ;
    palette += "\n</PALETTE>\n";
    std::ofstream(std::string(folder) + "/shapes.vpt")
        << palette << "<TOMBOTYPE>\n2\n</TOMBOTYPE>\n<LINE>\n0,0,10,10,3,2\n1,2\n</LINE>\n"
        << "<ARC>\n5,5,2\n0,0,1,1,300,60,0,1,1,0,1,1,x\n</ARC>\n"
        << "<TEXT>\n1,1,5,1,0,1,3,1,1,1,1,2,2,3,0.5,0,0,1,1,\"a,b\",Serif,,,0\n</TEXT>\n"
        << "<POINT>\n4,5,7\n</POINT>\n<IMAGE>\n0,0,10,20,0,0,1,1,pic.bmp,,-1\n</IMAGE>\n"
        << "<POLYGON>\n3,1,1,1,1,0,1,1,,t.png,2*3,3,45,300,-1,0,0,0,0,4,0,0,4,0\n</POLYGON>\n"
        << "<TOMBO>\n0,0,0,5\n</TOMBO>\n<TOMBOARROW>\n3,5,1,5,1,0,1,1,,,1,1,0,0,-1,0,0,0,0,1,0,0,1,0\n</TOMBOARROW>\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gApp = new QCoreApplication(*argc, *argv);
    WriteStartingInputsWhenAsked(WriteStartingInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    CountingBeeper beeper;
    ScopedBeeper installedBeeper(beeper);
    TStringList lines;
    lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
    TPageData doc;
    TVpFileIO first(&doc, nullptr);
    if (first.Read(lines, -1) != 0)
        return 0;
    TList listed;
    TVpFileIO second(&doc, &listed);
    second.Read(lines, 0);
    return 0;
}
