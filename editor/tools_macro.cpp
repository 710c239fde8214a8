// The macro mode, in which a running macro receives the clicked points. Its
// click handler comes with the macro language.

#include "editor/rubberband.h"
#include "editor/tooltable.h"
#include "editor/tools.h"

namespace {

// The mode shows the picture afresh and keeps no points of its own.
TRubberBandScratch* MacroBand(TToolContext&, TRubberBandInput&) { return nullptr; }

}  // namespace

void RegisterMacroTools(TToolTable& t)
{
    t.Add(tmMacroMode)
        .Set(TActionId::SetMacroModeAction, u8"マクロモード", TOptionStrip::Edit)
        .Band(TRubberKind::Blank, MacroBand)
        .OnEnter(EnterTransformsSelection);
}
