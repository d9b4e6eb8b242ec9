#pragma once

class FactoryRegistry;

// Registers the switch animations, the screen classes, "Dialog" and "PaneController" by
// their factory names.
void registerScreenTypes(FactoryRegistry& registry);
