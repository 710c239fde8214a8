#pragma once
// The select modes' gestures, which the document window does itself: a
// press that picks and starts a drag of the selection, of a resize handle
// or of a path's node, the cursor over a resize handle, and the drags'
// previews and ends. The select family (editor/tools_select.cpp) puts them
// into its rows and names the modes they go to.

#include "editor/tooltable.h"

#include <Qt>

// What a press in a select mode picks (single figures, whole groups, the
// vertices marked) and the drag mode it starts when it left something
// selected.
struct TSelectPress {
    bool asUnit = false;
    bool markVertices = false;
    int dragMode = -1;
};
void PressToDragSelection(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers shift, const TSelectPress& press);
// A press on a handle of a selected figure's box begins its resize in
// resizeMode: false where there is no handle.
bool PressToResize(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers shift, int resizeMode);
// A press on a node of a selected path begins its drag in nodeMode: false
// where there is no such node.
bool PressToDragPathNode(TChildForm& form, int sx, int sy, Qt::KeyboardModifiers shift, int nodeMode);
// The cursor shape over the resize handles.
void ShowResizeCursor(TChildForm& form, int sx, int sy);

// How a drag of the selection ends: the move of figures, of the members,
// of whole groups (their layers' boxes following), of the marked vertices.
enum class TSelectionMove : std::uint8_t { Shapes, Members, Groups, Vertices };
// The drags, back to returnMode when they end.
TToolDrag SelectionDrag(int returnMode, TSelectionMove move);
TToolDrag ResizeDrag(int returnMode);
TToolDrag PathNodeDrag(int returnMode);
