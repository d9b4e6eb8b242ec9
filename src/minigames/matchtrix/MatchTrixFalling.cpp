// The falling game's spawning, descent, steering, settling and hints.
#include "minigames/matchtrix/MatchTrix.h"

#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/JellyEffector.h"
#include "minigames/graphic/ScaleEffector.h"
#include "minigames/graphic/ShakeEffector.h"
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "minigames/matchtrix/ReactionLookups.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "minigames/matchtrix/RenderedTetrisElementAim.h"
#include "play/pictures/ElementWidget.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using Cell = std::pair<int, int>;

} // namespace

// Cells are given row first here, while m_grid.at takes the column first. Neighbouring cells lie
// one pitch apart, the cell size plus the spacing, and half a cell leads to the middle. With a 64
// cell and a spacing of -12, column 2 is centred 2 * 52 + 32 = 136 to the right of the origin.
ofPoint MatchTrix::cellCentre(int row, int column) const
{
    return ofPoint(m_gridOrigin.x + static_cast<float>(column * (m_cellWidth + m_spacingX) + m_cellWidth / 2),
                   m_gridOrigin.y + static_cast<float>(row * (m_cellHeight + m_spacingY) + m_cellHeight / 2));
}

// The inverse of cellCentre, again row first: with a 52 pitch, x = 136 from the origin gives 136 /
// 52, cut to column 2. Cutting is towards zero, so a point less than one pitch left of or above
// the origin still gives 0. Without `clamp` the result can lie outside the grid and must be
// checked before it indexes a cell.
std::pair<int, int> MatchTrix::cellAt(float x, float y, bool clamp) const
{
    const float pitchY = static_cast<float>(m_cellHeight + m_spacingY);
    const float pitchX = static_cast<float>(m_cellWidth + m_spacingX);
    const float rowValue = pitchY != 0.0f ? std::trunc((y - m_gridOrigin.y) / pitchY) : 0.0f;
    const float columnValue = pitchX != 0.0f ? std::trunc((x - m_gridOrigin.x) / pitchX) : 0.0f;
    // The value is limited before the cast because converting a float beyond the range of int is
    // undefined behaviour; a value that is not finite becomes 0.
    int row = std::isfinite(rowValue) ? static_cast<int>(std::clamp(rowValue, -1e6f, 1e6f)) : 0;
    int column = std::isfinite(columnValue) ? static_cast<int>(std::clamp(columnValue, -1e6f, 1e6f)) : 0;
    if (clamp) {
        row = std::clamp(row, 0, std::max(0, m_grid.getHeight() - 1));
        column = std::clamp(column, 0, std::max(0, m_grid.getWidth() - 1));
    }
    return {row, column};
}

// A cell counts as taken by the picture it holds, by a picture on its way into it from above, or
// by a block timer that is still running. The coordinates are not checked here, so callers test
// the bounds first.
bool MatchTrix::isFree(int row, int column) const
{
    const GridElement& cell = m_grid.at(column, row);
    return cell.getPicture() == nullptr && cell.getArriving() == nullptr && !(cell.getBlockedFor() > 0.0f);
}

// Whether something placed in this cell would stay there. The bottom row is tested first, which
// keeps isFree from being asked about a row below the grid.
bool MatchTrix::rests(int row, int column) const
{
    return row == m_grid.getHeight() - 1 || !isFree(row + 1, column);
}

// The order is up, right, down, left, and it matters: landElement collects its matches in this
// order, and the first one is the match that the landed picture itself moves into.
std::vector<std::pair<int, int>> MatchTrix::neighbours(int row, int column) const
{
    std::vector<Cell> cells;
    const Cell around[] = {{row - 1, column}, {row, column + 1}, {row + 1, column}, {row, column - 1}};
    for (const Cell& cell : around)
        if (m_grid.contains(cell.second, cell.first))
            cells.push_back(cell);
    return cells;
}

// Counts free cells from the top down to the first taken one. A hole under an overhang is not
// counted: with a picture in row 4 the depth is 4, even if row 5 is empty.
std::vector<int> MatchTrix::columnDepths() const
{
    std::vector<int> depths;
    for (int column = 0; column < m_grid.getWidth(); ++column) {
        int depth = 0;
        while (depth < m_grid.getHeight() && isFree(depth, column))
            ++depth;
        depths.push_back(depth);
    }
    return depths;
}

// Spreads breadth first from the start cells through cells without a picture and collects the
// pictures it meets, nearest first. A picture stops the spread, so what lies enclosed behind
// others is not found. The start cells themselves are not reported.
std::vector<std::pair<int, int>> MatchTrix::exposedCells(const std::vector<std::pair<int, int>>& start,
                                                         int radius) const
{
    std::vector<Cell> exposed;
    std::set<Cell> visited(start.begin(), start.end());
    std::vector<Cell> frontier = start;
    const Cell origin = start.empty() ? Cell{0, 0} : start.front();
    while (!frontier.empty()) {
        std::vector<Cell> next;
        for (const Cell& cell : frontier)
            for (const Cell& n : neighbours(cell.first, cell.second)) {
                // The radius is a square around the first start cell, not a path length: with
                // radius 2, a cell two rows and two columns away still counts. A negative radius
                // sets no limit.
                if (radius >= 0 &&
                    (std::abs(n.first - origin.first) > radius || std::abs(n.second - origin.second) > radius))
                    continue;
                // Marking a cell before looking at it keeps a picture that borders several empty
                // cells from being listed more than once.
                if (!visited.insert(n).second)
                    continue;
                if (m_grid.at(n.second, n.first).getPicture() == nullptr)
                    next.push_back(n);
                else
                    exposed.push_back(n);
            }
        frontier = std::move(next);
    }
    return exposed;
}

// Adds at most one name per call, which keeps the length steady because spawn takes one name and
// then calls this once. A queue that must grow by several names needs as many calls.
void MatchTrix::fillQueue()
{
    if (static_cast<int>(m_queue.size()) >= m_queueLength)
        return;
    std::vector<std::string> taken;
    if (m_falling && m_falling->getElement() != nullptr)
        taken.push_back(m_falling->getElement()->getName());
    taken.insert(taken.end(), m_queue.begin(), m_queue.end());
    std::vector<std::string> candidates;
    for (const std::string& name : m_usable) {
        if (kidsSafe()) {
            const MatchTrixElement* entry = findElement(name);
            if (entry == nullptr || entry->isAdult())
                continue;
        }
        candidates.push_back(name);
    }
    // Names already queued, and the falling one if there is one, are taken out of the draw, so the
    // next name differs from them as long as other candidates remain.
    for (const std::string& name : taken)
        if (auto it = std::find(candidates.begin(), candidates.end(), name); it != candidates.end())
            candidates.erase(it);
    const std::string next = chooseNext(candidates);
    if (next.empty())
        return;
    m_queue.push_back(next);
    // Slots are numbered from the newest name: with three queued, the front goes to slot 2 and the
    // name just added to slot 0. Each addition shifts the numbering, so the whole queue is posted
    // again.
    const int size = static_cast<int>(m_queue.size());
    for (int p = 0; p < size; ++p)
        postSlot(size - 1 - p, m_queue[static_cast<std::size_t>(p)]);
}

// Picks a name by how many elements the player can reach on the field would react with it: many at
// low difficulty, few at high. With no candidates it draws from the whole element table, and the
// result is empty only if that table is empty too.
std::string MatchTrix::chooseNext(std::vector<std::string> candidates)
{
    if (candidates.empty()) {
        if (m_elements.empty()) {
            ofLog(OF_WARNING, "Falling game: the element table is empty; nothing falls.");
            return {};
        }
        auto it = m_elements.begin();
        std::advance(it, Random::below(static_cast<std::uint32_t>(m_elements.size())));
        return it->first;
    }
    std::vector<Cell> start;
    for (int column = 0; column < m_grid.getWidth(); ++column)
        if (m_grid.getHeight() > 0 && isFree(0, column))
            start.emplace_back(0, column);
    std::vector<std::string> surface;
    // An exposed element counts only if a falling one could come to rest beside it. Names are
    // gathered once each, so three equal tiles on the surface count as one possible partner.
    for (const Cell& cell : exposedCells(start)) {
        bool freeResting = false;
        for (const Cell& n : neighbours(cell.first, cell.second))
            freeResting = freeResting || (isFree(n.first, n.second) && rests(n.first, n.second));
        if (!freeResting)
            continue;
        const MatchTrixElement* element = m_grid.at(cell.second, cell.first).getPicture()->getElement();
        if (element == nullptr)
            continue;
        const std::string& name = element->getName();
        if (kidsSafe()) {
            const MatchTrixElement* entry = findElement(name);
            if (entry == nullptr || entry->isAdult())
                continue;
        }
        if (std::find(surface.begin(), surface.end(), name) == surface.end())
            surface.push_back(name);
    }
    // The map is sorted by partner count, so the first group holds the least helpful candidates
    // and the last the most helpful ones.
    std::map<int, std::vector<std::string>> groups;
    for (const std::string& candidate : candidates) {
        int partners = 0;
        for (const std::string& name : surface)
            partners += findReactionPair(m_reactions, candidate, name) != nullptr ? 1 : 0;
        groups[partners].push_back(candidate);
    }
    if (groups.empty())
        return candidates[Random::below(static_cast<std::uint32_t>(candidates.size()))];
    const int n = static_cast<int>(groups.size());
    // The random part moves the choice by up to a third of the range. With four groups, difficulty
    // 0.3 and u = 0, x is 0.7 * 3 = 2.1 and group 2 is taken. At difficulty 0 with u near 1, x is
    // about 3.99 and rounds to 4, which the min below brings back to group 3. A negative x leaves
    // group 0.
    const float u = matchTrixUnitRandom() * 2.0f - 1.0f;
    const float x = (1.0f - m_difficulty + 0.33f * u) * static_cast<float>(n - 1);
    int k = 0;
    if (x > 0.0f) {
        const float whole = std::trunc(x);
        k = static_cast<int>(whole) + (x - whole >= 0.5f ? 1 : 0);
    }
    k = std::min(k, n - 1);
    auto group = groups.begin();
    std::advance(group, k);
    std::vector<std::string>& members = group->second;
    // Sorted so that a given random draw leads to the same name, whatever order m_usable has grown
    // in.
    std::sort(members.begin(), members.end());
    return members[Random::below(static_cast<std::uint32_t>(members.size()))];
}

int MatchTrix::chooseSpawnColumn()
{
    return chooseMatchTrixSpawnColumn(columnDepths(), m_grid.getHeight());
}

// Only a negative spacing shrinks the tile; with a 64 cell and a spacing of 4 it stays 64. A
// picture without a widget is left as it is.
void MatchTrix::fitToCell(RenderedTetrisElement* picture) const
{
    // Our element pictures are framed to their edges: drawn at the cell size (64) on the 52
    // pitch, each tile's frame would cover its neighbours' by 12. A tile fills its pitch.
    const int width = std::max(1, std::min(m_cellWidth, m_cellWidth + m_spacingX));
    const int height = std::max(1, std::min(m_cellHeight, m_cellHeight + m_spacingY));
    if (ElementWidget* widget = picture->getWidget())
        widget->setRect(ofRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

// A name not in the table gets an entry with just the name set and `opened` false. The picture is
// handed the address of the table entry, so entries have to stay in the table while pictures use
// them.
std::unique_ptr<RenderedTetrisElement> MatchTrix::makePicture(const std::string& name)
{
    auto [entry, made] = m_elements.try_emplace(name);
    if (made)
        entry->second.setName(name);
    auto picture = std::make_unique<RenderedTetrisElement>(&entry->second);
    fitToCell(picture.get());
    return picture;
}

// Brings the front of the queue into play. It does nothing while an element is still falling, so
// m_falling must have been moved into the grid before the next spawn.
void MatchTrix::spawn()
{
    if (m_falling || m_grid.getWidth() == 0 || m_grid.getHeight() == 0)
        return;
    m_fallingPartners.clear();
    const int column = chooseSpawnColumn();
    // Only a picture in the top cell ends the game. The column chooser returns a blocked column
    // when every column is blocked, and that is how this case is reached.
    if (m_grid.at(column, 0).getPicture() != nullptr) {
        m_state = kGameOverAnimation;
        playGameOverFall();
        return;
    }
    if (m_queue.empty())
        return;
    const std::string name = m_queue.front();
    m_queue.erase(m_queue.begin());
    auto picture = makePicture(name);
    fillQueue();
    picture->setPosition(cellCentre(0, column));
    picture->setScale(1.0f);
    picture->setRotation(0.0f);
    picture->addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 0.6f, false, 0.2f, 1.0f, 0, 2));
    picture->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.6f, false, 0.0f, 255.0f));
    // Keeps the names that react with the new element; in kids-safe play, adult partners and those
    // without a table entry are taken out again.
    reactionPartners(name, m_reactions, m_fallingPartners);
    if (kidsSafe())
        std::erase_if(m_fallingPartners, [this](const std::string& partner) {
            const MatchTrixElement* entry = findElement(partner);
            return entry == nullptr || entry->isAdult();
        });
    setFalling(std::move(picture));
}

// Starts a fresh row step for the picture, which must not be null, and builds its aim. m_falling
// is assigned first because the aim copies its element, position, rotation and scale from it, and
// updateAim returns early without both.
void MatchTrix::setFalling(std::unique_ptr<RenderedTetrisElement> picture)
{
    m_substep = 0;
    m_stepDuration = matchTrixStepDuration(m_difficulty, m_stepDurationEasy, m_stepDurationHard);
    m_stepTime = 0.0f;
    m_falling = std::move(picture);
    m_aim = std::make_unique<RenderedTetrisElementAim>(m_falling->getElement());
    fitToCell(m_aim.get());
    m_aim->setPosition(m_falling->getPosition());
    m_aim->setOffset(m_falling->getOffset());
    m_aim->setRotation(m_falling->getRotation());
    m_aim->setScaleX(m_falling->getScale().x);
    m_aim->setScaleY(m_falling->getScale().y);
    updateAim();
}

// Advances the falling element by one frame; m_falling must be set. A row step is split into
// m_fallSubsteps equal parts, and the element moves only when a further part has passed. At the
// end of a step the duration is read anew, so a change of difficulty takes effect from the next
// row.
void MatchTrix::stepFalling(float dt)
{
    m_falling->update(dt);
    if (m_aim)
        m_aim->update(dt);
    const ofPoint position = m_falling->getPosition();
    const auto [r0, c0] = cellAt(position.x, position.y, true);
    m_stepTime += dt;
    const float part = m_stepDuration / static_cast<float>(m_fallSubsteps);
    // With a duration of 1 s and four substeps a part lasts 0.25 s, so at 0.6 s k is 2. If
    // m_substep is still 1, d is 1 and the element drops 52 / 4 = 13 on a 52 pitch.
    const int k = part > 0.0f ? std::min(m_fallSubsteps, static_cast<int>(m_stepTime / part)) : m_fallSubsteps;
    if (m_stepTime >= m_stepDuration) {
        m_stepTime = 0.0f;
        m_stepDuration = matchTrixStepDuration(m_difficulty, m_stepDurationEasy, m_stepDurationHard);
    }
    const int d = k - m_substep;
    if (d == 0)
        return;
    const int move = (m_cellHeight + m_spacingY) / m_fallSubsteps * d;
    m_substep = k >= m_fallSubsteps ? 0 : k;
    const ofPoint target(position.x, position.y + static_cast<float>(move));
    const auto [r1, c1] = cellAt(target.x, target.y, true);
    const int bottom = m_grid.getHeight() - 1;
    int landingRow = -1;
    int landingColumn = c0;
    // The present cell is tested before the one the move would reach, so a move that crosses into
    // a new row cannot pass a support directly below. The bottom test comes first in each
    // condition and prevents a read past the last row.
    if (r0 == bottom || m_grid.at(c0, r0 + 1).getPicture() != nullptr) {
        landingRow = r0;
    } else if (r1 == bottom || m_grid.at(c1, r1 + 1).getPicture() != nullptr) {
        landingRow = r1;
        landingColumn = c1;
    }
    // A supported element keeps sinking until the move reaches the centre of its landing cell, so
    // it does not stop short at the cell's upper edge.
    if (landingRow < 0 || cellCentre(landingRow, landingColumn).y > target.y) {
        m_falling->setPosition(target);
        updateAim();
        return;
    }
    // Landing.
    if (m_aim)
        addToFlyAway(std::move(m_aim));
    m_falling->setPosition(ofPoint(position.x, cellCentre(landingRow, landingColumn).y));
    // Ends the spawn effects, which last 0.6 s, before the landing effect is added; an element
    // dropped quickly could otherwise still be growing and fading in. The position is read
    // afterwards for the same reason.
    m_falling->finishEffectors();
    const ofPoint at = m_falling->getPosition();
    RenderedTetrisElement* below =
        landingRow + 1 <= bottom ? m_grid.at(landingColumn, landingRow + 1).getPicture() : nullptr;
    // The tile below joins in the wobble only if it has no effects running; one in the middle of
    // an animation is left undisturbed.
    if (below == nullptr || !below->effectorsFinished()) {
        m_falling->addEffector(std::make_unique<graphic::JellyEffector>(0.0f, 0.4f, false, at, 1, 10, 3, 2));
    } else {
        m_falling->addEffector(std::make_unique<graphic::JellyEffector>(0.0f, 0.4f, false, at, 0, 10, 3, 2));
        below->finishEffectors();
        below->addEffector(
            std::make_unique<graphic::JellyEffector>(0.0f, 0.4f, false, below->getPosition(), 1, 10, 3, 2));
    }
    // This also empties m_falling, without which spawn would return at once. landElement looks the
    // picture up in the grid, so the cell must be filled before that call.
    m_grid.at(landingColumn, landingRow).setPicture(std::move(m_falling));
    m_dragging = false;
    landElement(landingRow, landingColumn);
    // Read after landElement, whose reactions can open elements and so reach the threshold. When
    // the threshold is reached no new element is spawned here, except in survival, where the last
    // level is already completed.
    const MatchTrixLevel* level = currentLevel();
    if (level == nullptr || m_foundCount < level->threshold || (level == &m_levels.back() && level->completed))
        spawn();
    playSound("element_click");
}

// Steers the falling element towards a point, first sideways and then down; a point above it does
// not raise it. Returns true if neither its column nor its row changed, false if it moved.
bool MatchTrix::moveFalling(const ofPoint& point)
{
    const ofPoint position = m_falling->getPosition();
    const auto [r0, c0] = cellAt(position.x, position.y, true);
    const auto [r1, c1] = cellAt(point.x, point.y, true);
    int c = c0;
    if (c1 != c0) {
        const int step = c1 > c0 ? 1 : -1;
        // Goes cell by cell, so a taken cell cannot be jumped over: from column 2 towards column 5
        // with column 4 taken, the element stops in column 3.
        while (c != c1 && isFree(r0, c + step))
            c += step;
        m_falling->setPosition(ofPoint(cellCentre(r0, c).x, position.y));
    }
    int b = r0;
    if (r0 < r1) {
        while (b < r1 && isFree(b + 1, c))
            ++b;
        m_falling->setPosition(ofPoint(m_falling->getPosition().x, cellCentre(b, c).y));
    }
    // With no free cell below, the rest of the row step is used up, so the next stepFalling acts
    // at once and the player does not wait for the timer.
    if (b + 1 >= m_grid.getHeight() || !isFree(b + 1, c))
        m_stepTime = m_stepDuration;
    if (c == c0 && b == r0)
        return true;
    updateAim();
    return false;
}

// Exchanges the elements and keeps the pictures, so the falling one holds its position and step
// time. Nothing happens without a falling element or a queued name.
void MatchTrix::swapWithNext()
{
    if (!m_falling || m_queue.empty())
        return;
    const MatchTrixElement* next = findElement(m_queue.front());
    // The name has to be copied before setPictureElement replaces the element it is read from.
    const std::string falling = m_falling->getElement() != nullptr ? m_falling->getElement()->getName() : "";
    setPictureElement(m_falling.get(), next);
    if (m_aim)
        setPictureElement(m_aim.get(), next);
    // Slot 2 is the front of a queue of three in fillQueue's numbering.
    postSlot(2, falling);
    m_queue.front() = falling;
}

// The fit follows the element change so that it applies to the widget the picture has afterwards.
void MatchTrix::setPictureElement(RenderedTetrisElement* picture, const MatchTrixElement* entry)
{
    if (picture == nullptr)
        return;
    picture->setElement(entry);
    fitToCell(picture);
}

// Places the aim in the cell where the falling element would come to rest if it dropped straight
// down from here.
void MatchTrix::updateAim()
{
    if (!m_falling || !m_aim)
        return;
    const ofPoint position = m_falling->getPosition();
    const auto [r, c] = cellAt(position.x, position.y, true);
    int row = r;
    while (row + 1 < m_grid.getHeight() && isFree(row + 1, c) && isFree(row, c))
        ++row;
    m_aim->setPosition(cellCentre(row, c));
    // Hidden when the landing place is too close, as the aim would overlap the element. With a 64
    // cell on a 52 pitch, one row below is 52 away and hidden, two rows are 104 away and shown.
    m_aim->setShown(m_aim->getPosition().y >= position.y + static_cast<float>(m_cellHeight));
}

// Lets a picture sink by one row if the cell below is free. Returns false only when it starts the
// movement; true means nothing was started, be it for an empty cell, a busy or already settling
// picture, or one that has support.
bool MatchTrix::startSettling(int row, int column)
{
    RenderedTetrisElement* picture = m_grid.at(column, row).getPicture();
    if (picture == nullptr || picture->hasFlag(RenderedTetrisElement::kSettling) || picture->getBusyFor() > 0.0f ||
        row + 1 >= m_grid.getHeight() || !isFree(row + 1, column))
        return true;
    picture->setFlag(RenderedTetrisElement::kSettling, true);
    // A fresh reaction result keeps its effects, since its merge animation may still be running.
    if (!picture->hasFlag(RenderedTetrisElement::kFresh))
        picture->finishEffectors();
    // Reserves the cell below, which isFree then reports as taken. The picture stays owned by its
    // old cell until settle hands it over, so both cells are closed to others during the move.
    m_grid.at(column, row + 1).setArriving(picture);
    return false;
}

// Runs once per frame in two passes: the first counts down the blocks and starts new movements,
// the second updates the pictures, moves the settling ones and evaluates fresh results.
void MatchTrix::settle(float dt)
{
    const int height = m_grid.getHeight();
    const int width = m_grid.getWidth();
    // Goes bottom up so that the block of a cell has been counted down before the picture above
    // asks whether that cell is free.
    for (int row = height - 1; row >= 0; --row)
        for (int column = 0; column < width; ++column) {
            GridElement& cell = m_grid.at(column, row);
            if (cell.getBlockedFor() > 0.0f)
                cell.setBlockedFor(std::max(0.0f, cell.getBlockedFor() - dt));
            startSettling(row, column);
        }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            RenderedTetrisElement* picture = m_grid.at(column, row).getPicture();
            if (picture == nullptr)
                continue;
            picture->update(dt);
            const bool settling = picture->hasFlag(RenderedTetrisElement::kSettling);
            // A resting picture whose effects are over is put back on its cell's centre, which
            // removes any offset an effect has left.
            if (picture->effectorsFinished() && !settling) {
                const ofPoint centre = cellCentre(row, column);
                if (picture->getPosition().x != centre.x || picture->getPosition().y != centre.y)
                    picture->setPosition(centre);
            }
            if (settling) {
                ofPoint position = picture->getPosition();
                position.y += m_settleSpeed * dt;
                picture->setPosition(position);
                const auto [tr, tc] = cellAt(position.x, position.y, true);
                GridElement& target = m_grid.at(tc, tr);
                // The handover waits until the position lies in the cell reserved for this very
                // picture. Before that, cellAt still gives the old cell, which holds the picture
                // itself.
                if (target.getPicture() != nullptr || target.getArriving() != picture)
                    continue;
                picture->setPosition(cellCentre(tr, tc));
                // The reservation and the flag are cleared before startSettling is called again,
                // since it refuses a picture that is still marked as settling.
                target.setArriving(nullptr);
                picture->setFlag(RenderedTetrisElement::kSettling, false);
                target.setPicture(m_grid.at(column, row).takePicture());
                // A picture that can sink further goes on without being evaluated, so one that
                // falls three rows reacts only where it comes to rest.
                if (startSettling(tr, tc))
                    landElement(tr, tc);
                continue;
            }
            // markFresh sets this timer to zero. The call stands last in the loop body because it
            // may take the picture out of its cell.
            if (picture->hasFlag(RenderedTetrisElement::kFresh) && picture->getTimers()["replaced"] > 1.5f)
                evaluateFresh(row, column);
        }
}
