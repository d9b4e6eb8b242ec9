// Arbitrary bytes as an old per-user configuration and the old files beside it (found
// elements of the episode and the quests, the two mini-game states) and as an unversioned
// save of a main game: the old-save converter of either product and the save upgrade must
// convert them or refuse them, never crash.
#include "GameFuzzSupport.h"
#include "VimbleYorn/VOSaveConverter.h"
#include "core/config/Config.h"
#include "game/ConditionList.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/SaveConverter.h"
#include "game/SaveConverterCommon.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The shipped games file with only the games the converters touch (the main chain, the
// quest and a puzzle): loading every game of the content for each input held the fuzzer at
// two or three inputs a second.
const std::string& convertedGames()
{
    static const std::string text = [] {
        const std::string& full = fuzzsupport::content().at(kGameFilePath);
        std::string kept;
        std::size_t begin = 0;
        while (begin < full.size()) {
            std::size_t end = full.find('\n', begin);
            end = end == std::string::npos ? full.size() : end + 1;
            const std::string line = full.substr(begin, end - begin);
            begin = end;
            const bool package = line.find("<Package") != std::string::npos;
            bool wanted = !package;
            for (const char* name : {"\"main_game_1\"", "\"main_game_2\"", "\"quest_1\"", "\"puzzle_1\""})
                wanted = wanted || line.find(std::string("name=") + name) != std::string::npos;
            if (wanted)
                kept += line;
        }
        return kept;
    }();
    return text;
}

// The input split at each 0x00 byte, padded to `count` pieces.
std::vector<std::string> pieces(const std::string& bytes, std::size_t count)
{
    std::vector<std::string> parts(1);
    for (char c : bytes) {
        if (c == '\0' && parts.size() < count)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    parts.resize(count);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> parts = pieces(bytes, 8);
    fuzzsupport::Session session;
    ConditionList::install();
    session.application->createConfig();
    session.device->setFile(kGameFilePath, convertedGames());
    const char* const files[] = {"found_elements_save.txt", "found_elements_save_q1.txt", "tetrix_save.txt",
                                 "match_save.txt", "found_elements_save_q2.txt"};
    for (std::size_t i = 0; i < 5; ++i)
        session.device->setFile(session.application->documentsPath(files[i]), parts[i + 1]);
    session.device->setFile(session.application->documentsPath("main_game_2_save.xml"), parts[6]);
    session.device->setFile(session.application->documentsPath("quest_1_save.xml"), parts[7]);

    GameFlow flow;
    flow.load();
    Config& current = *session.application->getConfig();
    Config old;
    old.parse(parts[0], false);
    if (size % 2 == 0) {
        SaveConverterVO16xTo2x converter(flow);
        (void)converter.convert(current, old);
    } else {
        SaveConverterVS14xTo2x converter(flow);
        (void)converter.convert(current, old);
    }
    VOSaveConverter common;
    common.prepare(current);
    common.convertAllGames(flow);
    common.convert(flow, current);
    return 0;
}
