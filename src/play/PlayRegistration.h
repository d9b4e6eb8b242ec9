#pragma once

// Registers the layout names of the element play screens' widgets: the element and group
// pictures, the landscape group panels, the alphabet list, the episode tiles, the reaction screens and the quote.
void registerPlayTypes();
