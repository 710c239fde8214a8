#pragma once
// The macro language: one TMacro runs one command file against one document
// window. The file is read whole (its first 9999 bytes), its labels found in
// a first pass, then executed statement by statement in a second. Errors and
// the normal end (`end`) are written to the log "macroerr.txt" in the
// settings folder and end the pass; they never reach the caller.

#include "editor/childhost.h"
#include "platform/ansistring.h"

#include <array>
#include <cstdint>
#include <string_view>

class TChildForm;
class TPageData;
class TZukei;

class TMacro {
public:
    static constexpr int kSourceLimit = 9999;     // bytes of a file that are run
    static constexpr int kSlotCount = 200;        // variables and labels; the last stays unused
    static constexpr int kStepLimit = 320000;     // statements of one pass
    static constexpr int kNestingLimit = 200;     // expressions within expressions
    static constexpr std::size_t kTextLimit = 255;  // bytes of every text value
    static constexpr std::size_t kNameLimit = 30;   // characters of a name that count

    // owner may be null (nothing of a window is then asked or changed). The
    // log is written into logFolder; an empty folder writes no file.
    explicit TMacro(TChildForm* owner);
    TMacro(TChildForm* owner, const AnsiString& logFolder);
    ~TMacro();
    TMacro(const TMacro&) = delete;
    TMacro& operator=(const TMacro&) = delete;

    // Runs the file; -1 (after the warning beep) when it cannot be read,
    // else 0. A failure of the platform (a typed answer that is no number)
    // ends the run with its message shown once.
    int Run(const AnsiString& fileName);
    // Runs a program text as if read from a file of that name.
    int RunText(std::string_view source, const AnsiString& fileName = AnsiString());

    // A pattern run (a hatch file) is a command file as any other, but
    // that it starts no program and opens no path (process, execute):
    // those calls end it with the argument error.
    void SetRunKind(TMacroRunKind kind) { runKind_ = kind; }
    TMacroRunKind RunKind() const { return runKind_; }

    // What the run wrote to its log.
    const AnsiString& Log() const { return log_; }
    // Whether the run changed the drawing (it began a change: added or
    // deleted figures), so that what it named is to be drawn anew. A
    // pattern run changes it under its fill's snapshot, so always.
    bool ChangedDrawing() const { return snapshotTaken_; }
    // A variable's number and text after the run (0 and empty when the run
    // never named it).
    double Number(std::string_view name) const;
    AnsiString Text(std::string_view name) const;
    int StepCount() const { return steps_; }
    const AnsiString& FileName() const { return fileName_; }

    // The saves of the value store as the commands save_to_val and
    // save_to_text make them, inside a run: a key or a text the file cannot
    // hold is refused, nothing is written, and the pass ends with the
    // command's argument error.
    void SaveToVal(const AnsiString& key, double value);
    void SaveToText(const AnsiString& key, const AnsiString& text);

    // The point the point commands compute and get_point reads.
    double PointX = 0.0;
    double PointY = 0.0;
    // New figures are selected (pickup_start); false at every run's start.
    bool Pickup = false;

private:
    struct Slot {
        AnsiString name;  // empty: free; a label's name ends in ":"
        double value = 0.0;
        AnsiString text;
    };

    void RunPasses();
    [[noreturn]] void Error(std::string_view message);
    void NextChar();
    void NextToken();
    void ReadComment();
    void ReadNumber();
    void ReadTextLiteral();
    void ReadName();
    int FindName(const AnsiString& name, bool create);
    void ScanLabels();
    void ExecuteProgram();
    void ParseComparison();
    void ParseSum();
    void ParseTerm();
    void ParsePrimary();
    double NextNumberArg();
    AnsiString NextTextArg();
    void CallFunction();
    void ExecuteCommand();

    // The commands' parts (macro/commands.cpp). An output variable "&name"
    // after its separator: its slot.
    int OutputVariable();
    // In a pattern run the calls that start a program or open a path end
    // the run with the argument error.
    void RefuseInPattern();
    // A run changes the drawing under one snapshot, taken before its first
    // change (a pattern run's is its fill's); false without a window or a
    // write layer, where nothing is added.
    bool BeginChange();
    // The factories with the page's attributes; null, and no snapshot
    // taken, for values that make no figure (not finite among them).
    TZukei* AddLineFigure(double x1, double y1, double x2, double y2);
    TZukei* AddArcFigure(double cx, double cy, double r, double start, double sweep, double ratio, double tilt,
                         int full);
    TZukei* AddTextFigure(double x, double y, const AnsiString& text, double width, double height, double spacing,
                          double angle, const AnsiString& font);
    // A figure a command added (none: nothing) drawn into the back buffer
    // and selected as asked; TakeAddedFigure names it to the window as its
    // change first.
    void TakeNewFigure(TZukei* figure, bool draw, bool select);
    void TakeAddedFigure(TZukei* figure, bool draw, bool select);
    // The numbers of two output variables.
    void SetOutputs(int vx, int vy, double x, double y);
    // The run's start: no pickup, no snapshot yet (a pattern run's is the
    // fill's, the window's newest).
    void BeginRun();
    // The run's snapshot put back as it was taken (an input box
    // cancelled); false when the run has none.
    bool PutSnapshotBack();

    // The function bodies (macro/functions.cpp), each entered after the
    // name's token, with the token after it current.
    void CallMathematics(int function);
    void CallTextFunction(int function);
    void CallDialogOrQuery(int function);

    TChildForm* owner_;
    AnsiString logFolder_;
    AnsiString fileName_;
    AnsiString source_;  // the program's bytes; a 0 byte after them
    std::array<Slot, kSlotCount> slots_{};
    AnsiString tokenName_;
    int word_ = 0;      // the statement word the current name is, if any
    int function_ = 0;  // the function the current name is, if it is one
    int cur_ = ' ';
    int kind_ = 0;
    int pos_ = 0;
    double tokenValue_ = 0.0;
    AnsiString tokenText_;
    double value_ = 0.0;
    AnsiString text_;
    int steps_ = 0;
    int depth_ = 0;
    AnsiString log_;
    TMacroRunKind runKind_ = TMacroRunKind::Full;
    bool snapshotTaken_ = false;
    const TPageData* snapshot_ = nullptr;
};

// The token kinds besides the characters, which stand for themselves.
enum TMacroToken : int { mtEnd = 0, mtName = 1, mtNumber = 2, mtText = 3, mtFunction = 4, mtComment = 5, mtCommand = 6 };

// The text cut to at most limit bytes, never inside a double-byte
// character.
AnsiString FitMacroText(std::string_view text, std::size_t limit = TMacro::kTextLimit);

// The generator of rand: the runtime's linear congruential one, shared by
// every run of the program. Restart puts it where the program starts it.
int MacroRandom();
void RestartMacroRandom();
