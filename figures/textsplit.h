#pragma once
// Splitting a text figure into one text figure per character, each where
// that character stands in the source text, so that the characters can be
// moved one by one.
//
// Characters are counted as characters of the text; their advance is the
// character width for a double-byte (full-width) character and half of it
// for a single-byte one. "^u" raises the next character and "^d" lowers it
// (both at half height); the markers make no figure and no advance. A text
// that ends in a run of middle dots ("・", "･") after a head of at least two
// characters, or that is at most one character long before its dots, is
// spread evenly over its length instead, its markers dropped.

#include "figures/zukei.h"
#include "platform/ansistring.h"

class TMoji;

// Characters before the trailing run of "・" and "･"; the whole count when
// there is none, 0 for an empty text.
int LengthBeforeTrailingDots(const AnsiString& text);
// The text before its trailing dots when that head has more than one
// character (headLength its character count); otherwise the whole text,
// dots included, and headLength 0.
void StripTrailingDots(const AnsiString& text, int& headLength, AnsiString& result);
// Appends one new text figure per character of source to out (the caller
// owns them); source is not changed. The source's text length is read as
// its last UpdateBounds left it.
void ExplodeTextToCharacters(const TMoji* source, TList* out);
