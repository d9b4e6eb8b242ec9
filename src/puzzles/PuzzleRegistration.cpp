/*
 * Binds the puzzle menu and both puzzle screens to their factory names; it must run before any of
 * them is created by name.
 */
#include "puzzles/PuzzleRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "puzzles/PuzzleLayout.h"
#include "puzzles/PuzzlePortraitLayout.h"
#include "puzzles/PuzzlesMenu.h"

void registerPuzzleTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<PuzzlesMenu>("PuzzlesMenu");
    registry.registerType<PuzzleLayout>("PuzzleLayout");
    registry.registerType<PuzzlePortraitLayout>("PuzzlePortraitLayout");
}
