// libFuzzer driver: one input is one macro command file, run without a
// window and then on a small document window, as a macro and as a hatch
// pattern: the reader, both passes, the expressions, every function and
// every command, the dialogs answered by a script (inputs cancelled, files
// not chosen), paths opened by a scripted desktop, the value store in a
// folder of the driver's own. A pattern keeps values and switches modes as
// any command file does, so the store it writes must be the driver's too.
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "macro/macro.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/desktopopener.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/processrunner.h"
#include "platform/scriptedprompter.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QApplication>
#include <QDir>

#include <memory>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Never destroyed: taking Qt down at exit, after libFuzzer has finished,
// crashes inside Qt.
QApplication* gApp = nullptr;
TChildForm* gForm = nullptr;

// A window of one layer, 200 x 150 pixels, its drawing emptied before each
// input.
TChildForm& Window()
{
    if (gForm == nullptr) {
        gForm = new TChildForm(TChildHost{});
        gForm->PaintBox()->setFixedSize(200, 150);
        gForm->RebuildScreenCanvas();
    }
    TPageData empty;
    empty.CreateLayer(0, "0", true, true, true, true, true, 1.0);
    empty.Page->writeLayer = 0;
    empty.RebuildLayerTable();
    gForm->ClearUndoList();
    gForm->ReplaceDocument(empty);
    return *gForm;
}

void WriteStartingInputs(const char* folder, const char*)
{
    const std::string dir(folder);
    std::ofstream(dir + "/loop.txt") << "# count\nlabel top\ni = i + 1\nif i < 100 then goto top\nprint i\nend\n";
    std::ofstream(dir + "/texts.txt")
        << "a = \"ab\\tc\\\"d\"\nb = join(a, left(\"xyz\", 2))\nc = mid(b, 2, 3)\nd = replace(b, \"b\", \"BB\")\n"
           "e = commatextpos(\"1,\\\"2,3\\\",4\", 2)\nf = format(3.14159, \"0.00\", 8)\ng = str(1/3)\n"
           "h = pos(b, \"c\")\ni = ins(a, \"q\", 2)\nj = del(a, 1, 2)\nk = trim(\"  k \")\nl = comp(\"a\", \"B\")\n"
           "m = iif(1, \"y\", \"n\")\nn = today(\"yyyy/mm/dd gge\")\no = len(a) + ishan(a) + iszen(a)\n";
    std::ofstream(dir + "/drawing.txt")
        << "pickup_start()\nadd_line(0, 0, 10, 10)\nadd_select_line(0, 1, 10, 1)\nadd_circle(5, 5, 3)\n"
           "add_arc(0, 0, 10, 350, 10, 1, 0)\nadd_rasen(0, 0, 1, 360)\nadd_text(0, 0, \"ab\", 3, 3, 0.5, 0, \"f\", 0)\n"
           "add_text_pos(1, 1, \"c\", 8, 30, 0)\nrotate(0, 0, 1, 0, &a, &b, 90)\nscale(1, 1, 3, 3, &c, &d, 2, 0.5)\n"
           "mirror(1, 1, &e, &f, 0, 0, 10, 0)\ntranse(1, 2, 3, 4)\nset_level(2)\nset_message(\"m\")\n"
           "g = get_mouse(\"GX1\") + get_area(\"X1\")\ndo_paint(1)\ndel_pickup_list()\npickup_off()\n"
           "save_to_val(\"k\", 1)\nsave_to_text(\"k\", \"t\")\nexecute(\"/nonexistent\")\nset_mode(\"MACRO\")\n"
           "set_macro()\nv = inputbox(\"a\", \"b\", \"c\")\n";
    std::ofstream(dir + "/maths.txt")
        << "x = sin(1) + cos(2) * tan(0.5) - atan(2) + asin(0.5) + acos(0.5)\ny = ln(2) + log(10) + exp(1)\n"
           "z = int(-2.5) + round(1.25, 1) + rounddown(-1.25, 1) + roundup(-1.25, 1)\n"
           "w = roundcase(123.456, 4) + roundcasedown(123.456, 2) + roundcaseup(123.456, 2)\n"
           "v = mod(7, 2.9) + min(1, 2) + max(3) + abs(-1) + sqrt(2) + rand() + val(\"1+2\")\n"
           "u = 1 < 2 < 3\nt = (1 + 2) * 3 % 2 / 4\ns = load_from_val(\"k\", 0.1)\nr = load_from_text(\"k\", \"d\")\n"
           "q = get_key() + get_scale() + get_level() + get_point(\"X\") + get_mode(\"macro\")\n"
           "p = inputbox(\"a\", \"b\", \"c\")\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The store and the log live in a settings folder of the driver's own.
    const QString home = QDir::tempPath() + "/kuvo-macro-fuzz";
    QDir().mkpath(home);
    setenv("XDG_CONFIG_HOME", home.toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    gApp = new QApplication(*argc, *argv);
    // Every run, a pattern's among them, writes "macro.val" and the log
    // there: never into the user's settings.
    const AnsiString settings = TDefFolder::GetSettingsFolder();
    if (!settings.starts_with(FromFileSystemPath(home.toStdString()) + "/"))
        std::abort();
    WriteStartingInputsWhenAsked(WriteStartingInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter(prompter);
    CountingBeeper beeper;
    ScopedBeeper installedBeeper(beeper);
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    ScriptedDesktopOpener opener;
    ScopedDesktopOpener installedOpener(opener);
    ScriptedProcessRunner runner;
    ScopedProcessRunner installedRunner(runner);
    const std::string_view program(reinterpret_cast<const char*>(data), size);
    RestartMacroRandom();
    {
        TMacro macro(nullptr, AnsiString());
        macro.RunText(program);
    }
    TChildForm& form = Window();
    {
        TMacro macro(&form, AnsiString());
        macro.RunText(program);
    }
    // As a hatch fill runs its pattern: under the fill's snapshot.
    form.PushUndo("fill");
    const std::size_t opened = opener.Paths().size();
    const std::size_t started = runner.CommandLines().size();
    {
        TMacro macro(&form, AnsiString());
        macro.SetRunKind(TMacroRunKind::Pattern);
        macro.RunText(program);
    }
    // A pattern starts and opens nothing.
    if (opener.Paths().size() != opened || runner.CommandLines().size() != started)
        std::abort();
    return 0;
}
