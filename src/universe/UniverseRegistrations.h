#pragma once

// The universe's factory names: its banner widget and its game page.
void registerUniverseTypes();
