#pragma once

// The universe's factory names: its banner widget, its game page and the main menu's way in.
void registerUniverseTypes();
