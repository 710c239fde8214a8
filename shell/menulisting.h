#pragma once
// The listing of the main menu and the keyboard shortcuts, as lines of an
// HTML page (CP932): the menu's items depth first, each with its hint and
// shortcut, then every action's shortcut with its caption, sorted.

#include "platform/ansistring.h"

#include <span>
#include <vector>

class QAction;
class QMenuBar;

std::vector<AnsiString> MenuListingLines(const QMenuBar& menu, std::span<QAction* const> actions);
