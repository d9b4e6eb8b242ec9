#pragma once

// Registers the text and button widgets under their layout tag names: "Text",
// "PropertyText", "ReactionPropertyText", "Button", "CheckButton", "RadioButton" and
// "ToolbarButton". Running it again is harmless.
void registerTextAndButtonTypes();
