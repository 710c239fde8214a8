#pragma once
// The actions that start a tool, an interrupt or a reference pick in the
// active document window (their handlers are TDPMainForm::ExecuteLauncher).

#include "editor/actionids.h"

#include <vector>

const std::vector<TActionId>& LauncherActions();
