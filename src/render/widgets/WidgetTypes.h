#pragma once

// Registers every widget class of the toolkit under its layout tag name ("Button",
// "Image", "Widget", "ClipWidget", "RectWidget", ...): the texts and buttons, the pictures,
// the plain widgets, the data-bound widgets and the containers. Running it again is
// harmless.
void registerWidgetTypes();

// Lets the game packages evaluate "unlocked_if" and "create_if" with the condition
// expressions (no widget bound); an expression that does not parse gives nothing, which
// the packages log with their file and take as false.
void installConditionExpressions();
