// Arbitrary bytes as the swap game's "userData": loaded onto a 6 x 7 field or refused, never
// a crash; a run that loaded saves a text that loads again and saves the same text.
#include "game/Game.h"
#include "game/LogicElementInfo.h"
#include "minigames/directmatch/LayoutMatchDirect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// A game that keeps its save in memory.
class MemoryGame : public Game {
public:
    void save() override { }
};

std::map<std::string, LogicElementInfo> elements()
{
    std::map<std::string, LogicElementInfo> table;
    for (const char* name : {"Fire", "Water", "Earth", "Air", "Steam", "Mud", "Lava", "Void"}) {
        LogicElementInfo info;
        info.setName(name);
        table.emplace(name, info);
    }
    return table;
}

bool loadInto(vo_directmatch::LayoutMatchDirect& engine, MemoryGame& game)
{
    engine.readElements(&game);
    engine.setTables(elements(), {{"Fire", "Water", "Steam", "", ""},
                                  {"Earth", "Water", "Mud", "", ""},
                                  {"Earth", "Fire", "Lava", "", ""}});
    engine.settledGrid().resize(6, 7);
    engine.fallingGrid().resize(6, 7);
    engine.buildLevels();
    return engine.load();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryGame game;
    game.setProperty("userData", std::string(reinterpret_cast<const char*>(data), size));
    vo_directmatch::LayoutMatchDirect engine;
    if (!loadInto(engine, game))
        return 0;
    const std::string written = engine.saveText();
    MemoryGame again;
    again.setProperty("userData", written);
    vo_directmatch::LayoutMatchDirect second;
    if (!loadInto(second, again) || second.saveText() != written)
        std::abort();
    return 0;
}
