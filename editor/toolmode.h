#pragma once
// The tool-mode machine's shared state: which tool is active and which of
// its input steps it waits for, the prompt of that step and the stack of
// interrupted tools. Every document window reads and changes the same state
// (only the active window gets input); each window keeps its own depth into
// the stack. The tables here say how a half-finished tool steps back when
// its window is activated again or when Undo is asked for.

#include "platform/ansistring.h"

#include <cstdint>

inline constexpr int kToolModeStackSize = 10;

struct TToolModeEntry {
    std::uint8_t mode = 2;
    int subStep = 0;
    AnsiString prompt;
};

// The current mode (2 = select shapes), its sub-step (used by the macro
// point input only) and its prompt; the saved states of interrupted tools.
extern std::uint8_t ToolMode;
extern int ToolSubStep;
extern AnsiString ToolPrompt;
extern TToolModeEntry ToolModeStack[kToolModeStackSize];

// The text shown when interrupts nest deeper than the stack holds.
AnsiString TooManyInterruptsText();

// A step back: the mode found, the mode set and its prompt (UTF-8), and
// what follows. For the activation table `after` means "clear the
// selection first"; for the Undo table it means "redraw afterwards".
struct TToolStepBack {
    int found;
    int set;
    const char* prompt;
    bool after;
    bool resetUndo;
};

// The row for a window activated again while the tool waits in `mode`;
// null when the tool keeps its state.
const TToolStepBack* FindReissueStep(int mode);
// The row for Undo while the tool waits in `mode`; null when none.
const TToolStepBack* FindUndoStep(int mode);
// Interrupt commands waiting for their first input: Undo resumes the
// interrupted tool.
bool IsInterruptAwaitingFirstInput(int mode);
// Select modes and the first step of every tool: Undo restores the
// document.
bool UndoRestoresDocumentIn(int mode);
