#pragma once

class FactoryRegistry;

// Registers the switch animations, the screen classes, "Dialog", "PaneController" and the
// menu galleries by their factory names.
void registerScreenTypes(FactoryRegistry& registry);
