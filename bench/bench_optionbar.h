#pragma once
// The option bar the tool benchmarks hand their windows: live values that a
// benchmark sets up, the base point kept, and every other call answered as
// a bar with no strip shown would. A benchmark that needs one answer of its
// own overrides that call.

#include "editor/childhost.h"
#include "editor/optionvalues.h"

struct TBenchOptionBar : TOptionBarHost {
    TOptionValues values;
    const TOptionValues& OptionValues() override { return values; }
    void ResetBasePoint(bool) override {}
    void SetBasePoint(double x, double y) override
    {
        values.baseX = x;
        values.baseY = y;
    }
    void ShowPickedFigure(TZukei*) override {}
    void SetTextureOn(bool on) override { values.textureOn = on; }
    TTextStripValues TextStripValues(bool) override { return TTextStripValues{}; }
    void ShowTextSize(double, double) override {}
    void SetTextStripValues(double, double, double, const AnsiString&) override {}
    void SetTextAngleAndPitch(double, double) override {}
    void SetTextEditStripValues(double, double, double, const AnsiString&) override {}
    void SetStripValue(TOptionStrip, TStripValue, double) override {}
    TTopStrip TopStrip() override { return TTopStrip{}; }
    void SetDimensionStrip(const TDimensionStripValues&) override {}
};
