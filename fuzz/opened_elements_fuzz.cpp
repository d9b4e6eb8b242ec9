// Arbitrary bytes as the opened-element store's two files (the main record, then after a
// line "====" the quest record): the store must load them or leave them, never crash.
// After games add their opened elements and the store saves, a second store reading the
// files it wrote holds the same records; each written file is UTF-8 text that the second store
// writes again the same.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/OpenedElementsManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

class FuzzGame : public Game {
public:
    void save() override { }
};

std::vector<std::string> keysOf(const OpenedElementsManager::Record& record)
{
    std::vector<std::string> keys;
    for (const auto& [name, element] : record)
        keys.push_back(name + "/" + std::to_string(element->getCount()) + "/" + element->getGroup());
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n====\n";
    const std::size_t split = bytes.find(separator);
    const std::string mainText = bytes.substr(0, split);
    const std::string questText = split == std::string::npos ? std::string() : bytes.substr(split + separator.size());

    fuzzsupport::Session session;
    const std::string mainPath = session.application->documentsPath(OpenedElementsManager::kMainFile);
    const std::string questPath = session.application->documentsPath(OpenedElementsManager::kQuestFile);
    session.device->setFile(mainPath, mainText);
    if (split != std::string::npos)
        session.device->setFile(questPath, questText);

    LogicEpisode mainEpisode("main_game_1");
    mainEpisode.load("data/episodes/main_game_1.xml");
    LogicEpisode questEpisode("quest_1");
    questEpisode.load("data/episodes/quest_1.xml");
    FuzzGame mainGame;
    mainGame.init(&mainEpisode);
    FuzzGame questGame;
    questGame.init(&questEpisode);
    for (FuzzGame* game : {&mainGame, &questGame}) {
        game->setUnlocked(true);
        game->reset(Game::kResetLoad);
    }

    std::vector<std::string> mainKeys;
    std::vector<std::string> questKeys;
    {
        OpenedElementsManager store;
        store.load();
        for (FuzzGame* game : {&mainGame, &questGame}) {
            for (const auto& [name, element] : game->getAllOpenedElements())
                store.addElement(game, element);
        }
        store.applyKidsSafe();
        if (store.getOpenedElements().size() > store.getMainRecord().size())
            std::abort();
        store.save();
        mainKeys = keysOf(store.getMainRecord());
        if (auto it = store.getQuestRecord().find("quest_1"); it != store.getQuestRecord().end())
            questKeys = keysOf(it->second);
    }

    // A file the store kept as it was (it could not read it) is not compared.
    OpenedElementsManager reread;
    reread.load();
    if (session.file(mainPath) != mainText && keysOf(reread.getMainRecord()) != mainKeys) {
        std::fprintf(stderr, "main record differs after a save and a load\n");
        std::abort();
    }
    if (session.file(questPath) != questText) {
        auto it = reread.getQuestRecord().find("quest_1");
        if ((it == reread.getQuestRecord().end() ? std::vector<std::string>() : keysOf(it->second)) != questKeys) {
            std::fprintf(stderr, "quest record differs after a save and a load\n");
            std::abort();
        }
    }
    // No text that is not UTF-8 reaches a written file, and the written text reads back as
    // written. A file the store kept as it was is its input, not its writing.
    for (const auto& [path, input, rewritten] :
         {std::tuple(mainPath, mainText, reread.mainText()), std::tuple(questPath, questText, reread.questText())}) {
        const std::string written = session.file(path);
        if (written == input)
            continue;
        if (!isValidUtf8(written)) {
            std::fprintf(stderr, "%s is written with text that is not UTF-8\n", path.c_str());
            std::abort();
        }
        if (rewritten != written) {
            std::fprintf(stderr, "%s is written again otherwise after a load\n", path.c_str());
            std::abort();
        }
    }
    reread.stop();
    return 0;
}
