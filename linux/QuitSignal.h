#pragma once

namespace host {

// A desktop ends a program with SIGTERM (a session's logout, a closed terminal gives SIGHUP,
// Ctrl-C SIGINT): each is taken as the player quitting, so the frame loop ends after its frame
// and the game goes the way a closed window does, writing what it keeps. Outside the frame loop
// the signal does what it did before. Installed once, before the window is made (SDL then
// leaves these signals to us).
void installQuitSignals();

} // namespace host
