/*
 * Gives figures that hold no others their shared defaults: no crossing selection, export as the
 * ordinary record, import through the ordinary property reader.
 */
#include "figures/leaffigure.h"

int TLeafFigure::SelectCrossingRect(TList*, double, double, double, double, TGroup*)
{
    return 0;
}

void TLeafFigure::WriteExport(TRecordWriter* out, const AnsiString& indent, TMixStream*, TMixStream*, TRecordWriter*,
                              TStringList*) const
{
    Write(out, indent);
}

void TLeafFigure::ReadImportProperty(std::string_view key, std::string_view value, int)
{
    WillChange();
    ReadProperty(key, value);
}
