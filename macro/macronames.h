#pragma once
// The names the macro reader knows: the functions and the commands, each
// matched without regard to case.

#include <string_view>

enum class TMacroFunction : int {
    Sin, Cos, Tan, Asin, Acos, Atan, Ln, Log, Exp, Int, Abs, Mod, Rand, Min, Max, Val, Sqrt, Round, RoundUp,
    RoundDown, RoundCase, RoundCaseUp, RoundCaseDown, Len, Str, Left, Right, Mid, IsAlpha, IsDigit, IsAlnum,
    IsHan, IsZen, Ins, Del, Pos, CommaTextPos, Trim, LTrim, RTrim, Join, Replace, InputBox, YesNo, OutputBox,
    Comp, Today, GetPoint, GetKey, GetLayarName, GetGroupName, GetLineCount, GetArcCount, GetTextCount,
    GetPointCount, GetTextText, GetHatchX0, GetHatchY0, GetScale, GetArea, GetLine, GetMode, GetLevel,
    GetMouse, LoadFromVal, LoadFromText, GetData, OpenBox, SaveToFile, LoadFromFile, Process, Format, Iif,
    Count
};

inline constexpr std::string_view kMacroFunctionNames[] = {
    "sin", "cos", "tan", "asin", "acos", "atan", "ln", "log", "exp", "int", "abs", "mod", "rand", "min", "max",
    "val", "sqrt", "round", "roundup", "rounddown", "roundcase", "roundcaseup", "roundcasedown", "len", "str",
    "left", "right", "mid", "isalpha", "isdigit", "isalnum", "ishan", "iszen", "ins", "del", "pos",
    "commatextpos", "trim", "ltrim", "rtrim", "join", "replace", "inputbox", "yesno", "outputbox", "comp",
    "today", "get_point", "get_key", "get_layar_name", "get_group_name", "get_line_count", "get_arc_count",
    "get_text_count", "get_point_count", "get_text_text", "get_hatch_x0", "get_hatch_y0", "get_scale",
    "get_area", "get_line", "get_mode", "get_level", "get_mouse", "load_from_val", "load_from_text", "get_data",
    "openbox", "save_to_file", "load_from_file", "process", "format", "iif"};
static_assert(std::size(kMacroFunctionNames) == std::size_t(TMacroFunction::Count));
static_assert(std::size(kMacroFunctionNames) == 73);

// The commands in the reader's order. What they do to the drawing comes
// with the macros that draw; until then each ends its run as a name kept
// for later does.
inline constexpr std::string_view kMacroCommandNames[] = {
    "transe", "rotate", "scale", "mirror", "save_to_val", "save_to_text", "set_macro", "set_mode", "set_level",
    "set_message", "draw_all", "add_line", "add_select_line", "add_box", "add_frame", "add_circle", "add_arc",
    "add_text", "add_polygon", "add_text_pos", "del_text_text", "rep_text_text", "rep_text_text_all",
    "rep_text_text_all_files", "add_point", "add_image", "add_rasen", "set_paper", "set_text_no",
    "set_pen_color_no", "set_pen_kind_no", "set_metafile_mono", "set_metafile_color", "clear_group_name_all",
    "clear_layar_name_all", "set_group_name", "set_layar_name", "set_layar", "set_group", "set_scale",
    "set_scale_all", "execute", "del_pickup_list", "pickup_start", "pickup_end", "pickup_off", "esc_off",
    "esc_on", "do_paint"};
static_assert(std::size(kMacroCommandNames) == 49);

// The index of a function or command name (any case), -1 for another name.
int MacroFunctionIndex(std::string_view name);
int MacroCommandIndex(std::string_view name);
