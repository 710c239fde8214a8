/*
 * Builds the drop-down lists from built-in entries and exchanges some of them with an ini file.
 * InitValueLists fills first and reads second, because a read falls back on the entries the list
 * already holds. Loading and saving both walk the table kSaved, so a list that is saved is also
 * read back. Lists outside the table return to their built-in entries whenever InitValueLists
 * runs.
 */
#include "dialogs/optionlists.h"

#include "platform/encoding.h"
#include "platform/inifile.h"

#include <initializer_list>

// The strings are the keys in users' ini files; renaming one makes the entries saved under the old
// key be passed over. A new row also needs the array size raised here and in the header.
const TOptionValueLists::Saved TOptionValueLists::kSaved[11] = {
    {"listEditRotate", &TOptionValueLists::listEditRotate},
    {"listEditScaleX", &TOptionValueLists::listEditScaleX},
    {"listEditScaleY", &TOptionValueLists::listEditScaleY},
    {"listEditDx", &TOptionValueLists::listEditDx},
    {"listEditDy", &TOptionValueLists::listEditDy},
    {"listFontW", &TOptionValueLists::listFontW},
    {"listFontD", &TOptionValueLists::listFontD},
    {"listBoxWidth", &TOptionValueLists::listBoxWidth},
    {"listBoxEdgeR", &TOptionValueLists::listBoxEdgeR},
    {"listTexWidth", &TOptionValueLists::listTexWidth},
    {"listTextForm1", &TOptionValueLists::listTextForm1},
};

namespace {

void Fill(TStringList& list, std::initializer_list<const char*> entries)
{
    list.Clear();
    for (const char* e : entries)
        list.Add(Sjis(e));
}

}  // namespace

void TOptionValueLists::InitValueLists(const AnsiString& iniFileName)
{
    Fill(listEditRotate,
         {"0", "15", "30", "45", "60", "75", "90", "135", "180", "-15", "-30", "-45", "-60", "-75", "-90", "-135"});
    Fill(listEditScaleX, {"1.0", "1.25", "1.5", "2.0", "5.0", "10.0", "0.8", "0.75", "0.5", "0.25"});
    // Copied before the ini file is read, so the two scale lists start equal but can differ
    // afterwards.
    listEditScaleY.Clear();
    listEditScaleY.AddStrings(listEditScaleX);
    Fill(listEditDx, {"0", "10", "50", "100", "200", "500", "1000", "-10", "-50", "-100", "-200", "-500", "-1000"});
    listEditDy.Clear();
    listEditDy.AddStrings(listEditDx);
    Fill(listFontW, {"2.0", "2.5", "3.0", "3.5", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"});
    Fill(listFontD, {"0", "0.2", "0.5", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0"});
    Fill(PrintZoomList, {"2.0", "1.4", "1.0", "0.8", "0.71", "0.5", "0.4", "0.35"});
    Fill(listBoxWidth, {"0", "5", "10", "50", "100", "150", "200", "250", "300", "400", "500", "1000"});
    Fill(listBoxEdgeR, {"0", "1", "5", "10", "50", "100", "500", "1000"});
    Fill(BoxPointCountList, {"3", "4", "5", "6", "8", "10", "12"});
    // In the order of the codes from TOptionFrame::TextPositionIndex: entry 2 is left and bottom,
    // entry 8 the middle.
    const std::initializer_list<const char*> positions = {
        "左・上", "左・中", "左・下", "中・下", "右・下", "右・中", "右・上", "中・上", "中・中"};
    Fill(BoxPositionList, positions);
    Fill(BoxPositionList2, positions);
    Fill(DirectionList, {"任意", "Ｘ", "Ｙ", "ＸＹ", "ＸＹ"});
    Fill(listTexWidth, {"0", "100", "200", "500", "1000", "2000"});
    Fill(listTextForm1, {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "0", "0.0", "0.00", "0.000"});

    for (const Saved& s : kSaved)
        ReadValueList(iniFileName, s.key, this->*s.list);
}

void TOptionValueLists::SaveValueLists(const AnsiString& iniFileName) const
{
    for (const Saved& s : kSaved)
        WriteValueList(iniFileName, s.key, this->*s.list);
}

void TOptionValueLists::ReadValueList(const AnsiString& iniFileName, std::string_view key, TStringList& list)
{
    const TMemIniFile ini(iniFileName);
    // The list's own text is the default, so a missing key sets the same entries again.
    const AnsiString text = ini.ReadString(kOptionListSection, key, list.CommaText());
    if (!text.empty())
        list.SetCommaText(text);
}

bool TOptionValueLists::WriteValueList(const AnsiString& iniFileName, std::string_view key, const TStringList& list)
{
    // Loads the existing file first, so that UpdateFile writes its other keys back too.
    TMemIniFile ini(iniFileName);
    ini.WriteString(kOptionListSection, key, list.CommaText());
    return ini.UpdateFile();
}
