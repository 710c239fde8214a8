/*
 * Builds the table of tool modes and answers lookups in it. The first call of ToolTable runs the
 * family functions in kFamilies one after another, handing each the table under construction; a
 * family gets a row from Add and fills it through chained setters. The setters only store values
 * and handlers, so registering a step runs none of its actions. Later calls find rows by mode
 * number, and a bad registration is noted in problems_ while the build goes on.
 */
#include "editor/tooltable.h"

#include "editor/tools.h"

namespace {

// Only the pointer's type changes and no text is copied, so a row's prompts must outlive the
// table, as string literals do. Null stays null.
const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The order matters only when two families claim the same mode: the earlier one keeps the row.
const TToolFamily kFamilies[] = {
    RegisterSelectTools, RegisterTransformTools, RegisterDeformTools, RegisterEditTools, RegisterLineSymbolTools,
    RegisterQueryTools,  RegisterPolygonTools,   RegisterFigureTools, RegisterLineTools, RegisterGraphTools,
    RegisterFaceTools,   RegisterHatchTools,     RegisterMacroTools,
    RegisterCircleTools, RegisterBoxTools,       RegisterTrimTools,
};

}  // namespace

std::span<const TToolFamily> ToolFamilies() { return kFamilies; }

// ------------------------------------------------------------ registration

TToolRow& TToolRow::Set(TActionId action, const char8_t* prompt, TOptionStrip strip)
{
    // A row has one entry kind for all its launchers, so a later Pushed on the same row would
    // change it for those added here too.
    entry = TToolEntry::Set;
    return AlsoBy(action, prompt, strip);
}

TToolRow& TToolRow::Pushed(TActionId action, const char8_t* prompt, TOptionStrip strip)
{
    entry = TToolEntry::Pushed;
    return AlsoBy(action, prompt, strip);
}

TToolRow& TToolRow::AlsoBy(TActionId action, const char8_t* prompt, TOptionStrip strip)
{
    // resetsPanels is left at its default, true. The entry kind is untouched, so a row given
    // launchers through AlsoBy alone stays a LaterStep.
    launchers.push_back(TToolLauncher{action, Utf8(prompt), strip});
    return *this;
}

TToolRow& TToolRow::KeepsPanels()
{
    // Acts on the newest launcher at the moment of the call, so it must follow the launcher it is
    // meant for; with none yet it does nothing.
    if (!launchers.empty())
        launchers.back().resetsPanels = false;
    return *this;
}

TToolRow& TToolRow::Prompt(const char8_t* text)
{
    prompt = Utf8(text);
    return *this;
}

TToolRow& TToolRow::EnteredWith(const char8_t* text)
{
    enteredPrompt = Utf8(text);
    return *this;
}

TToolRow& TToolRow::ByWindow()
{
    entry = TToolEntry::Window;
    return *this;
}

TToolRow& TToolRow::Band(TRubberKind kind)
{
    rubber = kind;
    bandFollowsCursor = true;
    return *this;
}

TToolRow& TToolRow::Band(TRubberKind kind, TToolBandPoints points)
{
    bandPoints = points;
    return Band(kind);
}

TToolRow& TToolRow::BandOnRedrawOnly(TRubberKind kind)
{
    rubber = kind;
    bandFollowsCursor = false;
    return *this;
}

TToolRow& TToolRow::BandOnRedrawOnly(TRubberKind kind, TToolBandPoints points)
{
    bandPoints = points;
    return BandOnRedrawOnly(kind);
}

TToolRow& TToolRow::UndoRestores()
{
    undo = TToolUndo::RestoreDocument;
    return *this;
}

TToolRow& TToolRow::UndoEndsInterrupt()
{
    undo = TToolUndo::EndInterrupt;
    return *this;
}

TToolRow& TToolRow::UndoStepsTo(int target, const char8_t* prompt, bool redraw, bool resetUndo)
{
    undo = TToolUndo::StepBack;
    // stepBack is left as it was, just as UndoStepsByAction leaves undoStep; both select StepBack.
    undoStep = TToolStepBack{target, Utf8(prompt), redraw, resetUndo};
    return *this;
}

TToolRow& TToolRow::UndoStepsByAction(TToolAction action)
{
    undo = TToolUndo::StepBack;
    stepBack = std::move(action);
    return *this;
}

TToolRow& TToolRow::ActivationStepsTo(int target, const char8_t* prompt, bool clearSelection, bool resetUndo)
{
    // The third value of TToolStepBack means clearing the selection here, but a redraw in
    // UndoStepsTo.
    activation = TToolStepBack{target, Utf8(prompt), clearSelection, resetUndo};
    return *this;
}

TToolRow& TToolRow::StepsBackTo(int target, const char8_t* prompt, bool resetUndo)
{
    ActivationStepsTo(target, prompt, true, resetUndo);
    return UndoStepsTo(target, prompt, true, resetUndo);
}

TToolRow& TToolRow::ClickBy(TToolClickHandler handler)
{
    click = std::move(handler);
    return *this;
}

TToolRow& TToolRow::NoClick()
{
    noClick = true;
    return *this;
}

TToolRow& TToolRow::TakesMiddleButton()
{
    middleButton = true;
    return *this;
}

TToolRow& TToolRow::MarksItself()
{
    marksItself = true;
    return *this;
}

TToolRow& TToolRow::ShowsBasePoint()
{
    showsBasePoint = true;
    return *this;
}

TToolRow& TToolRow::OnEnterBy(TToolEnter handler)
{
    enter = std::move(handler);
    return *this;
}

TToolRow& TToolRow::FinishedByAction(TToolAction handler)
{
    finisher = std::move(handler);
    return *this;
}

// ------------------------------------------------------------------ table

TToolRow& TToolTable::Add(int mode)
{
    if (mode < 0 || mode >= kToolModeCount) {
        problems_.push_back("mode " + std::to_string(mode) + " lies outside the tool modes");
        // Emptied each time, so settings chained onto one rejected row do not show up in the next.
        // The caller can go on chaining as usual.
        spare_ = TToolRow{};
        return spare_;
    }
    auto& row = rows_[std::size_t(mode)];
    // The first registration stays whole; the second one's settings go to the spare row.
    if (row) {
        problems_.push_back("mode " + std::to_string(mode) + " is registered twice");
        spare_ = TToolRow{};
        return spare_;
    }
    row.emplace();
    row->mode = mode;
    return *row;
}

const TToolRow& TToolTable::Row(int mode) const
{
    static const TToolRow none;
    // The range is tested before the cast, since -1 as a size_t would become a huge index.
    if (mode < 0 || mode >= kToolModeCount || !rows_[std::size_t(mode)])
        return none;
    return *rows_[std::size_t(mode)];
}

TToolRow* TToolTable::Find(int mode)
{
    if (mode < 0 || mode >= kToolModeCount || !rows_[std::size_t(mode)])
        return nullptr;
    return &*rows_[std::size_t(mode)];
}

bool TToolTable::Has(int mode) const
{
    return mode >= 0 && mode < kToolModeCount && rows_[std::size_t(mode)].has_value();
}

std::vector<int> TToolTable::Modes() const
{
    std::vector<int> modes;
    for (int mode = 0; mode < kToolModeCount; ++mode)
        if (rows_[std::size_t(mode)])
            modes.push_back(mode);
    return modes;
}

TToolTable& ToolTable()
{
    // Built once, even if several threads call first. A family function must use the table it is
    // handed: calling ToolTable from inside would re-enter this initialisation, which is
    // undefined. It must not keep row references either, as t may be moved into the static.
    static TToolTable table = [] {
        TToolTable t;
        for (const TToolFamily registerRows : ToolFamilies())
            registerRows(t);
        return t;
    }();
    return table;
}

void DrawRubberBandPreview(int mode, TRubberOverlay& overlay, const TRubberBandInput& input,
                           TRubberBandScratch& scratch)
{
    // A mode without a row yields the empty row, whose kind is TRubberKind::None.
    DrawRubberBand(ToolRow(mode).rubber, overlay, input, scratch);
}
