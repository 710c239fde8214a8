/*
 * Keeps one set of picks, made on the first call.
 */
#include "editor/referencepicks.h"

TReferencePicks& ReferencePicks()
{
    static TReferencePicks picks;
    return picks;
}
