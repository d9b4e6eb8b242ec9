#pragma once

// Registers the tutorial conditions of the episodes under their factory names
// ("tutorial_show_search", ...). Running it again registers nothing new.
void registerTutorialConditionTypes();
