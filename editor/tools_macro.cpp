// The macro mode, in which a running macro receives the clicked points. Its
// click handler comes with the macro language.

#include "editor/tooltable.h"
#include "editor/tools.h"

void RegisterMacroTools(TToolTable& t)
{
    t.Add(tmMacroMode)
        .Set(TActionId::SetMacroModeAction, u8"マクロモード", TOptionStrip::Edit)
        .Band(TRubberKind::Blank)
        .OnEnter(EnterTransformsSelection);
}
