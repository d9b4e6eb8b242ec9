/*
 * Supplies the default step that brings a save up to its episode's version, and picks the step to
 * run by trying the more specific factory name first.
 */
#include "game/EpisodeConverter.h"

#include "core/app/FactoryRegistry.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"

void EpisodeConverter::convert(Game& game)
{
    LogicEpisode* episode = game.getEpisode();
    if (episode == nullptr)
        return;
    for (const std::string& name : episode->getStartElements()) {
        Game::ElementInfo* record = game.findElement(name);
        if (record == nullptr || record->getInitial() == 1)
            continue;
        record->setInitial(1);
        // The count ends at 1 either way: a closed element is raised from 0 to 1 by its first
        // opening, an opened one gets 0 + 1 through countAgain.
        if (record->getCount() == 0)
            game.openElement(name, 0, true);
    }
    game.setEpisodeVersion(episode->getVersion());
}

std::unique_ptr<EpisodeConverter> findEpisodeConverter(const std::string& episodeName, int version)
{
    const FactoryRegistry& registry = FactoryRegistry::instance();
    const std::string prefix = "episode_converter_" + episodeName;
    if (auto converter = createByName<EpisodeConverter>(registry, prefix + "_" + std::to_string(version)))
        return converter;
    if (auto converter = createByName<EpisodeConverter>(registry, prefix))
        return converter;
    return std::make_unique<EpisodeConverter>();
}
