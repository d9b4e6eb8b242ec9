#pragma once

class FactoryRegistry;

// "Text", "PropertyText", "ReactionPropertyText", "Button", "CheckButton", "RadioButton"
// and "ToolbarButton".
void registerTextAndButtonFactories(FactoryRegistry& registry);
