// The level table and the run's save as the game's "userData".
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/localization/Localization.h"
#include "core/text/KeyValueMap.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "game/Game.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/matchtrix/MiniGameBestScore.h"

#include <algorithm>

namespace vo_directmatch {

namespace {

constexpr char kVersion[] = "1.0";
constexpr char kUserData[] = "userData";
constexpr std::size_t kMaxInfoBytes = 511;

// Joins without escaping, so a name must not contain a comma. An empty name still takes its place:
// "a", "" and "b" give "a,,b", and load() relies on that to count cells.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += ',';
        text += names[i];
    }
    return text;
}

} // namespace

// Builds the table that load() clamps the saved level against and marks as passed, so it has to
// run before load(). The number of visible elements is read once here and used as the count of the
// last two levels; without a game it is 0.
void LayoutMatchDirect::buildLevels()
{
    const auto visible = static_cast<std::int32_t>(m_game != nullptr ? m_game->getVisibleElements().size() : 0);
    // The text is data: the checked formatter refuses a format that wants more than one
    // integer, and the cut keeps whole characters.
    const std::string third =
        cutUtf8(ofFormatStringChecked(Localization::translate("BEJ_LVL_03_INFO").c_str(), visible), kMaxInfoBytes);
    m_levels = {
        Level{30, Localization::translate("BEJ_LVL_01_INFO"), false},
        Level{60, Localization::translate("BEJ_LVL_02_INFO"), false},
        Level{100, third, false},
        Level{visible, Localization::translate("BEJ_LVL_04_INFO"), false},
        Level{visible, std::string(), false},
    };
}

// Writes the run as one key-value text that load() reads back key by key. Cells go column by
// column, x outside and y inside, so with 3 rows the cell (2, 1) is entry 2 * 3 + 1 = 7; changing
// the loop order here means changing the index there.
std::string LayoutMatchDirect::saveText()
{
    KeyValueMap map;
    map.setString("version", kVersion);
    map.setInt("score", m_score);
    map.setInt("level", m_levelIndex);
    map.setString("openedElements", joined(m_opened));
    std::vector<std::string> cells;
    for (std::int32_t x = 0; x < m_settled.getWidth(); ++x) {
        for (std::int32_t y = 0; y < m_settled.getHeight(); ++y) {
            // A tile in flight wins over a settled one in the same cell. The save doesn't tell the
            // two apart, so a falling tile comes back settled.
            const RenderedMatch2Element* tile = m_falling.at(x, y).tile;
            if (tile == nullptr)
                tile = m_settled.at(x, y).tile;
            cells.push_back(tile != nullptr ? tile->getName() : std::string());
        }
    }
    map.setString("fieldContents", joined(cells));
    for (const auto& [name, step] : m_tutorial.getSteps())
        map.setInt("tutorial_" + name, step.shown ? 1 : 0);
    std::string text;
    (void)map.toString(text);
    return text;
}

void LayoutMatchDirect::save()
{
    // Without the game the run belongs to, nothing is written anywhere.
    if (m_game == nullptr)
        return;
    // The property has to be set before m_game->save(), or the new run state would miss that save.
    m_game->setProperty(kUserData, saveText());
    MiniGameBestScore::record(m_game, m_score);
    m_game->save();
}

// Returns false when there is no run to resume. The exits for a missing game, missing property or
// other version change nothing, but the one for the field size comes after the tutorial, score,
// level and opened names have been taken over.
bool LayoutMatchDirect::load()
{
    if (m_game == nullptr || !m_game->hasProperty(kUserData))
        return false;
    const KeyValueMap map(m_game->getProperty(kUserData));
    if (map.getString("version", std::string()) != kVersion)
        return false;
    m_tutorial.reset();
    m_score = map.getInt("score", 0);
    const auto lastLevel = static_cast<std::int32_t>(m_levels.size()) - 1;
    // The inner max keeps the upper bound from falling to -1 with an empty table, which std::clamp
    // doesn't allow. With five levels a saved 9 becomes 4, and levels 0 to 3 are marked as passed.
    m_levelIndex = std::clamp(map.getInt("level", 0), 0, std::max(lastLevel, 0));
    for (std::int32_t i = 0; i < m_levelIndex; ++i)
        m_levels[static_cast<std::size_t>(i)].passed = true;

    const bool safe = kidsSafe();
    if (map.has("openedElements")) {
        std::vector<std::string> names;
        map.getList("openedElements", names, ",");
        m_opened = std::move(names);
    }
    // Without a saved list the current names stay, but they pass this filter too: names that have
    // left the element table go, and so do adult ones in kids-safe mode.
    std::erase_if(m_opened, [this, safe](const std::string& name) {
        const auto it = m_elements.find(name);
        return it == m_elements.end() || (safe && it->second.isAdult());
    });

    std::vector<std::string> contents;
    map.getList("fieldContents", contents, ",");
    const std::int32_t rows = m_settled.getHeight();
    const std::int32_t cellCount = m_settled.getWidth() * rows;
    // The grid loop below indexes contents by x * rows + y without a check of its own, so the
    // count has to match exactly.
    if (cellCount > kMaxCells || static_cast<std::int32_t>(contents.size()) != cellCount) {
        ofLog(OF_WARNING, "Swap game save: the saved field has %zu cells, not %d; a new run starts", contents.size(),
              static_cast<int>(cellCount));
        return false;
    }
    // A cell whose name isn't opened, an empty one included, gets a random opened name, so gaps in
    // the saved field are filled. With nothing opened the names stay as saved.
    for (std::string& name : contents) {
        if (m_opened.empty() || std::find(m_opened.begin(), m_opened.end(), name) != m_opened.end())
            continue;
        const auto last = static_cast<float>(m_opened.size() - 1);
        // The cast cuts the fraction off, so 2.7 picks entry 2, and min keeps the index inside the
        // list. With a single name both bounds are 0.
        const auto index = std::min(static_cast<std::size_t>(ofRandom(0.0f, last)), m_opened.size() - 1);
        name = m_opened[index];
    }
    for (std::int32_t x = 0; x < m_settled.getWidth(); ++x) {
        for (std::int32_t y = 0; y < rows; ++y) {
            const std::string& name = contents[static_cast<std::size_t>(x * rows + y)];
            const auto it = m_elements.find(name);
            // This check matters when m_opened is empty, since the names were then not replaced
            // above and can still be blank, unknown or adult.
            if (name.empty() || it == m_elements.end() || (safe && it->second.isAdult()))
                continue;
            std::unique_ptr<RenderedMatch2Element> tile = makeTile(name);
            tile->setPosition(m_geometry.cellCentre(CellPos{x, y}));
            // The grid holds raw owning pointers: the old tile is deleted before release() hands
            // over the new one.
            delete m_settled.at(x, y).tile;
            m_settled.at(x, y).tile = tile.release();
        }
    }
    // A step without a saved key counts as not shown.
    for (auto& [name, step] : m_tutorial.getSteps())
        m_tutorial.stepRecord(name).shown = map.getInt("tutorial_" + name, 0) != 0;
    updateOpenedElements(m_opened);
    return true;
}

} // namespace vo_directmatch
