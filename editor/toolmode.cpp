#include "editor/toolmode.h"

#include "platform/encoding.h"

#include <algorithm>
#include <iterator>

std::uint8_t ToolMode = 2;
int ToolSubStep = 0;
AnsiString ToolPrompt;
TToolModeEntry ToolModeStack[kToolModeStackSize];

AnsiString TooManyInterruptsText()
{
    return Sjis(u8"割り込み処理が多すぎます。\n割り込み処理を初期化します。");
}

namespace {

#define START u8"始点を指定してください。<L>任意点 <R>検索点"
#define LINE1 u8"線分１を指定してください。<L>線分指示"
#define EDGE u8"辺を指定してください。<L>辺指定"
#define POINT1 u8"点１を指定してください。<L>任意点 <R>検索点"
#define POINT2 u8"点２を指定してください。<L>任意点 <R>検索点"
#define BASE1 u8"基点１を指定してください。<L>任意点 <R>検索点"
#define BASE2 u8"基点２を指定してください。<L>任意点 <R>検索点"
#define CENTRE u8"中心点を指定してください。<L>任意点 <R>検索点"
#define FROM_END u8"開始端点を指定してください。<L>任意点 <R>検索点"
#define TO_END u8"終了端点を指定してください。<L>任意点 <R>検索点"
#define NEXT u8"次点を指定してください。<L>任意点 <R>検索点"
#define RANGE u8"図形の要素点を囲む範囲の始点を指定してください。<L>任意点 <R>検索点"

const char* P(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Activation of the window: `after` = clear the selection first.
const TToolStepBack kReissue[] = {
    {50, 49, P(LINE1), true, true},
    {52, 51, P(LINE1), true, true},
    {57, 56, P(EDGE), true, true},
    {59, 58, P(u8"線分を指定してください。<L>部分消去 <R>消去"), true, false},
    {60, 58, P(u8"線分を指定してください。<L>部分消去 <R>消去"), true, false},
    {93, 92, P(START), true, true},
    {95, 94, P(START), true, true},
    {97, 96, P(u8"開始辺を指定してください。<L>辺指定"), true, true},
    {99, 98, P(START), true, true},
    {102, 101, P(u8"線分を指定してください。<L>線分指定"), true, true},
    {104, 103, P(POINT1), true, true},
    {105, 104, P(POINT2), true, false},
    {115, 114, P(START), true, true},
    {121, 120, P(START), true, true},
    {131, 130, P(START), true, true},
    {132, 130, P(START), true, true},
    {134, 133, P(START), true, true},
    {136, 135, P(START), true, true},
    {140, 139, P(START), true, true},
    {143, 142, P(BASE1), true, true},
    {144, 143, P(BASE2), true, false},
    {145, 144, P(START), true, false},
    {147, 146, P(CENTRE), true, true},
    {149, 148, P(u8"開始点を指定してください。<L>任意点 <R>検索点"), true, true},
    {151, 150, P(FROM_END), true, true},
    {152, 151, P(TO_END), false, false},
    {153, 153, P(CENTRE), true, true},
    {154, 154, P(FROM_END), true, true},
    {155, 155, P(TO_END), false, false},
    {159, 158, P(EDGE), true, true},
    {161, 160, P(POINT1), true, true},
    {162, 161, P(POINT2), true, false},
    {164, 163, P(EDGE), true, true},
    {166, 165, P(START), true, true},
    {186, 185, P(START), true, true},
};

// Undo: `after` = redraw afterwards.
const TToolStepBack kUndo[] = {
    {29, 28, P(u8"ポリゴンを指定してください。<L>ポリゴン指示"), true, false},
    {30, 29, P(u8"移動する点を指定してください。<L>点指定、[Ctrl]+<L>点追加、[Ctrl]+[Shift]+<L>点削除"), true, false},
    {32, 31, P(RANGE), true, false},
    {34, 33, P(u8"パラメトリック基点を指定してください。<L>任意点 <R>検索点"), true, false},
    {44, 43, P(RANGE), true, false},
    {46, 45, P(u8"変形配置点１を指定してください。<L>任意点 <R>検索点"), true, false},
    {47, 46, P(u8"変形配置点２を指定してください。<L>任意点 <R>検索点"), true, false},
    {48, 47, P(u8"変形配置点３を指定してください。<L>任意点 <R>検索点"), true, false},
    {50, 49, P(LINE1), true, true},
    {52, 51, P(LINE1), true, true},
    {57, 56, P(EDGE), true, true},
    {93, 92, P(START), true, true},
    {95, 94, P(START), true, true},
    {102, 101, P(u8"線分を指定してください。<L>線分指定"), true, true},
    {104, 103, P(POINT1), true, true},
    {105, 104, P(POINT2), true, false},
    {107, 106, P(u8"切断するポリゴンを指定してください。<L>ポリゴン指示"), true, true},
    {108, 107, P(u8"切断線の始点を指定してください。<L>任意点 <R>検索点"), true, true},
    {111, 110, P(u8"OR合成するポリゴン１を指定してください。<L>ポリゴン指示"), true, true},
    {113, 112, P(u8"AND合成するポリゴン１を指定してください。<L>ポリゴン指示"), true, true},
    {115, 114, P(START), true, true},
    {123, 122, P(u8"端点Ａを指定してください。<L>任意点 <R>検索点"), false, false},
    {124, 123, P(u8"端点Ｂを指定してください。<L>任意点 <R>検索点"), false, false},
    {125, 124, P(u8"方向点Ａを指定してください。<L>任意点 <R>検索点"), false, false},
    {131, 130, P(START), true, true},
    {132, 130, P(START), true, true},
    {136, 135, P(START), true, true},
    {140, 139, P(START), true, true},
    {143, 142, P(BASE1), true, true},
    {144, 143, P(BASE2), true, false},
    {145, 144, P(START), true, false},
    {147, 146, P(CENTRE), true, true},
    {149, 148, P(u8"開始点を指定してください。<L>任意点 <R>検索点"), true, true},
    {151, 150, P(FROM_END), true, true},
    {152, 151, P(TO_END), true, false},
    {154, 153, P(CENTRE), true, true},
    {155, 154, P(FROM_END), true, false},
    {159, 158, P(EDGE), true, true},
    {161, 160, P(POINT1), true, true},
    {162, 161, P(POINT2), true, false},
    {164, 163, P(EDGE), true, true},
    {175, 174, P(u8"要素点を指定してください。<L>任意点 <R>検索点"), true, true},
    {179, 178, P(START), true, true},
    {181, 180, P(START), true, true},
    {182, 181, P(NEXT), true, true},
    {183, 182, P(NEXT), true, true},
};

const int kInterruptFirstInput[] = {0, 1, 9, 11, 75, 76, 77, 78, 80, 81, 84, 85};

const int kRestoreModes[] = {2,   15,  24,  28,  31,  43,  49,  51,  53,  56,  58,  62,  68,  69,
                             70,  71,  92,  94,  96,  98,  100, 101, 103, 106, 109, 110, 112, 114,
                             117, 118, 120, 122, 126, 130, 135, 139, 141, 142, 146, 148, 150, 153,
                             156, 157, 158, 160, 163, 167, 168, 173, 174, 177, 178, 180, 185};

template <std::size_t N>
const TToolStepBack* FindRow(const TToolStepBack (&rows)[N], int mode)
{
    auto it = std::find_if(std::begin(rows), std::end(rows),
                           [mode](const TToolStepBack& r) { return r.found == mode; });
    return it == std::end(rows) ? nullptr : &*it;
}

template <std::size_t N>
bool Contains(const int (&values)[N], int mode)
{
    return std::find(std::begin(values), std::end(values), mode) != std::end(values);
}

}  // namespace

const TToolStepBack* FindReissueStep(int mode) { return FindRow(kReissue, mode); }
const TToolStepBack* FindUndoStep(int mode) { return FindRow(kUndo, mode); }
bool IsInterruptAwaitingFirstInput(int mode) { return Contains(kInterruptFirstInput, mode); }
bool UndoRestoresDocumentIn(int mode) { return Contains(kRestoreModes, mode); }
