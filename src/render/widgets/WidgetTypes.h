#pragma once

// Registers the widget classes of the toolkit under their layout tag names ("Widget",
// "ClipWidget", "RectWidget", ...). Running it again is harmless.
void registerWidgetTypes();

// Lets the game packages evaluate "unlocked_if" and "create_if" with the condition
// expressions (no widget bound); an expression that does not parse gives nothing, which
// the packages log with their file and take as false.
void installConditionExpressions();
