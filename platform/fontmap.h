#pragma once
#include <QString>

// The drawings and the program name Windows font faces ("ＭＳ ゴシック",
// "ＭＳ 明朝", ...) that no Linux system has. They are mapped onto the IPA
// fonts: gothic faces to IPAGothic, mincho faces to IPAMincho, and the
// proportional ones to the "P" variants.

// Registers the mappings with Qt's font substitution once; later calls do
// nothing. The application and the test main call it at start-up; the
// drawing surface calls it too before it builds a font.
void InstallFontSubstitutions();

// The face without a leading "@" (the mark of vertical writing).
QString FaceWithoutVerticalMark(const QString& face);

// True when the face begins with "@": full-width characters are turned by
// 90 degrees so that a text turned by -90 degrees reads top to bottom.
bool IsVerticalFace(const QString& face);

// The installed family that stands in for a face (after the "@" is removed);
// the face itself when no mapping is known.
QString MappedFontFamily(const QString& face);
