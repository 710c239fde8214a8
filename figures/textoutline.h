#pragma once
// The outline of a text as a path figure in the text's place (its drawing
// attributes, line type 1, every node selected), captured on the canvas's
// overlay; null without an overlay or when the outline holds 2 points or
// fewer. What the conversion of texts to paths makes of each text.

class TDCanvas2d;
class TDPath;
class TGroup;
class TMoji;

TDPath* TextOutlinePath(TMoji* text, TDCanvas2d* canvas, TGroup* blockDefs);
