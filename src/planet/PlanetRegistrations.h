#pragma once

// Planet mode's factory names; each name is registered only the first time.
void registerPlanetFactories();
// The three planet tutorials, in their order, join the tutorial manager.
void addPlanetTutorials();
