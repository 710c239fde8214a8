#pragma once
// The modes of the figures family (editor/tools_figures.cpp) that the
// window enters itself: the placements it begins.

// The placement of the figures on the clipboard, and of a block.
int FigurePlacementMode();
int BlockPlacementMode();
