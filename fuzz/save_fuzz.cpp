// Arbitrary bytes as the save file of a shipped game of each kind (main, quest, puzzle): the
// game must load them or refuse them, never crash. What the loaded game writes must load
// back into a fresh game and be written the same again; then the game is played a little.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/ReactionSource.h"
#include "support/CountingGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Saves are counted, not written: the fuzzer reads the text through the tree.
using FuzzGame = testsupport::CountingGame;

std::string loadAndWrite(fuzzsupport::Session& session, const std::string& game, const std::string& save)
{
    LogicEpisode episode(game);
    episode.load("data/episodes/" + game + ".xml");
    FuzzGame fuzzGame;
    fuzzGame.init(&episode);
    session.device->setFile(fuzzGame.getSavePath(), save);
    fuzzGame.reset(Game::kResetLoad);
    return fuzzGame.treeText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // One game kind per input, picked by its length, keeps the runs quick.
    const char* const kinds[] = {"main_game_1", "quest_1", "puzzle_1"};
    {
        const char* name = kinds[size % 3];
        fuzzsupport::Session session;
        LogicEpisode episode(name);
        episode.load(std::string("data/episodes/") + name + ".xml");
        FuzzGame game;
        game.init(&episode);
        session.device->setFile(game.getSavePath(), bytes);
        game.reset(Game::kResetLoad);

        const std::string written = game.treeText();
        const std::string again = loadAndWrite(session, name, written);
        // The XML reader takes a broken UTF-8 sequence together with the bytes after it,
        // so only well-formed text is held to the round trip.
        if (again != written && isValidUtf8(bytes)) {
            std::fprintf(stderr, "save round trip of %s differs\nfirst:\n%s\nsecond:\n%s\n", name, written.c_str(),
                         again.c_str());
            std::abort();
        }

        // Play on what was loaded: the views, progress, hints and a few reactions.
        volatile std::size_t sink = game.getOpenedElements().size() + game.getOpenedGroups().size() +
                                    game.getVisibleElements().size() + game.getOpenedElementsByGroup().size();
        const auto progress = game.getProgress(true, true, false);
        sink = sink + progress.first + progress.second;
        (void)game.pickHintReaction();
        (void)game.pickHintResult();
        int tried = 0;
        for (const LogicReactionInfo& reaction : episode.getReactionTable().getReactions()) {
            if (++tried > 8)
                break;
            game.tryReaction(reaction.getSources());
        }
        game.updatePairFlags();
        (void)game.getNextCommand();
        (void)sink;
    }
    return 0;
}
