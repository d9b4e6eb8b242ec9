#pragma once

// Registers the game model's creatable classes: the logic condition kinds (see
// registerConditionTypes), then the game types of the game packages: "Game" and its second
// name "main", "PuzzleGame" and its second name "puzzle". Running it again is harmless.
void registerGameTypes();
