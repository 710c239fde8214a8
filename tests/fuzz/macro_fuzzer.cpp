// libFuzzer driver: one input is one macro command file, run without a
// window: the reader, both passes, the expressions and every function, the
// dialogs answered by a script (inputs cancelled, files not chosen), the
// value store in a folder of the driver's own.
#include "macro/macro.h"
#include "platform/beep.h"
#include "platform/filechooser.h"
#include "platform/scriptedprompter.h"
#include "tests/fuzz/fuzz_inputs.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Never destroyed: taking Qt down at exit, after libFuzzer has finished,
// crashes inside Qt.
QCoreApplication* gApp = nullptr;

void WriteStartingInputs(const char* folder, const char*)
{
    const std::string dir(folder);
    std::ofstream(dir + "/loop.txt") << "# count\nlabel top\ni = i + 1\nif i < 100 then goto top\nprint i\nend\n";
    std::ofstream(dir + "/texts.txt")
        << "a = \"ab\\tc\\\"d\"\nb = join(a, left(\"xyz\", 2))\nc = mid(b, 2, 3)\nd = replace(b, \"b\", \"BB\")\n"
           "e = commatextpos(\"1,\\\"2,3\\\",4\", 2)\nf = format(3.14159, \"0.00\", 8)\ng = str(1/3)\n"
           "h = pos(b, \"c\")\ni = ins(a, \"q\", 2)\nj = del(a, 1, 2)\nk = trim(\"  k \")\nl = comp(\"a\", \"B\")\n"
           "m = iif(1, \"y\", \"n\")\nn = today(\"yyyy/mm/dd gge\")\no = len(a) + ishan(a) + iszen(a)\n";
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
    ScriptedFileChooser chooser;
    ScopedFileChooser installedChooser(chooser);
    RestartMacroRandom();
    TMacro macro(nullptr, AnsiString());
    macro.RunText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
