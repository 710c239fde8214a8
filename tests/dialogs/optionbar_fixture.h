/*
 * Holds an option bar together with the main window it believes it talks to. Bar is itself the
 * host: the frame calls its overrides, which write down the call or its arguments and do nothing
 * else, so tests read calls, keyboardGiven, printFrame and the like afterwards. Settings come from
 * an ini file in a temporary folder, and that file has to exist before the frame is built.
 */
#pragma once
// A tool option bar in a 25-pixel host strip, with a host that records what
// the bar asks of the main window and a scripted prompter.

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"

#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Bar : TOptionFrameHost {
    QTemporaryDir dir;
    QWidget host;
    TOptionValues values;
    std::vector<std::string> calls;
    ScriptedPrompter prompter;
    ScopedPrompter installed{prompter};
    std::unique_ptr<TOptionFrame> frame;

    explicit Bar(const std::string& ini = "")
    {
        // With no text given no file is written, and the bar starts from its own defaults.
        if (!ini.empty()) {
            EXPECT_TRUE(SafeSaveFile(IniPath(), Utf8ToCp932(ini)));
        }
        host.resize(443, TOptionFrame::kStripHeight);
        frame = std::make_unique<TOptionFrame>(&host, values, this, IniPath());
        host.show();
    }
    // The frame goes first, while the overrides still answer and the members declared below it are
    // alive. It is also a child of host, so deleting it here takes it off host before host deletes
    // its children.
    ~Bar() override { frame.reset(); }

    void restoreCanvasInput() override { calls.push_back("restore"); }
    void giveKeyboardToCanvas() override { ++keyboardGiven; }
    void applyTransformToSelection() override { calls.push_back("transform"); }
    void applyTransformToCopy() override { calls.push_back("transform copy"); }
    void updatePrintFrame(double x, double y, double zoom, bool redraw) override
    {
        calls.push_back("print frame");
        printFrame = {x, y, zoom};
        printRedraw = redraw;
    }
    void executeAction(TActionId action) override { calls.push_back(std::string(ActionName(action))); }
    void setActionEnabled(TActionId action, bool on) override { enabled[std::string(ActionName(action))] = on; }
    void startBoxTool() override { calls.push_back("box tool"); }
    void startCircleTool() override { calls.push_back("circle tool"); }
    bool chooseOpenFile(const AnsiString& folder, const AnsiString& filter, const AnsiString& ext,
                        AnsiString& path) override
    {
        chooserAsked.push_back({folder, filter, ext});
        // An empty chosen plays the user cancelling the file chooser; path is then left as it was.
        if (chosen.empty())
            return false;
        path = chosen;
        return true;
    }
    void setHatchFile(const AnsiString& path) override { hatchFile = path; }
    void applyTextAttributes(bool continuesTyping) override
    {
        calls.push_back(continuesTyping ? "text attributes, typing on" : "text attributes");
    }

    int keyboardGiven = 0;
    std::vector<double> printFrame;
    bool printRedraw = false;
    std::map<std::string, bool> enabled;
    std::vector<std::vector<AnsiString>> chooserAsked;
    AnsiString chosen;
    AnsiString hatchFile;

    AnsiString IniPath() const { return FromFileSystemPath(dir.path().toStdString()) + "/kuvo.ini"; }
    TListEdit_F* Box(const char* name)
    {
        // EXPECT, not ASSERT, because the function returns a value; an unknown name is reported
        // and null still comes back.
        TListEdit_F* box = frame->Box(name);
        EXPECT_NE(box, nullptr) << name;
        return box;
    }
    int Restores() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "restore")); }
};

