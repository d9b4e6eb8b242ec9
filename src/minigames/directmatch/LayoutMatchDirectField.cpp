// The field's data and rules: element and reaction tables, opened elements and the refill
// pool, falling and landing, the pair search and the reshuffle.
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/LogicEpisode.h"
#include "game/LogicReactionTable.h"
#include "minigames/directmatch/FallEffector.h"
#include "minigames/directmatch/FieldAction.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/ShuffleClearFieldAction.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/RenderedText.h"
#include "minigames/graphic/WrappedText.h"
#include "play/pictures/ElementWidget.h"

#include <algorithm>
#include <unordered_set>

namespace vo_directmatch {

namespace {

// Stands in when the draw gives no usable name; it is one of the four elements newGame opens.
constexpr char kFallback[] = "Fire";

// Null for no tile as well as for a tile without a fall, so callers need a single test.
FallEffector* fallOf(const RenderedMatch2Element* tile)
{
    return tile != nullptr ? tile->getFallEffector() : nullptr;
}

} // namespace

// Read from the config at each call, so findReaction follows a changed option at once. Without a
// config the filter is off.
bool LayoutMatchDirect::kidsSafe() const
{
    const Config* config = Application::currentConfig();
    return config != nullptr && config->getBool("options_kids_safe");
}

// Copies the game's visible elements and pair reactions into plain lists for setTables. A null
// game yields empty lists, which leave no reaction to be found.
void LayoutMatchDirect::readElements(Game* game)
{
    m_game = game;
    std::map<std::string, LogicElementInfo> visible;
    std::vector<PairReaction> reactions;
    if (game != nullptr) {
        for (const auto& [name, record] : game->getVisibleElements())
            if (record != nullptr)
                visible.emplace(name, *record);
        if (const LogicEpisode* episode = game->getEpisode()) {
            for (const LogicReactionInfo& reaction : episode->getReactionTable().getReactions())
                if (reaction.isPairReaction())
                    reactions.push_back(PairReaction::fromRecord(reaction.copyResults()));
        }
    }
    setTables(visible, reactions);
}

void LayoutMatchDirect::setTables(const std::map<std::string, LogicElementInfo>& visible,
                                  const std::vector<PairReaction>& reactions)
{
    // try_emplace leaves existing entries in place. Tiles are built with the address of their
    // entry, so replacing or erasing one could leave a tile with a dead pointer.
    for (const auto& [name, record] : visible)
        m_elements.try_emplace(name, record, false);
    // The index below points into this vector, so the copy comes first, and any later change to
    // the vector needs the index rebuilt.
    m_reactions = reactions;
    m_reactionIndex.clear();
    const auto isVisible = [&visible](const std::string& name) { return visible.contains(name); };
    // A reaction is indexed if both sources and all its non-empty results are visible, so a swap
    // can't produce an element the game doesn't show.
    for (const PairReaction& reaction : m_reactions) {
        if (!isVisible(reaction.source1) || !isVisible(reaction.source2))
            continue;
        const auto results = reaction.results();
        if (std::any_of(results.begin(), results.end(),
                        [&isVisible](const std::string* result) { return !result->empty() && !isVisible(*result); }))
            continue;
        // Entered under both orders, so it doesn't matter which tile is moved onto which. If two
        // reactions share a pair, the later one in the table wins.
        m_reactionIndex[reaction.source1][reaction.source2] = &reaction;
        m_reactionIndex[reaction.source2][reaction.source1] = &reaction;
    }
}

// A reaction barred by the kids-safe option looks the same as none at all, so swaps, hints and the
// pair search all treat it as no match.
const LayoutMatchDirect::PairReaction* LayoutMatchDirect::findReaction(const std::string& a, const std::string& b) const
{
    const auto first = m_reactionIndex.find(a);
    if (first == m_reactionIndex.end())
        return nullptr;
    const auto second = first->second.find(b);
    if (second == first->second.end() || second->second == nullptr)
        return nullptr;
    if (kidsSafe() && !isKidsSafeReaction(*second->second))
        return nullptr;
    return second->second;
}

// Judges the results, not the sources; a result without a table entry doesn't bar the reaction.
bool LayoutMatchDirect::isKidsSafeReaction(const PairReaction& reaction) const
{
    for (const std::string* result : reaction.results()) {
        if (result->empty())
            continue;
        const auto it = m_elements.find(*result);
        if (it != m_elements.end() && it->second.isAdult())
            return false;
    }
    return true;
}

const LayoutMatchDirect::PairReaction* LayoutMatchDirect::reactionOfTiles(const RenderedMatch2Element* tile,
                                                                          const RenderedMatch2Element* other) const
{
    // Lets callers pass settledTile's answer directly, even for a cell outside the field.
    if (tile == nullptr || other == nullptr)
        return nullptr;
    return findReaction(tile->getName(), other->getName());
}

// The names must be the whole opened list, since all flags are cleared first. The refill pool, in
// contrast, only gains names here.
void LayoutMatchDirect::updateOpenedElements(const std::vector<std::string>& names)
{
    for (auto& [name, element] : m_elements)
        element.opened = false;
    for (const std::string& name : names)
        m_elements[name].opened = true;
    extendRefillPool(names);
}

// Skips names already present, because a second entry would double an element's chance in the
// draw.
void LayoutMatchDirect::extendRefillPool(const std::vector<std::string>& names)
{
    bool appended = false;
    for (const std::string& name : names) {
        const bool present = std::any_of(m_refillPool.begin(), m_refillPool.end(),
                                         [&name](const RefillEntry& entry) { return entry.name == name; });
        if (present)
            continue;
        m_refillPool.push_back(RefillEntry{name});
        appended = true;
    }
    // One new name can change the weights of older entries, as a partner or as a result now known,
    // so the whole pool is weighed again.
    if (appended)
        computeRefillWeights();
}

// Weighs an entry by what it can make with partners in the pool: 3 for each result already there
// and 10 for each new one, which favours tiles that lead to something unopened. A partner giving
// one known result and another giving a known and a new one add up to 3 + 3 + 10 = 16.
void LayoutMatchDirect::computeRefillWeights()
{
    std::unordered_set<std::string> pool;
    for (const RefillEntry& entry : m_refillPool)
        pool.insert(entry.name);
    const bool safe = kidsSafe();
    // The partners in the pool are those of the entry's reaction index that the pool holds:
    // each pool name once, as a walk over the whole pool would count them.
    for (RefillEntry& entry : m_refillPool) {
        std::int32_t weight = 0;
        const auto partners = m_reactionIndex.find(entry.name);
        if (partners != m_reactionIndex.end()) {
            for (const auto& [partner, reaction] : partners->second) {
                if (reaction == nullptr || !pool.contains(partner) || (safe && !isKidsSafeReaction(*reaction)))
                    continue;
                for (const std::string* result : reaction->results())
                    if (!result->empty())
                        weight += pool.contains(*result) ? 3 : 10;
            }
        }
        entry.weight = weight;
        // With no weight the element can't react with anything in the pool, and the draw leaves it
        // out.
        entry.noPartner = weight == 0;
    }
}

// Draws in proportion to weight by running sums. Weights 3 and 10 give sums 3 and 13: a draw of 0
// to 2 takes the first, 3 to 12 the second. An empty name means nothing could be drawn.
std::string LayoutMatchDirect::pickRefillElement()
{
    std::int64_t total = 0;
    for (RefillEntry& entry : m_refillPool) {
        if (entry.noPartner)
            continue;
        total += entry.weight;
        entry.runningSum = static_cast<std::int32_t>(total);
    }
    // Guards the modulo below; refillField replaces the empty name with the fallback.
    if (total == 0)
        return std::string();
    const std::int64_t draw = static_cast<std::int64_t>(Random::next()) % total;
    for (const RefillEntry& entry : m_refillPool)
        if (!entry.noPartner && entry.runningSum > draw)
            return entry.name;
    return std::string();
}

// Starts with the four basics and opens at once whatever they make with each other, without score
// or tutorial step.
void LayoutMatchDirect::newGame()
{
    m_levelIndex = 0;
    m_score = 0;
    m_tutorial.reset();
    // The pool otherwise only grows, so names from a former run have to go here.
    m_refillPool.clear();
    m_opened = {"Fire", "Water", "Earth", "Air"};
    // A copy to loop over, since openElement appends to m_opened and could move its storage under
    // the loops.
    const std::vector<std::string> basics = m_opened;
    for (const std::string& a : basics)
        for (const std::string& b : basics)
            if (const PairReaction* reaction = findReaction(a, b))
                openElement(*reaction, false);
    // openElement has refreshed the flags already if any basic pair reacts; this covers the case
    // where none does.
    updateOpenedElements(m_opened);
}

bool LayoutMatchDirect::isInside(CellPos cell) const
{
    return m_settled.contains(cell.x, cell.y);
}

// A falling tile is stored at its target cell from the start, so a cell is free only when both
// grids are empty there. Cells outside count as taken, which gives every column a floor.
bool LayoutMatchDirect::isCellFree(CellPos cell) const
{
    return isInside(cell) && m_settled.at(cell.x, cell.y).tile == nullptr &&
           m_falling.at(cell.x, cell.y).tile == nullptr;
}

// Rows count downward. The start cell itself isn't tested, so its own tile may still be in it. In
// a column of 7 with a settled tile at row 6, a tile at row 2 gets row 5.
CellPos LayoutMatchDirect::fallTarget(CellPos cell) const
{
    CellPos target = cell;
    while (isCellFree(CellPos{target.x, target.y + 1}))
        ++target.y;
    return target;
}

RenderedMatch2Element* LayoutMatchDirect::settledTile(CellPos cell) const
{
    return isInside(cell) ? m_settled.at(cell.x, cell.y).tile : nullptr;
}

// The caller becomes the owner and must put the tile back or delete it.
RenderedMatch2Element* LayoutMatchDirect::takeSettled(CellPos cell)
{
    if (!isInside(cell))
        return nullptr;
    RenderedMatch2Element* tile = m_settled.at(cell.x, cell.y).tile;
    m_settled.at(cell.x, cell.y).tile = nullptr;
    return tile;
}

// Takes ownership in all cases: the tile ends up in the cell or is deleted, so callers must not
// use it after a refused put. Putting a tile into the cell it already holds is harmless.
void LayoutMatchDirect::putSettled(CellPos cell, RenderedMatch2Element* tile)
{
    if (!isInside(cell)) {
        delete tile;
        return;
    }
    // A cell taken meanwhile keeps its tile; the returning one is dropped, not leaked.
    if (m_settled.at(cell.x, cell.y).tile != nullptr && m_settled.at(cell.x, cell.y).tile != tile) {
        delete tile;
        return;
    }
    m_settled.at(cell.x, cell.y).tile = tile;
}

void LayoutMatchDirect::placeAt(RenderedMatch2Element* tile, CellPos cell) const
{
    if (tile == nullptr)
        return;
    tile->clearEffectors();
    tile->setPosition(m_geometry.cellCentre(cell));
}

std::unique_ptr<RenderedMatch2Element> LayoutMatchDirect::makeTile(const std::string& name)
{
    const auto it = m_elements.find(name);
    if (it == m_elements.end())
        return nullptr;
    // The tile gets the address of the table's entry, not a copy. Map entries keep their address
    // when others are added, so opening elements doesn't disturb tiles on the field.
    auto tile = std::make_unique<RenderedMatch2Element>(&it->second);
    // The element picture comes at its own size; on the field it fills a cell.
    if (ElementWidget* picture = tile->getWidget())
        picture->setRect(ofRectangle(0.0f, 0.0f, static_cast<float>(m_geometry.cellWidth),
                                     static_cast<float>(m_geometry.cellHeight)));
    return tile;
}

void LayoutMatchDirect::settleTiles()
{
    for (std::int32_t x = 0; x < m_gridWidth && x < m_settled.getWidth(); ++x) {
        bool moved = false;
        // From the bottom up, so that each move frees the cell for the tile above. With row 6
        // empty and tiles at 5 and 4, the first goes to 6 and the second then finds 5 free.
        for (std::int32_t y = m_settled.getHeight() - 1; y >= 0; --y) {
            RenderedMatch2Element* tile = m_settled.at(x, y).tile;
            if (tile == nullptr || !isCellFree(CellPos{x, y + 1}))
                continue;
            // Ends a shake or hint first, since landing waits until all of a tile's effectors have
            // finished, and gives the fall a clean starting point.
            placeAt(tile, CellPos{x, y});
            const CellPos target = fallTarget(CellPos{x, y});
            m_settled.at(x, y).tile = nullptr;
            m_falling.at(target.x, target.y).tile = tile;
            moved = true;
        }
        // Falls start after the whole column has its targets, because the delays depend on the
        // tiles below.
        if (moved)
            scheduleColumnFall(x);
    }
}

// Staggers falls: 0.0625 s after the nearest falling tile below, or else 0.25 s after the lowest
// one in the nearest column to the left that has any. If that one has 0.25 s left to wait, this
// column's lowest tile waits 0.5 s and the one above it 0.5625 s.
float LayoutMatchDirect::cascadeDelay(CellPos cell) const
{
    const auto remaining = [](const RenderedMatch2Element* tile) {
        const FallEffector* fall = fallOf(tile);
        return fall != nullptr ? fall->remainingDelay() : 0.0f;
    };
    for (std::int32_t y = cell.y + 1; y < m_falling.getHeight(); ++y)
        if (const RenderedMatch2Element* below = m_falling.at(cell.x, y).tile)
            return remaining(below) + 0.0625f;
    for (std::int32_t x = cell.x - 1; x >= 0; --x) {
        for (std::int32_t y = m_falling.getHeight() - 1; y >= 0; --y)
            if (const RenderedMatch2Element* lowest = m_falling.at(x, y).tile)
                return remaining(lowest) + 0.25f;
    }
    return 0.0f;
}

// Works from the bottom so that lower tiles have their delay and final cell before those above are
// looked at.
void LayoutMatchDirect::scheduleColumnFall(std::int32_t column)
{
    if (column < 0 || column >= m_falling.getWidth())
        return;
    for (std::int32_t y = m_falling.getHeight() - 1; y >= 0; --y) {
        RenderedMatch2Element* tile = m_falling.at(column, y).tile;
        if (tile == nullptr)
            continue;
        // Taken out before the new target is stored, so its old cell is free for the tiles above.
        m_falling.at(column, y).tile = nullptr;
        const CellPos target = fallTarget(CellPos{column, y});
        m_falling.at(target.x, target.y).tile = tile;
        FallEffector* fall = fallOf(tile);
        // A tile at rest starts a new fall from where it is; one already falling just gets a new
        // target, so it doesn't jump or wait again.
        if (fall == nullptr || fall->isFinished())
            startFall(tile, tile->getPosition(), target, cascadeDelay(target));
        else
            fall->setTargetCell(target);
    }
}

void LayoutMatchDirect::startFall(RenderedMatch2Element* tile, const ofPoint& from, CellPos target, float delay)
{
    if (tile == nullptr)
        return;
    // The start is set before the fall is attached, so the effector is created with the tile
    // already in its starting place.
    tile->setPosition(from);
    tile->addEffector(std::make_unique<FallEffector>(m_geometry, m_click, tile, target, delay));
}

// New tiles start above the top and stack upward. With cells of 50 the first starts at y -25, and
// the next in that column, finding it there, at -75, so they don't overlap.
void LayoutMatchDirect::dropNewTile(std::int32_t x, std::int32_t y, RenderedMatch2Element* tile, float delay)
{
    // Stored at the target cell before the fall begins, which reserves the cell against other
    // tiles.
    m_falling.at(x, y).tile = tile;
    float startY = static_cast<float>(-(m_geometry.cellHeight / 2));
    if (m_falling.contains(x, y + 1)) {
        if (const RenderedMatch2Element* below = m_falling.at(x, y + 1).tile)
            startY = std::min(startY, below->getPosition().y - static_cast<float>(m_geometry.cellHeight));
    }
    startFall(tile, ofPoint(m_geometry.cellCentre(CellPos{x, y}).x, startY), CellPos{x, y}, delay);
}

// Bottom row first and left to right: dropNewTile stacks on the tile below, and cascadeDelay looks
// below and to the left, so those must be in place already.
void LayoutMatchDirect::refillField()
{
    for (std::int32_t y = m_settled.getHeight() - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < m_settled.getWidth(); ++x) {
            if (!isCellFree(CellPos{x, y}))
                continue;
            std::string name = pickRefillElement();
            // Covers an empty draw as well as a pool name without a table entry.
            if (!m_elements.contains(name))
                name = kFallback;
            std::unique_ptr<RenderedMatch2Element> tile = makeTile(name);
            // A game without the fallback element has nothing to fill with.
            if (!tile)
                continue;
            const float delay = cascadeDelay(CellPos{x, y});
            // The grid's plain pointer owns the tile from here on; landing, putSettled or
            // clearField deals with it later.
            dropNewTile(x, y, tile.release(), delay);
        }
    }
}

// Waits while actions are queued, so that cells they are working on aren't filled or moved.
// processQueue calls this again once both queues are empty.
void LayoutMatchDirect::settleAndRefill()
{
    if (!m_matchQueue.empty() || !m_shuffleQueue.empty())
        return;
    settleTiles();
    refillField();
}

// A tile has landed when all its effectors have finished. The result tells afterLanding whether
// anything came down in this frame.
bool LayoutMatchDirect::landFallingTiles()
{
    bool landed = false;
    for (std::int32_t x = 0; x < m_falling.getWidth(); ++x) {
        for (std::int32_t y = 0; y < m_falling.getHeight(); ++y) {
            RenderedMatch2Element* tile = m_falling.at(x, y).tile;
            if (tile == nullptr || !tile->effectorsFinished())
                continue;
            m_falling.at(x, y).tile = nullptr;
            // The cell below a falling tile's target is never taken, so the settled cell is free.
            putSettled(CellPos{x, y}, tile);
            tile->setPosition(m_geometry.cellCentre(CellPos{x, y}));
            landed = true;
        }
    }
    return landed;
}

// Tiles still waiting out their delay count too, as they are in the falling grid from the moment
// they are scheduled.
bool LayoutMatchDirect::isAnythingFalling() const
{
    for (const auto& row : m_falling.getRows())
        for (const GridElementHolder& cell : row)
            if (cell.tile != nullptr)
                return true;
    return false;
}

// Looks at settled tiles alone and tries four directions from each, so a pair is listed from both
// sides, as {2,3,3,3} and {3,3,2,3}. Edges need no test because settledTile gives null outside the
// field.
std::vector<LayoutMatchDirect::CellPair> LayoutMatchDirect::possiblePairs()
{
    std::vector<CellPair> pairs;
    for (std::int32_t x = 0; x < m_settled.getWidth(); ++x) {
        for (std::int32_t y = 0; y < m_settled.getHeight(); ++y) {
            const RenderedMatch2Element* tile = m_settled.at(x, y).tile;
            if (tile == nullptr)
                continue;
            for (const CellPos& offset : m_directions) {
                const CellPos next{x + offset.x, y + offset.y};
                if (reactionOfTiles(tile, settledTile(next)) != nullptr)
                    pairs.push_back(CellPair{x, y, next.x, next.y});
            }
        }
    }
    return pairs;
}

// While tiles fall the settled grid has gaps and could look stuck when it isn't, so the check
// waits for the landing.
void LayoutMatchDirect::checkForPairs()
{
    if (isAnythingFalling())
        return;
    if (possiblePairs().empty())
        reshuffle();
}

void LayoutMatchDirect::reshuffle()
{
    m_shuffleQueue.push_back(std::make_unique<ShuffleClearFieldAction>(*this));
    if (m_noReactionsText) {
        // The text is reused for each reshuffle, so the last fade is removed and full opacity
        // restored before a new fade starts.
        m_noReactionsText->clearEffectors();
        m_noReactionsText->setAlpha(255);
        m_noReactionsText->addEffector(std::make_unique<graphic::AlphaEffector>(1.0f, 2.0f, false, 255.0f, 0.0f));
    }
}

// Deletes the tiles of both grids and nulls the cells, so a second call, as from start() and then
// the destructor, finds nothing to delete. The element table, score and level index stay.
void LayoutMatchDirect::clearField()
{
    forEachTile([](GridElementHolder& cell) {
        delete cell.tile;
        cell.tile = nullptr;
    });
    m_noReactionsText.reset();
    m_helpText.reset();
    // Teardown runs no follow-up: a chain or level-up never starts from a dying field.
    m_matchQueue.clear();
    m_shuffleQueue.clear();
    m_overlay.clear();
    // Emptied so that a new run's pool is built from its own opened list.
    m_refillPool.clear();
}

} // namespace vo_directmatch
