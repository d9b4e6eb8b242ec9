/*
 * Registers the condition kinds and then the two game classes, each under two names, so that they
 * can be created by name.
 */
#include "game/GameTypes.h"

#include "core/app/FactoryRegistry.h"
#include "game/ConditionTypes.h"
#include "game/Game.h"
#include "game/puzzle/PuzzleGame.h"

void registerGameTypes()
{
    registerConditionTypes();
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<Game>("Game");
    registry.registerType<Game>("main");
    // Both names create the same class, so a package may use either.
    registry.registerType<PuzzleGame>("PuzzleGame");
    registry.registerType<PuzzleGame>("puzzle");
}
