#pragma once
// Runs macro programs written here in UTF-8 (turned into the CP932 bytes
// a command file holds), with a scripted prompter, beeper and file chooser,
// in a window of no document, and keeps what the run left behind.

#include "macro/macro.h"
#include "platform/beep.h"
#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

// The message of a run's (last) error, in UTF-8; empty when none.
inline std::string MacroMessage(const TMacro& macro)
{
    const std::string log = Cp932ToUtf8(macro.Log());
    const std::string mark = "エラー:";
    const std::size_t at = log.rfind(mark);
    if (at == std::string::npos)
        return std::string();
    const std::size_t end = log.find(", ポジション:", at);
    return log.substr(at + mark.size(), end - at - mark.size());
}

class MacroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RestartMacroRandom();
        DeleteFile(Folder() + "/macro.val");
        DeleteFile(Folder() + "/macroerr.txt");
    }

    static AnsiString Folder() { return TDefFolder::GetSettingsFolder(); }

    // Runs the program (UTF-8, turned into CP932) and returns its log.
    AnsiString Run(std::string_view program)
    {
        macro_ = std::make_unique<TMacro>(nullptr, Folder());
        macro_->RunText(Sjis(program));
        return macro_->Log();
    }
    // The same for bytes that go in as they are.
    AnsiString RunBytes(std::string_view bytes)
    {
        macro_ = std::make_unique<TMacro>(nullptr, Folder());
        macro_->RunText(bytes);
        return macro_->Log();
    }

    double Number(std::string_view name) const { return macro_->Number(name); }
    AnsiString Text(std::string_view name) const { return macro_->Text(name); }
    std::string Message() const { return MacroMessage(*macro_); }

    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    CountingBeeper beeper_;
    ScopedBeeper installedBeeper_{beeper_};
    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
    std::unique_ptr<TMacro> macro_;
};

inline AnsiString U8(std::string_view utf8) { return Sjis(utf8); }
