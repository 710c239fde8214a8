/*
 * Defines the one copy of the tool state, which starts in shape selection.
 */
#include "editor/toolmode.h"

#include "platform/encoding.h"

std::uint8_t ToolMode = tmSelectShapes;
int ToolSubStep = 0;
AnsiString ToolPrompt;
TToolModeEntry ToolModeStack[kToolModeStackSize];

AnsiString TooManyInterruptsText()
{
    return Sjis(u8"割り込み処理が多すぎます。\n割り込み処理を初期化します。");
}
