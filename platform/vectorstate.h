#pragma once
// Some system libraries (the font machinery behind the Qt font metrics among
// them) return with the upper halves of the wide vector registers still in
// use. Until something clears them, every plain SSE instruction of our own
// code carries a false dependency on those halves; the geometry of a snap
// search or a hit test then runs several times slower than it should, for as
// long as the state lasts. The state is cleared where it arises (after a
// font is prepared and after a text is shaped, platform/surface_font.cpp)
// and once more where every event of the drawing area enters (the paint
// box's event()), not by the code that suffers from it.

// Clears the upper halves of the vector registers (vzeroupper) on processors
// that have them; does nothing elsewhere. Cheap: a single instruction.
void ClearUpperVectorState();
