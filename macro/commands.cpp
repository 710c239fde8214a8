// The commands of the macro language: figures added to the window's
// drawing, the selection, point transformations, the value store, the
// macro mode and opening paths. Each command is a statement of its own,
// entered with its name as the current token.

#include "macro/macro.h"

#include "document/pagedata.h"
#include "editor/actionids.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "editor/toolmode.h"
#include "figures/layers.h"
#include "figures/zukei.h"
#include "geometry/measures.h"
#include "geometry/polygons.h"
#include "geometry/records.h"
#include "geometry/textbox.h"
#include "macro/macronames.h"
#include "platform/desktopopener.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// ExecuteCommand casts the index found in kMacroCommandNames straight to this type, so the order
// here must be the order of that table. A command then reads its arguments one by one from the
// token stream and acts on the owner window, on the macro's own state or on named variables.
// Figures take a fixed path: an Add...Figure helper checks the numbers and asks BeginChange for
// the undo snapshot, then TakeAddedFigure reports, draws and selects the result. A null figure
// passes through that path without effect.
enum class C : int {
    Transe, Rotate, Scale, Mirror, SaveToVal, SaveToText, SetMacro, SetMode, SetLevel, SetMessage, DrawAll,
    AddLine, AddSelectLine, AddBox, AddFrame, AddCircle, AddArc, AddText, AddPolygon, AddTextPos, DelTextText,
    RepTextText, RepTextTextAll, RepTextTextAllFiles, AddPoint, AddImage, AddRasen, SetPaper, SetTextNo,
    SetPenColorNo, SetPenKindNo, SetMetafileMono, SetMetafileColor, ClearGroupNameAll, ClearLayarNameAll,
    SetGroupName, SetLayarName, SetLayar, SetGroup, SetScale, SetScaleAll, Execute, DelPickupList, PickupStart,
    PickupEnd, PickupOff, EscOff, EscOn, DoPaint, Count
};
// Compares the counts alone: a name added on one side is caught here, two swapped names are not.
static_assert(int(C::Count) == int(std::size(kMacroCommandNames)));

// One NaN or infinity among the values is enough to refuse them all. The figure helpers ask this
// before BeginChange, so refused numbers leave no undo step behind.
bool Finite(std::initializer_list<double> values)
{
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Rounds to single precision and back. Circles and arcs are built from such values while lines
// keep full doubles; a radius too small for a float, such as 1e-50, becomes 0 here and
// AddArcFigure then refuses it.
double Single(double v) { return double(float(v)); }

constexpr double kDegree = std::numbers::pi / 180.0;

}  // namespace

// Reads an argument of the form &name and answers the variable's index in slots_. It enters with
// the separator before the argument as current token and leaves with the one after it, so it can
// be mixed freely with the number and text arguments.
int TMacro::OutputVariable()
{
    NextToken();
    if (kind_ != '&')
        Error(Sjis(u8"'&'が必要です"));
    NextToken();
    if (kind_ != mtName)
        Error(Sjis(u8"戻り値を格納する変数が必要です"));
    // The lookup has to come before the next NextToken, while tokenName_ still belongs to this
    // variable.
    const int slot = FindName(tokenName_, true);
    NextToken();
    return slot;
}

// Ends a pattern run that tries to start something outside the drawing; Execute here and Process
// among the functions call it just before they act.
void TMacro::RefuseInPattern()
{
    if (runKind_ == TMacroRunKind::Pattern)
        Error(Sjis(u8"引数が不正です"));
}

// Every change of the drawing has to pass here first. False means there is no window or no current
// layer, and the caller must then leave the document alone; true also guarantees that owner_ can
// be dereferenced.
bool TMacro::BeginChange()
{
    if (owner_ == nullptr || owner_->PageData->CurrentLayer() == nullptr)
        return false;
    // Pushed at the first change only, so the figures that follow share one undo step. The
    // snapshot is remembered in snapshot_ because a cancelled input box has to bring back exactly
    // this state.
    if (!snapshotTaken_) {
        snapshotTaken_ = true;
        owner_->PushUndo(Sjis(u8"マクロ"));
        snapshot_ = owner_->NewestSnapshot();
    }
    return true;
}

// A figure that is not null implies a window, since the Add helpers give null without one; that is
// why owner_ is not tested again here.
void TMacro::TakeNewFigure(TZukei* figure, bool draw, bool select)
{
    if (figure == nullptr)
        return;
    if (draw)
        owner_->DrawToolFigure(figure, false);
    if (select) {
        // The selection list, the figure's own flag and its vertex flags are set together and must
        // agree. There is no check for a duplicate, so call this once per new figure.
        owner_->PageData->Selection.push_back(figure);
        figure->SetSelected(true);
        figure->SelectAllVertices(true);
    }
}

// Gives null for a line without length or with a number that is not finite. BeginChange stands
// last in the condition on purpose: it pushes the undo step, which must not happen for a line that
// is refused. Pen colour and line type are the page's current ones.
TZukei* TMacro::AddLineFigure(double x1, double y1, double x2, double y2)
{
    if (!Finite({x1, y1, x2, y2}) || (x1 == x2 && y1 == y2) || !BeginChange())
        return nullptr;
    TPageData& doc = *owner_->PageData;
    return doc.AddLine(x1, y1, x2, y2, doc.Page->GetPenColor(), doc.Page->GetLineType());
}

// Angles arrive in radians; the commands convert them. A radius of 0 or below is refused, and the
// arc takes the page's pen like a line does.
TZukei* TMacro::AddArcFigure(double cx, double cy, double r, double start, double sweep, double ratio, double tilt,
                             int full)
{
    if (!Finite({cx, cy, r, start, sweep, ratio, tilt}) || !(r > 0.0) || !BeginChange())
        return nullptr;
    TPageData& doc = *owner_->PageData;
    return doc.AddArc(cx, cy, r, start, sweep, ratio, tilt, full, doc.Page->GetPenColor(), doc.Page->GetLineType());
}

// An empty text makes no figure and no undo step. The colour is the page's font colour, not its
// pen colour.
TZukei* TMacro::AddTextFigure(double x, double y, const AnsiString& text, double width, double height,
                              double spacing, double angle, const AnsiString& font)
{
    if (!Finite({x, y, width, height, spacing, angle}) || text.empty() || !BeginChange())
        return nullptr;
    TPageData& doc = *owner_->PageData;
    return doc.AddText(x, y, text, width, height, spacing, angle, font, doc.Page->GetFontColor());
}

// For commands that make a single figure. The spiral does not use it, because it reports all its
// lines in one call and then takes them one by one.
void TMacro::TakeAddedFigure(TZukei* figure, bool draw, bool select)
{
    if (figure == nullptr)
        return;
    owner_->NoteChangedFigures(TList{figure});
    TakeNewFigure(figure, draw, select);
}

// Called after the last argument is read, so an argument that uses one of the output variables
// still sees its old value. If both outputs name the same variable, y is what remains.
void TMacro::SetOutputs(int vx, int vy, double x, double y)
{
    slots_[std::size_t(vx)].value = x;
    slots_[std::size_t(vy)].value = y;
}

void TMacro::ExecuteCommand()
{
    // A negative index means that the name is not a command. The cast below relies on Error not
    // coming back.
    const int index = MacroCommandIndex(tokenName_);
    if (index < 0)
        Error(Sjis(u8"')'がたりません"));
    const C c = C(index);
    switch (c) {
    case C::DrawAll: case C::AddBox: case C::AddFrame: case C::AddPolygon: case C::DelTextText:
    case C::RepTextText: case C::RepTextTextAll: case C::RepTextTextAllFiles: case C::AddPoint: case C::AddImage:
    case C::SetPaper: case C::SetTextNo: case C::SetPenColorNo: case C::SetPenKindNo: case C::SetMetafileMono:
    case C::SetMetafileColor: case C::ClearGroupNameAll: case C::ClearLayarNameAll: case C::SetGroupName:
    case C::SetLayarName: case C::SetLayar: case C::SetGroup: case C::SetScale: case C::SetScaleAll:
        // A name kept for later ends at the common end at once.
        Error(Sjis(u8"')'がたりません"));
    default:
        break;
    }
    // From here on the current token is the separator before the next argument, and each argument
    // read moves it to the separator behind. A command without arguments therefore calls NextToken
    // once, to get from '(' to ')'.
    NextToken();
    if (kind_ != '(')
        Error(Sjis(u8"'('が必要です"));
    switch (c) {
    case C::DoPaint: {
        // Truncated before the comparison, so 1.9 counts as 1 and 2 does not.
        const double n = NextNumberArg();
        if (owner_ != nullptr)
            owner_->RedrawView(TruncToInt(n) == 1);
        break;
    }
    case C::DelPickupList:
        NextToken();
        // BeginChange is asked last, so that an empty selection costs no undo step.
        if (owner_ != nullptr && !owner_->PageData->Selection.empty() && BeginChange())
            owner_->DeleteSelectionUnderSnapshot();
        break;
    case C::PickupStart:
    case C::PickupEnd:
        NextToken();
        // Only switches the flag: figures added while it is set join the selection, and what is
        // already selected stays so.
        Pickup = c == C::PickupStart;
        break;
    case C::PickupOff:
        NextToken();
        if (owner_ != nullptr)
            owner_->PageData->DeselectAll();
        break;
    case C::EscOn:
    case C::EscOff:
        NextToken();
        break;
    case C::Transe: {
        // Each argument goes into a local of its own because C++ leaves the evaluation order of
        // call arguments open, and reading them inside one call could mix up the tokens. The same
        // holds for the other commands.
        double x = NextNumberArg();
        double y = NextNumberArg();
        const double dx = NextNumberArg();
        const double dy = NextNumberArg();
        TranslatePoint(x, y, dx, dy);
        // This command has no output variables. The moved point is kept in PointX and PointY,
        // where a macro fetches it with GetPoint and the keys X and Y.
        PointX = x;
        PointY = y;
        break;
    }
    case C::Rotate: {
        const double cx = NextNumberArg();
        const double cy = NextNumberArg();
        double x = NextNumberArg();
        double y = NextNumberArg();
        // The two outputs stand between the point and the angle, and reading order is argument
        // order, so this line cannot move below the angle.
        const int vx = OutputVariable();
        const int vy = OutputVariable();
        const double angle = NextNumberArg();
        RotatePointDeg(x, y, cx, cy, angle);
        SetOutputs(vx, vy, x, y);
        break;
    }
    case C::Scale: {
        const double cx = NextNumberArg();
        const double cy = NextNumberArg();
        double x = NextNumberArg();
        double y = NextNumberArg();
        const int vx = OutputVariable();
        const int vy = OutputVariable();
        const double sx = NextNumberArg();
        const double sy = NextNumberArg();
        ScalePointAbout(x, y, cx, cy, sx, sy);
        SetOutputs(vx, vy, x, y);
        break;
    }
    case C::Mirror: {
        const double px = NextNumberArg();
        const double py = NextNumberArg();
        const int vx = OutputVariable();
        const int vy = OutputVariable();
        const double x1 = NextNumberArg();
        const double y1 = NextNumberArg();
        const double x2 = NextNumberArg();
        const double y2 = NextNumberArg();
        // The results start as the point itself, so the outputs hold a defined value whatever
        // MirrorPoint writes.
        double x = px, y = py;
        MirrorPoint(MakeTALine(x1, y1, x2, y2), x, y, px, py);
        SetOutputs(vx, vy, x, y);
        break;
    }
    case C::AddSelectLine:
    case C::AddLine: {
        const double x1 = NextNumberArg();
        const double y1 = NextNumberArg();
        const double x2 = NextNumberArg();
        const double y2 = NextNumberArg();
        TZukei* line = AddLineFigure(x1, y1, x2, y2);
        // AddSelectLine is always selected and skips the drawing step; AddLine is drawn, and
        // selected only while Pickup is on.
        TakeAddedFigure(line, c == C::AddLine, c == C::AddSelectLine || Pickup);
        break;
    }
    case C::AddRasen: {
        const double cx = NextNumberArg();
        const double cy = NextNumberArg();
        const double a = NextNumberArg();
        const double limit = NextNumberArg();
        // All four arguments are read by now, so leaving early still passes the check for the
        // closing bracket. An infinite limit is let through to AppendSpiralPoints, NaN is not.
        if (owner_ == nullptr || !Finite({cx, cy, a}) || std::isnan(limit))
            break;
        std::vector<XY> points;
        AppendSpiralPoints(a, limit, cx, cy, points);
        TList made;
        made.reserve(points.size());
        // Each pair of neighbouring points gives one line, so 5 points make at most 4. Starting at
        // 1 covers an empty list too, and neighbours that coincide give null and are left out.
        for (std::size_t i = 1; i < points.size(); ++i)
            if (TZukei* line = AddLineFigure(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y))
                made.push_back(line);
        // Named at once: one area for the whole spiral.
        if (!made.empty())
            owner_->NoteChangedFigures(made);
        for (TZukei* line : made)
            TakeNewFigure(line, true, Pickup);
        break;
    }
    case C::AddCircle: {
        const double cx = Single(NextNumberArg());
        const double cy = Single(NextNumberArg());
        const double r = Single(NextNumberArg());
        TZukei* circle = AddArcFigure(cx, cy, r, 0.0, 2.0 * std::numbers::pi, 1.0, 0.0, 1);
        TakeAddedFigure(circle, true, Pickup);
        break;
    }
    case C::AddArc: {
        const double cx = Single(NextNumberArg());
        const double cy = Single(NextNumberArg());
        const double r = Single(NextNumberArg());
        const double start = Single(NextNumberArg());
        const double end = Single(NextNumberArg());
        const double ratio = Single(NextNumberArg());
        const double tilt = Single(NextNumberArg());
        // An end before the start is raised past it by whole turns, all of
        // them at once (a huge start would take turns without end one by
        // one): what is left of the last turn is the sweep.
        const double sweep = start > end ? std::fmod(360.0 - std::fmod(start - end, 360.0), 360.0) : end - start;
        // From 350 to 10 the difference is 340, which leaves a sweep of 20 degrees. An end at or
        // after the start is not reduced: from 0 to 720 stays 720. Radians are made only here,
        // after the whole turns are off.
        TZukei* arc = AddArcFigure(cx, cy, r, start * kDegree, sweep * kDegree, ratio, tilt * kDegree, 0);
        TakeAddedFigure(arc, true, Pickup);
        break;
    }
    case C::AddText: {
        const double x = NextNumberArg();
        const double y = NextNumberArg();
        const AnsiString text = NextTextArg();
        const double width = NextNumberArg();
        const double height = NextNumberArg();
        const double spacing = NextNumberArg();
        const double angle = NextNumberArg();
        const AnsiString font = NextTextArg();
        // The ninth argument is read and dropped; without this the check for ')' would meet its
        // separator.
        NextNumberArg();
        TZukei* made = AddTextFigure(x, y, text, width, height, spacing, angle, font);
        TakeAddedFigure(made, true, Pickup);
        break;
    }
    case C::AddTextPos: {
        const double x = NextNumberArg();
        const double y = NextNumberArg();
        const AnsiString text = NextTextArg();
        const int anchor = TruncToInt(NextNumberArg());
        const double angle = NextNumberArg();
        NextNumberArg();
        if (owner_ == nullptr)
            break;
        // Size, spacing and font come from the option bar, or from the default values when the
        // host has none.
        TOptionBarHost* bar = owner_->Host().optionBar;
        const TTextStripValues strip = bar != nullptr ? bar->TextStripValues(false) : TTextStripValues{};
        const double w = TextWidth(text, strip.width, strip.height, strip.spacing, angle);
        TAQuad box;
        // The anchor says which point of the text box lies on x, y. The box is laid out first and
        // the text then starts at its first corner, so the width has to be measured with the same
        // size, spacing and angle as the figure gets.
        TextBoxQuadDeg(anchor, box, x, y, w, strip.height, angle, 0.0, 0.1 * strip.height);
        TZukei* made =
            AddTextFigure(box.x1, box.y1, text, strip.width, strip.height, strip.spacing, angle, strip.fontName);
        TakeAddedFigure(made, true, Pickup);
        break;
    }
    case C::SaveToVal: {
        const AnsiString key = NextTextArg();
        const double value = NextNumberArg();
        SaveToVal(key, value);
        break;
    }
    case C::SaveToText: {
        const AnsiString key = NextTextArg();
        const AnsiString text = NextTextArg();
        SaveToText(key, text);
        break;
    }
    case C::SetMacro:
        NextToken();
        if (!FileExists(fileName_)) {
            ShowMessage(Sjis(u8"指定のマクロファイルが見つかりません"));
            Error(Sjis(u8"指定のマクロファイルが見つかりません"));
        }
        if (owner_ != nullptr)
            owner_->MacroFile = fileName_;
        break;
    case C::SetMode: {
        // A name other than MACRO is read and has no effect; it is no error.
        const AnsiString name = NextTextArg();
        if (owner_ != nullptr && SameText(name, "MACRO")) {
            // Set before the action runs, since the macro mode takes its file from the window.
            owner_->MacroFile = fileName_;
            // The macro mode is every window's and reruns the file of the
            // drawing in front: it starts only while the run's drawing is
            // that one, not on another brought in front during a wait.
            TFrameHost* frame = owner_->Host().frame;
            TActionHost* actions = owner_->Host().actions;
            if (actions != nullptr && (frame == nullptr || frame->InFront(*owner_)))
                actions->ExecuteAction(TActionId::SetMacroModeAction);
        }
        break;
    }
    case C::SetLevel: {
        const int n = TruncToInt(NextNumberArg());
        // A level outside 0 to 4 falls back to 0 and is not clamped to the nearer end: 5 gives 0.
        ToolSubStep = n < 0 || n > 4 ? 0 : n;
        break;
    }
    case C::SetMessage: {
        const AnsiString text = NextTextArg();
        if (owner_ != nullptr)
            owner_->ShowPrompt(text);
        break;
    }
    case C::Execute: {
        const AnsiString path = NextTextArg();
        // Refused after the argument is read but before anything is opened. An empty path is
        // passed over silently.
        RefuseInPattern();
        if (!path.empty())
            CurrentDesktopOpener().OpenPath(path);
        break;
    }
    default:
        break;
    }
    // Common end of all commands, which also catches a surplus argument, because a separator is
    // then still current. The command has already taken effect at this point.
    if (kind_ != ')')
        Error(Sjis(u8"')'がたりません"));
    NextToken();
}
