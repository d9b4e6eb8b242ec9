#pragma once

#include <string>

class Widget;

// Shows the pane of a game type in the reaction screens' "status_bar": any widget that takes
// the command "change". A pane switcher still showing its first pane (just shown) finishes
// that first, or the request would be dropped as coming while it is busy.
void showReactionStatusBarPane(Widget* bar, const std::string& pane);
