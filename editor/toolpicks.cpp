/*
 * Clears held figures by walking the enrolled slots.
 */
#include "editor/toolpicks.h"

void TToolPicks::ForgetAll()
{
    for (TPickSlot* slot : slots_)
        slot->Forget();
    // Assigns the base part only, so slots_ and the picked values stay.
    static_cast<TPickMarks&>(*this) = TPickMarks{};
}

void TToolPicks::Forget(const TFreedFigures& freed)
{
    for (TPickSlot* slot : slots_)
        if (slot->Figure() != nullptr && freed.Holds(slot->Figure()))
            slot->Forget();
}
