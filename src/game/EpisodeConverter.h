#pragma once

#include "core/app/FactoryObject.h"

#include <memory>
#include <string>

class Game;

// One step that brings a game's save up towards its episode's current version. Converters
// are made by name through the factory: "episode_converter_<episode>_<version>" for one
// version, "episode_converter_<episode>" for any. Every step must change the game's
// episode version.
class EpisodeConverter : public im::FactoryObject {
public:
    EpisodeConverter() = default;
    EpisodeConverter(const EpisodeConverter&) = delete;
    EpisodeConverter& operator=(const EpisodeConverter&) = delete;
    ~EpisodeConverter() override = default;

    // The default step: every Start element the game knows becomes given (and is opened
    // when it holds no piece), then the game takes the episode's version.
    virtual void convert(Game& game);
};

// The converter registered for the episode at that version, else the one registered for
// the episode, else a default one; never null.
std::unique_ptr<EpisodeConverter> findEpisodeConverter(const std::string& episodeName, int version);
