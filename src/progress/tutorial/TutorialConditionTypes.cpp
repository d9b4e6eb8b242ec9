/*
 * Binds each tutorial condition class to the name under which the factory registry knows it. The
 * names are the link to whoever asks the registry for a condition, so renaming one means changing
 * its users as well.
 */
#include "progress/tutorial/TutorialConditionTypes.h"

#include "core/app/FactoryRegistry.h"
#include "progress/tutorial/TutorialCreateLava.h"
#include "progress/tutorial/TutorialCreateScientist.h"
#include "progress/tutorial/TutorialHintDialog.h"
#include "progress/tutorial/TutorialShowHint.h"
#include "progress/tutorial/TutorialShowSearch.h"

void registerTutorialConditionTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<TutorialShowSearch>("tutorial_show_search");
    registry.registerType<TutorialShowHint>("tutorial_show_hint");
    registry.registerType<TutorialHintDialog>("tutorial_hint_dialog");
    registry.registerType<TutorialCreateLava>("tutorial_create_lava");
    registry.registerType<TutorialCreateScientist>("tutorial_create_scientist");
}
