#pragma once
// The attribute-selection settings that the selection tools hand to the
// containers' filtered selection: which kinds of figure may be selected and
// which attributes must equal those of a template figure. The main window
// owns one and its dialog edits it; the figures only read it.

#include "figures/zukei.h"

struct TSelectSetting {
    // Kinds that may be selected.
    bool lines = false;       // TSen
    bool arcs = false;        // TEnko
    bool texts = false;       // TMoji
    bool polygons = false;    // TPolygon
    bool paths = false;       // TDPath
    bool points = false;      // TTen
    bool faces = false;       // TSikaku, the rectangle figure
    bool blocks = false;      // TBlock
    bool dimensions = false;  // TSunpou
    // Attributes that must equal the template's.
    bool penColor = false;
    bool brushColor = false;
    bool fontColor = false;
    bool lineType = false;
    bool texture = false;  // the picture index
    // What the dialog's all button does next: every kind on (true) or off.
    bool allOn = true;
    // Pen colour, brush colour, text colour, line type and picture index
    // to match.
    TZukei templ;
};
