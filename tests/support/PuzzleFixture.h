/*
 * Builds a small puzzle episode as files on a fake device and runs a real PuzzleGame on it.
 * PuzzleText holds the parts a test may vary; startPuzzle writes them out, loads a LogicEpisode
 * from them and hands it to a new game. The short helpers then act on that game and read it back,
 * so they need startPuzzle first: until then the game pointer is null.
 */
#pragma once

#include "core/device/Device.h"
#include "game/LogicEpisode.h"
#include "game/puzzle/PuzzleGame.h"
#include "support/FakeConditionList.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace puzzle {

// Basics, their mixtures, rocks, a sky with the target Rainbow and a group of one element.
inline constexpr const char* kElements = R"(<Elements>
  <Element group="Basics">Air</Element>
  <Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element>
  <Element group="Basics">Water</Element>
  <Element group="Mix">Steam</Element>
  <Element group="Mix">Mud</Element>
  <Element group="Mix">Dust</Element>
  <Element group="Mix">Smoke</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Rock">Stone</Element>
  <Element group="Sky">Cloud</Element>
  <Element group="Sky">Rainbow</Element>
  <Element group="Ashes">Ash</Element>
</Elements>)";

// With the default start, Air and Water give Cloud, then Cloud and Fire give Rainbow, the default
// target. No row produces Ash, so a test of the last row has to put Ash in the start list.
inline constexpr const char* kReactions = "Fire,Water,Steam\n"
                                          "Earth,Water,Mud\n"
                                          "Earth,Fire,Lava\n"
                                          "Air,Lava,Stone\n"
                                          "Air,Water,Cloud\n"
                                          "Cloud,Fire,Rainbow\n"
                                          "Earth,Earth,Stone\n"
                                          "Mud,Steam,Dust\n"
                                          "Air,Air,Cloud,Cloud\n"
                                          "Ash,Fire,Smoke\n";

// An empty target or minimum leaves its parameter out of the episode altogether, rather than
// writing an empty one. The filtered name counts only when the filtered text is not empty.
struct PuzzleText {
    // Name and units of each Start element.
    std::vector<std::pair<std::string, int>> start = {{"Air", 1}, {"Earth", 1}, {"Fire", 1}, {"Water", 1}};
    std::string target = "Rainbow";
    std::string minimum;
    // The filtered reactions file's text; none when empty.
    std::string filtered;
    // The episode's filteredReactions value (beside the episode by default).
    std::string filteredName = "filtered.csv";
    std::string reactions = kReactions;
};

// A fake device with the puzzle episode's files, the fake game services and condition
// lists, and one PuzzleGame started from the episode (a fresh game without a save).
class PuzzleTest : public testing::Test {
protected:
    void SetUp() override { device = &testsupport::FakeDevice::install(); }
    void TearDown() override
    {
        // The game was given a raw pointer to the episode, so it goes first; the device is
        // uninstalled last, so both are destroyed while it is still in place.
        game.reset();
        episode.reset();
        Device::setInstance(nullptr);
    }

    void startPuzzle(const PuzzleText& text = PuzzleText())
    {
        device->setFile("lab/elements.xml", kElements);
        device->setFile("lab/reactions.csv", text.reactions);
        std::string start;
        // The pair Air, 1 becomes an Element with count 1 and the text Air. Names go in unescaped,
        // so they must be valid XML text.
        for (const auto& [name, units] : text.start)
            start += "<Element count=\"" + std::to_string(units) + "\">" + name + "</Element>";
        std::string parameters;
        if (!text.target.empty())
            parameters += "<Param name=\"targetElement\">" + text.target + "</Param>";
        if (!text.minimum.empty())
            parameters += "<Param name=\"minimumReactions\">" + text.minimum + "</Param>";
        if (!text.filtered.empty()) {
            // The file's place is fixed; a different filtered name changes only what the episode
            // asks for.
            device->setFile("lab/filtered.csv", text.filtered);
            parameters += "<Param name=\"filteredReactions\">" + text.filteredName + "</Param>";
        }
        device->setFile("lab/episode.xml", "<Episode><Elements>elements.xml</Elements>"
                                           "<Reactions type=\"csv\">reactions.csv</Reactions>"
                                           "<GameType>puzzle</GameType><Save>lab_save.xml</Save><Start>" +
                                               start + "</Start><Parameters>" + parameters + "</Parameters></Episode>");
        // On a second start, assigning the new episode destroys the old one, so the game pointing
        // at it must be gone before that.
        game.reset();
        episode = std::make_unique<LogicEpisode>("lab");
        episode->load("lab/episode.xml");
        game = std::make_unique<PuzzleGame>();
        game->init(episode.get());
        // Each start is a fresh game: an earlier start's save goes.
        device->removeFile(game->getSavePath());
        game->reset(Game::kResetLoad);
    }

    void react(const std::string& a, const std::string& b) { game->tryReaction(ReactionSource(a, b)); }
    // The name must be one the game can find, since the result is dereferenced unchecked.
    std::int64_t units(const std::string& name) const { return game->findElement(name)->getCount(); }
    PuzzleDeadEndAnalyzer& analyzer() { return *game->getAnalyzer(); }
    std::pair<std::uint32_t, std::uint32_t> progress() { return game->getProgress(false, false, false); }
    std::string hint() { return game->pickHintReaction().getSources().toString(); }

    testsupport::FakeDevice* device = nullptr;
    testsupport::FakeGameServices services;
    testsupport::FakeConditionListScope conditionLists;
    // Declared before the game, so member destruction also takes the game down first.
    std::unique_ptr<LogicEpisode> episode;
    std::unique_ptr<PuzzleGame> game;
};

} // namespace puzzle
