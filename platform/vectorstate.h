#pragma once
// Some system libraries (the font machinery behind the Qt font metrics among
// them) return with the upper halves of the wide vector registers still in
// use. Until something clears them, every plain SSE instruction of our own
// code carries a false dependency on those halves; the geometry of a snap
// search or a hit test then runs several times slower than it should, for as
// long as the state lasts. Work that is timed per mouse event clears the
// state first, and so does the font preparation, which is where it arises.

// Clears the upper halves of the vector registers (vzeroupper) on processors
// that have them; does nothing elsewhere. Cheap: a single instruction.
void ClearUpperVectorState();
