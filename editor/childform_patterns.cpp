// The hatch fills' pattern files: the one the fills run, asked for when
// none is chosen, and its run on the document.

#include "editor/childform.h"

#include "editor/toolmode.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"

AnsiString TChildForm::HatchPatternFile()
{
    TMacroHost* runner = host_.macros;
    if (runner == nullptr)
        return {};
    AnsiString file = runner->HatchFile();
    if (!file.empty())
        return file;
    FileChooser::Request request;
    request.folder = TDefFolder::GetProgramFolder() + "/" + Sjis(u8"ツール");
    request.defaultExt = ".hat";
    request.filter = Sjis(u8"ハッチングファイル (*.hat)|*.hat");
    if (!CurrentFileChooser().ChooseOpenFile(this, request, file) || file.empty())
        return {};
    runner->SetHatchFile(file);
    return file;
}

bool TChildForm::RunHatchPattern(const AnsiString& file)
{
    if (host_.macros == nullptr)
        return true;
    BeginMacroRun();
    // A run from the start: the macro point input's sub-step begins anew.
    ToolSubStep = 0;
    host_.macros->RunMacroFile(this, file, TMacroRunKind::Pattern);
    return !MacroRunRestoredSnapshot();
}
