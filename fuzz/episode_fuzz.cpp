// Arbitrary bytes as an episode file beside the shipped ones (so that it may name their
// elements and reactions files): the reader must load it or refuse it, never crash, and a
// game on what it read must start, take conditions and play a few reactions.
#include "GameFuzzSupport.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzGame : public Game {
public:
    void save() override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::Session session;
    const std::string path = "data/episodes/fuzz.xml";
    session.device->setFile(path, std::string(reinterpret_cast<const char*>(data), size));

    LogicEpisode episode("fuzz");
    episode.load(path);
    // Start elements are elements the episode defines.
    for (const std::string& name : episode.getStartElements()) {
        if (episode.getElementList().findElement(name) == nullptr)
            std::abort();
    }
    for (const LogicReactionInfo& reaction : episode.getReactionTable().getReactions()) {
        if (episode.getReactionTable().find(reaction.getSources()) == nullptr)
            std::abort();
    }
    for (ILogicCondition* condition : episode.getConditions().getConditions())
        (void)condition->getId();

    FuzzGame game;
    game.init(&episode);
    game.setUnlocked(true);
    game.reset(Game::kResetLoad);
    (void)game.getNextCommand();
    int tried = 0;
    for (const LogicReactionInfo& reaction : episode.getReactionTable().getReactions()) {
        if (++tried > 8)
            break;
        game.tryReaction(reaction.getSources());
        (void)game.hasReadyCondition();
    }
    (void)game.getProgress(true, false, true);
    game.reset(Game::kResetFull);
    return 0;
}
