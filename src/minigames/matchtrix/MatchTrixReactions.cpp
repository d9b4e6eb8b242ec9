// The falling game's reactions: a landing's evaluation, row blasts, chains, fresh results,
// merge counts, score popups and the discovery bookkeeping.
#include "minigames/matchtrix/MatchTrix.h"

#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/MoveEffector.h"
#include "minigames/graphic/RotateEffector.h"
#include "minigames/graphic/ScaleEffector.h"
#include "minigames/graphic/ShakeEffector.h"
#include "minigames/graphic/StupidText.h"
#include "minigames/graphic/modifiers/SinExpand.h"
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "minigames/matchtrix/ReactionLookups.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "render/font/FontManager.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <set>

namespace {

using Cell = std::pair<int, int>;

// Keys 0 to 3 are set on grid cells during a landing: the name of the element that will replace
// the picture, and how the cell was reached. The merge count is set on pictures instead, so it
// travels with them.
constexpr int kResultKey = 0;
constexpr int kDirectKey = 1;
constexpr int kDrawnInKey = 3;
constexpr int kMergeCountKey = 100;
constexpr float kFreshDelay = 1.5f;

bool contains(const std::vector<Cell>& cells, const Cell& cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// A picture without the property stands for one element, and so does null. The const_cast is there
// because getProperty is not a const method.
int mergeCount(const RenderedTetrisElement* picture)
{
    if (picture == nullptr || !picture->hasProperty(kMergeCountKey))
        return 1;
    const std::string& text = const_cast<RenderedTetrisElement*>(picture)->getProperty(kMergeCountKey);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

// Tells whether the picture here may take part in a reaction. It must not be busy or settling, nor
// stand on a picture that is settling, since it would soon lose its support. True also means the
// cell holds a picture, which landElement relies on when it reads the neighbours without a null
// test.
bool MatchTrix::isSteady(int row, int column) const
{
    const RenderedTetrisElement* picture = m_grid.at(column, row).getPicture();
    if (picture == nullptr || picture->getBusyFor() > 0.0f || picture->hasFlag(RenderedTetrisElement::kSettling))
        return false;
    const RenderedTetrisElement* below =
        row + 1 < m_grid.getHeight() ? m_grid.at(column, row + 1).getPicture() : nullptr;
    return below == nullptr || !below->hasFlag(RenderedTetrisElement::kSettling);
}

// Evaluates a picture that has come to rest, either after a fall or as a fresh result. Matching
// neighbours are found and marked first, equal neighbours are then drawn in, and only after that
// are pictures replaced. Returns 1 after a blast and 2 if further cells were drawn in. 0 means no
// match, or direct matches alone, so a caller cannot tell from 0 that the picture is still in its
// cell.
int MatchTrix::landElement(int row, int column)
{
    GridElement& cell = m_grid.at(column, row);
    RenderedTetrisElement* landed = cell.getPicture();
    if (landed == nullptr || landed->getBusyFor() > 0.0f || landed->hasFlag(RenderedTetrisElement::kSettling) ||
        landed->getElement() == nullptr)
        return 0;
    if (row + 1 < m_grid.getHeight()) {
        const RenderedTetrisElement* below = m_grid.at(column, row + 1).getPicture();
        if (below != nullptr && below->hasFlag(RenderedTetrisElement::kSettling))
            return 0;
    }
    // Removes marks left on the cell by an earlier landing, so that they are not taken for marks
    // of this one.
    cell.clearProperties();
    const std::string landedName = landed->getElement()->getName();
    std::vector<Cell> candidates;
    std::vector<Cell> matched;
    std::vector<std::string> results;
    for (const Cell& n : neighbours(row, column)) {
        if (!isSteady(n.first, n.second))
            continue;
        candidates.push_back(n);
        const RenderedTetrisElement* other = m_grid.at(n.second, n.first).getPicture();
        const MatchTrixReaction* reaction =
            other->getElement() != nullptr ? findReactionPair(m_reactions, landedName, other->getElement()->getName())
                                           : nullptr;
        if (reaction == nullptr || (kidsSafe() && !isReactionAllowed(*reaction)))
            continue;
        // Each matching neighbour has its reaction carried out, even if a blast then clears the
        // tiles. Of the up to three results, only the first becomes a tile; the others are just
        // opened.
        performReaction(*reaction);
        matched.push_back(n);
        GridElement& target = m_grid.at(n.second, n.first);
        target.clearProperties();
        target.setProperty(kDirectKey, "");
        target.setProperty(kResultKey, reaction->result1);
        results.push_back(reaction->result1);
    }
    if (matched.empty())
        return 0;
    // Keeps the neighbours that truly reacted apart from `matched`, which grows below by the cells
    // that are drawn in.
    const std::vector<Cell> direct = matched;
    landed->setFlag(RenderedTetrisElement::kFresh, false);
    if (direct.size() == 2)
        m_score.add(1);
    else if (direct.size() == 1)
        m_score.add(0);
    // A blast needs at least two matches and no steady neighbour left over. With three steady
    // neighbours of which two react, the tiles merge normally instead. After a blast there are no
    // pictures left to merge, hence the early return.
    if (direct.size() >= 2 && direct.size() == candidates.size()) {
        const bool blasted = blast({row, column}, direct);
        m_score.add(2);
        showScorePopup(direct);
        if (blasted)
            return 1;
    }
    // Making the target element earns 300 points and a new target is picked.
    if (!m_target.getTarget().empty() &&
        std::find(results.begin(), results.end(), m_target.getTarget()) != results.end()) {
        m_target.pick(listOpenedElements(), m_reactions, kidsSafe());
        m_score.addPoints(300);
    }
    std::vector<Cell> drawnIn;
    if (direct.size() < candidates.size()) {
        // A neighbour that did not react but is the same element as the landed one is changed too,
        // into the first match's result. If A lands beside B and another A, and A with B gives C,
        // both neighbours become C.
        const std::string firstResult = m_grid.at(direct.front().second, direct.front().first).getProperty(kResultKey);
        for (const Cell& c : candidates) {
            if (contains(direct, c))
                continue;
            const RenderedTetrisElement* other = m_grid.at(c.second, c.first).getPicture();
            if (other->getElement() == nullptr || other->getElement()->getName() != landedName)
                continue;
            GridElement& target = m_grid.at(c.second, c.first);
            target.clearProperties();
            target.setProperty(kResultKey, firstResult);
            target.setProperty(kDrawnInKey, "");
            matched.push_back(c);
            drawnIn.push_back(c);
        }
    }
    std::vector<Cell> visited = matched;
    visited.push_back({row, column});
    std::vector<Cell> wave = matched;
    // Spreads from the marked cells through adjoining tiles of the same element. In a row B B B
    // with A landing at its end, all three turn into the result. The comparison needs the old
    // pictures, which is why nothing has been replaced yet.
    while (!wave.empty()) {
        std::vector<Cell> next;
        for (const Cell& m : wave) {
            const RenderedTetrisElement* mine = m_grid.at(m.second, m.first).getPicture();
            for (const Cell& n : neighbours(m.first, m.second)) {
                if (!isSteady(n.first, n.second) || contains(visited, n))
                    continue;
                const RenderedTetrisElement* other = m_grid.at(n.second, n.first).getPicture();
                if (mine == nullptr || mine->getElement() == nullptr || other->getElement() == nullptr ||
                    other->getElement()->getName() != mine->getElement()->getName())
                    continue;
                GridElement& source = m_grid.at(m.second, m.first);
                // The result is passed on from the cell the wave came from, so groups that started
                // at different matches keep their own results.
                if (source.hasProperty(kResultKey)) {
                    const std::string result = source.getProperty(kResultKey);
                    GridElement& target = m_grid.at(n.second, n.first);
                    target.clearProperties();
                    target.setProperty(kResultKey, result);
                }
                // Marked at once, so that a tile bordering two cells of the wave is not drawn in
                // twice.
                visited.push_back(n);
                drawnIn.push_back(n);
                next.push_back(n);
            }
        }
        wave = std::move(next);
    }
    std::unique_ptr<RenderedTetrisElement> landedPicture;
    for (std::size_t k = 0; k < direct.size(); ++k) {
        const Cell& m = direct[k];
        GridElement& target = m_grid.at(m.second, m.first);
        auto made = makePicture(target.getProperty(kResultKey));
        RenderedTetrisElement* result = made.get();
        markFresh(result);
        std::unique_ptr<RenderedTetrisElement> other = target.takePicture();
        RenderedTetrisElement* consumed = other.get();
        target.setPicture(std::move(made));
        // The direction from the landed cell to the match: 4 is up, 3 down, 2 right and 1 left.
        // The drawn-in cells further below use the value left by the last match.
        m_mergeDirection = m.first < row ? 4 : m.first > row ? 3 : m.second > column ? 2 : 1;
        // There is only one landed picture, and it moves into the first match. The other matches
        // get a transparent copy of it for their animation.
        if (k == 0) {
            landedPicture = cell.takePicture();
            animateFirstMerge(landedPicture.get(), consumed, result);
            // While it is busy, the result neither settles nor reacts. The landing cell is blocked
            // for the same 1.2 s, so nothing sinks into it during the merge; the max keeps a
            // longer block from being shortened.
            result->setBusyFor(result->getBusyFor() + 1.2f);
            cell.setBlockedFor(std::max(cell.getBlockedFor(), 1.2f));
        } else {
            result->setAlpha(0);
            result->setPosition(cellCentre(m.first, m.second));
            auto copy = makePicture(landedName);
            copy->setAlpha(0);
            copy->setPosition(cellCentre(m.first, m.second));
            animateMerge(copy.get(), consumed, result, m_mergeDirection, 1.0f);
            addToFlyAway(std::move(copy));
        }
        // Both calls read the consumed picture through a raw pointer, so they come before its
        // ownership is passed on.
        mergeCounts(result, consumed);
        scoreMerged(consumed);
        addToFlyAway(std::move(other));
    }
    if (landedPicture)
        addToFlyAway(std::move(landedPicture));
    std::vector<Cell> popup = direct;
    popup.insert(popup.end(), drawnIn.begin(), drawnIn.end());
    showScorePopup(popup);
    for (const Cell& q : drawnIn) {
        GridElement& target = m_grid.at(q.second, q.first);
        if (target.getPicture() == nullptr || !target.hasProperty(kResultKey) || target.hasProperty(kDirectKey))
            continue;
        std::unique_ptr<RenderedTetrisElement> other = target.takePicture();
        // Ends the effects the old tile still has before the merge animation is added to it.
        other->finishEffectors();
        RenderedTetrisElement* consumed = other.get();
        auto made = makePicture(target.getProperty(kResultKey));
        made->setPosition(cellCentre(q.first, q.second));
        made->setAlpha(0);
        markFresh(made.get());
        RenderedTetrisElement* result = made.get();
        target.setPicture(std::move(made));
        auto copy = makePicture(landedName);
        copy->setPosition(cellCentre(q.first, q.second));
        copy->setAlpha(0);
        animateMerge(copy.get(), consumed, result, m_mergeDirection, 1.0f);
        addToFlyAway(std::move(copy));
        // Runs from 1 s until 1 s plus m_freshTimerLength and serves as a delay: until it is over,
        // the result does not count as finished with its effects, which evaluateFresh waits for.
        result->addEffector(std::make_unique<graphic::Effector>(1.0f, 1.0f + m_freshTimerLength, false));
        mergeCounts(result, consumed);
        scoreMerged(consumed);
        addToFlyAway(std::move(other));
    }
    return drawnIn.empty() ? 0 : 2;
}

// The answer is no as soon as one result is adult or has no table entry, even if it is not the one
// that becomes a tile.
bool MatchTrix::isReactionAllowed(const MatchTrixReaction& reaction)
{
    for (const std::string* name : reaction.results()) {
        if (name->empty())
            continue;
        const MatchTrixElement* entry = findElement(*name);
        if (entry == nullptr || entry->isAdult())
            return false;
    }
    return true;
}

// Reports the reaction to the game, if there is one, and opens its results for the falling game.
void MatchTrix::performReaction(const MatchTrixReaction& reaction)
{
    std::vector<std::string> names;
    for (const std::string* name : reaction.results())
        if (!name->empty())
            names.push_back(*name);
    if (m_game != nullptr)
        m_game->tryReaction(ReactionSource(reaction.source1, reaction.source2));
    openResults(&reaction, names);
    const MatchTrixElement* voidEntry = findElement("Void");
    // From a found count of 100 on, "Void" is opened as well. No sources are passed, so none can
    // be dropped from the usable names on its account.
    if ((voidEntry == nullptr || !voidEntry->opened) && m_foundCount > 99)
        openResults(nullptr, {"Void"});
}

// Opens the names and keeps m_usable, the pool fillQueue draws from, in step with them. A result
// joins the pool only if it can react with something.
void MatchTrix::openResults(const MatchTrixReaction* sources, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const bool isNew = openElement(name);
        // After a new find, a source whose partners have all been opened leaves the pool. The test
        // comes after openElement because the new element may itself have been the last unopened
        // partner.
        if (sources != nullptr && isNew)
            for (const std::string* source : {&sources->source1, &sources->source2})
                if (!hasUnopenedPartner(*source))
                    std::erase(m_usable, *source);
        std::vector<std::string> partners;
        reactionPartners(name, m_reactions, partners);
        if (!partners.empty() && std::find(m_usable.begin(), m_usable.end(), name) == m_usable.end())
            m_usable.push_back(name);
    }
}

// A partner without a table entry counts as unopened.
bool MatchTrix::hasUnopenedPartner(const std::string& name) const
{
    std::vector<std::string> partners;
    reactionPartners(name, m_reactions, partners);
    return std::any_of(partners.begin(), partners.end(), [this](const std::string& partner) {
        const auto found = m_elements.find(partner);
        return found == m_elements.end() || !found->second.opened;
    });
}

// An empty name gives false, so evaluateFresh does not remove an element for having no name.
bool MatchTrix::hasNoPartners(const std::string& name) const
{
    if (name.empty())
        return false;
    std::vector<std::string> partners;
    reactionPartners(name, m_reactions, partners);
    return partners.empty();
}

// Clears the landed row and each row with a match, sending the tiles off to both sides. The cells
// in `direct` must hold pictures.
bool MatchTrix::blast(std::pair<int, int> landed, const std::vector<std::pair<int, int>>& direct)
{
    std::vector<Cell> rows; // (row, representative column)
    // Each row is entered once, with the column from which its tiles part. If (5, 3) is landed on
    // and (5, 2) and (6, 3) match, the entries are (5, 3) and (6, 3).
    for (const Cell& c : direct)
        if (std::none_of(rows.begin(), rows.end(), [&c](const Cell& r) { return r.first == c.first; }))
            rows.push_back({c.first, c.first == landed.first ? landed.second : c.second});
    if (std::none_of(rows.begin(), rows.end(), [&landed](const Cell& r) { return r.first == landed.first; }))
        rows.push_back(landed);
    std::vector<const RenderedTetrisElement*> directPictures;
    for (const Cell& c : direct) {
        RenderedTetrisElement* picture = m_grid.at(c.second, c.first).getPicture();
        picture->finishEffectors();
        picture->addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 0.7f, false, 1.0f, 1.3f, 0, 2));
        directPictures.push_back(picture);
    }
    if (RenderedTetrisElement* picture = m_grid.at(landed.second, landed.first).getPicture()) {
        picture->finishEffectors();
        picture->addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 0.7f, false, 1.0f, 1.1f, 0, 2));
    }
    const float width = widgetServices().getVirtualWidth();
    for (const Cell& r : rows)
        for (int i = 0; i < m_grid.getWidth(); ++i) {
            GridElement& cell = m_grid.at(i, r.first);
            RenderedTetrisElement* picture = cell.getPicture();
            if (picture == nullptr)
                continue;
            // The matching pictures are left out because this would end the swelling just added to
            // them.
            if (std::find(directPictures.begin(), directPictures.end(), picture) == directPictures.end())
                picture->finishEffectors();
            const bool left = i < r.second;
            // Drawn into variables because C++ leaves the evaluation order of arguments open; two
            // draws inside one call could take the seeded numbers in either order.
            const float u1 = matchTrixUnitRandom();
            const float u2 = matchTrixUnitRandom();
            const ofPoint from = picture->getPosition();
            // The whole virtual width plus one cell is far enough to leave the view from any
            // column. The flight starts between 0.7 and 0.9 s, after the swelling.
            const ofPoint to(left ? -(width + static_cast<float>(m_cellWidth))
                                  : width + static_cast<float>(m_cellWidth),
                             from.y);
            picture->addEffector(
                std::make_unique<graphic::MoveEffector>(0.7f + 0.2f * u1, 0.95f + 0.05f * u2, false, from, to,
                                                        std::make_unique<graphic::modifiers::SinExpand>()));
            picture->addEffector(
                std::make_unique<graphic::ShakeEffector>(0.7f, 1.7f, false, 0.0f, 0.0f, 4.0f, 12.5836f));
            const float u3 = matchTrixUnitRandom();
            picture->addEffector(
                std::make_unique<graphic::RotateEffector>(0.7f + 0.5f * u3, 1.2f, false, 0.0f, left ? 1.58f : -1.58f));
            // The picture leaves the grid at once, while its flight is still to come. The block
            // keeps the emptied cell closed for 1.2 s, so tiles above do not sink through the
            // departing ones.
            cell.setBlockedFor(std::max(cell.getBlockedFor(), 1.2f));
            addToFlyAway(cell.takePicture());
        }
    if (rows.empty())
        return false;
    playSound("match_blast");
    return true;
}

// Starts the wait for a result's own evaluation: settle calls evaluateFresh once this timer has
// passed 1.5 s.
void MatchTrix::markFresh(RenderedTetrisElement* picture)
{
    picture->setFlag(RenderedTetrisElement::kFresh, true);
    picture->getTimers()["replaced"] = 0.0f;
}

// A new result counts as 1, so one made from a plain tile gets 2, and one made from that tile gets
// 3.
void MatchTrix::mergeCounts(RenderedTetrisElement* made, const RenderedTetrisElement* consumed)
{
    made->setProperty(kMergeCountKey, std::to_string(mergeCount(made) + mergeCount(consumed)));
}

// Only a tile that came from a merge itself earns points here, ten for each element in it: a count
// of 3 gives 30. A plain tile has no count and earns nothing.
void MatchTrix::scoreMerged(const RenderedTetrisElement* consumed)
{
    if (consumed == nullptr || !consumed->hasProperty(kMergeCountKey))
        return;
    const int points = std::max(0, mergeCount(consumed)) * 10;
    m_score.addPoints(points);
}

// Shows the points gathered since the last popup and sets them back to zero, so they are not shown
// twice. With none pending there is no popup.
void MatchTrix::showScorePopup(const std::vector<std::pair<int, int>>& cells)
{
    if (cells.empty() || m_score.getPending() < 1)
        return;
    int minRow = cells.front().first, maxRow = minRow, minColumn = cells.front().second, maxColumn = minColumn;
    for (const Cell& c : cells) {
        minRow = std::min(minRow, c.first);
        maxRow = std::max(maxRow, c.first);
        minColumn = std::min(minColumn, c.second);
        maxColumn = std::max(maxColumn, c.second);
    }
    // The middle of the area spanned by the cells, rounded down to a whole cell: rows 4 to 5 and
    // columns 2 to 5 give row 4, column 3.
    const ofPoint centre = cellCentre((minRow + maxRow) / 2, (minColumn + maxColumn) / 2);
    FontManager* fonts = FontManager::instance();
    auto text = std::make_unique<graphic::StupidText>(fonts != nullptr ? fonts->getFont("font") : nullptr,
                                                      "+" + std::to_string(m_score.getPending()));
    m_score.setPending(0);
    text->setPosition(centre);
    text->addEffector(
        std::make_unique<graphic::MoveEffector>(0.0f, 3.0f, false, centre, ofPoint(centre.x, centre.y - 80.0f)));
    text->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.5f, false, 0.0f, 255.0f));
    text->addEffector(std::make_unique<graphic::AlphaEffector>(2.5f, 3.0f, false, 255.0f, 0.0f));
    addToFlyAway(std::move(text));
    postScore(true);
}

// Treats a result as if it had just landed, which is how one reaction sets off the next. If it
// finds no partner, it either becomes an ordinary tile or vanishes.
void MatchTrix::evaluateFresh(int row, int column)
{
    RenderedTetrisElement* picture = m_grid.at(column, row).getPicture();
    // The cell is compared as well because landElement returns 0 when only direct neighbours
    // reacted, although the picture has then left its cell. This test also has to precede the call
    // on `picture`. While effects are running the picture stays fresh, and settle asks again in
    // the next frame.
    if (landElement(row, column) != 0 || picture != m_grid.at(column, row).getPicture() ||
        !picture->effectorsFinished())
        return;
    picture->setFlag(RenderedTetrisElement::kFresh, false);
    // An element that reacts with nothing would block its place for good, so it shrinks and fades
    // out within 0.3 s. The cell stays closed slightly longer, for 0.4 s.
    if (picture->getElement() != nullptr && hasNoPartners(picture->getElement()->getName())) {
        picture->addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 0.3f, false, 1.0f, 0.2f, 0, 2));
        picture->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.3f, false,
                                                                      static_cast<float>(picture->getColor().a), 0.0f));
        GridElement& cell = m_grid.at(column, row);
        cell.setBlockedFor(std::max(cell.getBlockedFor(), 0.4f));
        addToFlyAway(cell.takePicture());
    } else {
        picture->addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.15f, false,
                                                                      static_cast<float>(picture->getColor().a),
                                                                      255.0f));
    }
}

// Takes over pictures and texts that are no longer part of the grid but still have effects to
// play. Null is ignored, so callers can pass on the result of takePicture unchecked.
void MatchTrix::addToFlyAway(std::unique_ptr<graphic::Graphic> node)
{
    if (node)
        m_flyAway.push_back(std::move(node));
}
