#pragma once

// The puzzle screens and the puzzles menu, by their factory names.
void registerPuzzleTypes();
