#include "editor/heldwindow.h"

#include "editor/childform.h"

#include <algorithm>
#include <vector>

namespace {

// The handles alive, in the order they were taken. A window's handle says
// whether it holds that window by its own pointer, which turns null when
// the window goes, so that a later window made at the same address is not
// taken for a held one.
std::vector<const THeldWindow*>& LiveHandles()
{
    static std::vector<const THeldWindow*> handles;
    return handles;
}

}  // namespace

THeldWindow::THeldWindow(TChildForm* form) : form_(form) { LiveHandles().push_back(this); }

THeldWindow::~THeldWindow()
{
    std::vector<const THeldWindow*>& handles = LiveHandles();
    handles.erase(std::find(handles.begin(), handles.end(), this));
}

TChildForm* THeldWindow::get() const { return form_.data(); }

bool THeldWindow::Holds(const TChildForm& form)
{
    const std::vector<const THeldWindow*>& handles = LiveHandles();
    return std::any_of(handles.begin(), handles.end(), [&form](const THeldWindow* h) { return h->get() == &form; });
}
