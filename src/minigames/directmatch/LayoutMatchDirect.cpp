// The run: start, the frame's update and drawing, touches, the swap, commands, keys, hints
// and the level steps.
#include "minigames/directmatch/LayoutMatchDirect.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "core/time/ZTime.h"
#include "game/Game.h"
#include "game/GameServices.h"
#include "minigames/directmatch/FieldAction.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/ShakeEffector.h"
#include "minigames/directmatch/ShuffleLevelCompleteFieldAction.h"
#include "minigames/directmatch/SuccessfullMatchAction.h"
#include "minigames/directmatch/TileAnimations.h"
#include "minigames/directmatch/UnsuccessfullMatchAction.h"
#include "minigames/graphic/RenderedText.h"
#include "minigames/graphic/WrappedText.h"
#include "progress/ProgressServices.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/WidgetServices.h"

#include <cstdlib>

namespace vo_directmatch {

namespace {

// Factor on the frame's time while the tutorial slows play: a frame of 0.1 s then moves tiles and
// actions on by 0.015 s.
constexpr float kSlowDown = 0.15f;
constexpr float kAutosaveSeconds = 60.0f;
// About 0.196; selectCell passes it with both signs, so the shake's bounds lie evenly around zero.
constexpr float kSwing = graphic::kPi / 16.0f;

// Null when there is no font manager, so the text constructors below have to accept a null font.
ScalingFont* fontNamed(const std::string& name)
{
    FontManager* fonts = FontManager::instance();
    return fonts != nullptr ? fonts->getFont(name) : nullptr;
}

// The box is half-open, so two items that share an edge cannot both be hit. A corner at x 10 with
// width 40 and scale 0.5 takes x from 10 up to, but not including, 30.
bool hudCommandAt(const graphic::Graphic& item, std::int32_t x, std::int32_t y)
{
    const ofPoint& corner = item.getTopLeft();
    const float width = static_cast<float>(item.getWidth()) * item.getScale().x;
    const float height = static_cast<float>(item.getHeight()) * item.getScale().y;
    const auto px = static_cast<float>(x);
    const auto py = static_cast<float>(y);
    return px >= corner.x && py >= corner.y && px < corner.x + width && py < corner.y + height;
}

} // namespace

// Reading m_hintDelay here is valid because the class declares it before m_hintCountdown; swapping
// the two declarations would read it before it is initialized.
LayoutMatchDirect::LayoutMatchDirect() : m_hintCountdown(m_hintDelay)
{
}

LayoutMatchDirect::~LayoutMatchDirect()
{
    // A level-up box still queued or shown must not call back into a dead field.
    ProgressServices::instance().forgetDialogDelegate(this);
    // The grids hold plain pointers and their holders don't delete, so the tiles would leak
    // without this call.
    clearField();
}

// Records the size without touching the grids; start() resizes them, so a change made during a run
// takes effect at the next start.
void LayoutMatchDirect::setGridSize(std::int32_t width, std::int32_t height)
{
    m_gridWidth = width;
    m_gridHeight = height;
}

// The position is worked out once, so the geometry and grid size must be final before start().
// With origin 10 and 6 columns of 50, the text sits at x = 10 + 300 / 2 = 160.
void LayoutMatchDirect::makeNoReactionsText()
{
    m_noReactionsText =
        std::make_unique<graphic::RenderedText>(fontNamed("medium"), Localization::translate("BEJ_NO_REACTIONS"));
    // Over the field's middle: the layout places and scales the field, so the screen's middle
    // can fall beside it or across its edge.
    m_noReactionsText->setPosition(
        ofPoint(static_cast<float>(m_geometry.originX) + static_cast<float>(m_gridWidth * m_geometry.cellWidth) / 2.0f,
                static_cast<float>(m_geometry.originY) +
                    static_cast<float>(m_gridHeight * m_geometry.cellHeight) / 2.0f));
}

void LayoutMatchDirect::createHelpText()
{
    m_helpText = std::make_unique<graphic::WrappedText>(fontNamed("author"), Localization::translate("BEJ_HELP_MSG"));
    m_helpText->setBox(ofPoint(360.0f, 400.0f));
    m_helpText->setMeasure(false);
    m_helpText->setTopLeft(ofPoint(-20.0f, 60.0f));
    m_helpText->setLineHeight(12.0f);
    m_helpText->setScale(1.0f);
    m_helpText->setColor(ofColor(48, 38, 25, 255));
}

Game* LayoutMatchDirect::runGame()
{
    return GameServices::instance().getCurrentGame();
}

// Order matters here: the tables come before the levels and the saved run, because newGame looks
// up reactions and refilling makes tiles from them.
void LayoutMatchDirect::start()
{
    // A restart over a live field releases the earlier run's tiles and steps first.
    clearField();
    Game* game = runGame();
    if (game == nullptr) {
        ofLog(OF_ERROR, "Swap game: no game to play; the field stays empty.");
        // A null game also keeps update() from reaching a game that an earlier run used.
        m_game = nullptr;
        return;
    }
    makeNoReactionsText();
    createHelpText();
    // Both grids need the same size: isCellFree checks the bounds on the settled grid and then
    // reads the falling one at the same cell.
    m_settled.resize(m_gridWidth, m_gridHeight);
    m_falling.resize(m_gridWidth, m_gridHeight);
    m_selectedCell = CellPos{-1, -1};
    readElements(game);
    buildLevels();
    // Without a usable save, the run begins from the basic elements.
    if (!load())
        newGame();
    m_state = kPlaying;
    // Filling comes before the pair check. If new tiles are falling, checkForPairs returns at once
    // and afterLanding repeats the check when they have landed.
    settleAndRefill();
    checkForPairs();
    // These two events give the starting totals, so they ask for no animation.
    postOpenedEvent(false);
    postScoreEvent(false);
    removeGraphicsNamed("lvlComplete");
    ofEnableAlphaBlending();
}

// updateGhosts gets the full frame time and runs even while the field is paused or shows help,
// because the state test comes later, in step().
void LayoutMatchDirect::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_game != nullptr)
        m_game->updateGhosts(dt);
    step(static_cast<float>(dt.toSeconds()));
}

// One frame: overlay upkeep, then landing, queues, hint countdown and at last the animations. A
// fall that ends in this frame's tile update is therefore landed by the next frame's afterLanding.
void LayoutMatchDirect::step(float dt)
{
    // Transient overlay graphics (key 0) go once their effectors have finished.
    std::erase_if(m_overlay.getItems(), [dt](const std::unique_ptr<graphic::Graphic>& item) {
        item->update(dt);
        return item->hasProperty(0) && item->effectorsFinished();
    });
    // The overlay above keeps moving in all states; autosave, hints, tiles and actions stop here
    // unless the field is in play.
    if (m_state != kPlaying || isPaused())
        return;
    // While the startup step is active, its pair pulses again each time the first tile has come to
    // rest on a quiet field.
    if (m_tutorial.activeStep() == "startup") {
        const CellPos first{m_startupHintPair[0], m_startupHintPair[1]};
        const RenderedMatch2Element* tile = settledTile(first);
        if (tile != nullptr && tile->effectorsFinished() && m_matchQueue.empty() && m_shuffleQueue.empty() &&
            !isAnythingFalling())
            hintPair(m_startupHintPair);
    }
    // Counts unscaled time, so the tutorial's slow motion doesn't put off a save.
    m_autosaveCountdown -= dt;
    if (m_autosaveCountdown <= 0.0f) {
        save();
        m_autosaveCountdown = kAutosaveSeconds;
    }
    // Landing runs first because it may queue a reshuffle, which the queue steps below then see in
    // the same frame.
    afterLanding();
    processMatchQueue();
    processShuffleQueue();
    const float scaled = m_tutorial.slowsTime() ? dt * kSlowDown : dt;
    // The hint countdown stands still while tiles fall or actions run, so it measures the player's
    // idle time.
    if (m_matchQueue.empty() && m_shuffleQueue.empty() && !isAnythingFalling()) {
        if (m_hintCountdown <= 0.0f) {
            // showHint raises the countdown through hintPair if it finds a pair. If not, the value
            // stays at zero, drops just below it and the search is repeated in the next idle
            // frame.
            m_hintCountdown = 0.0f;
            showHint();
        }
        m_hintCountdown -= scaled;
    }
    forEachTile([scaled](GridElementHolder& cell) {
        if (cell.tile != nullptr)
            cell.tile->update(scaled);
    });
    // Indexes: an update never queues, but stay safe against a queue that grows.
    for (std::size_t i = 0; i < m_matchQueue.size(); ++i)
        m_matchQueue[i]->update(scaled);
    for (std::size_t i = 0; i < m_shuffleQueue.size(); ++i)
        m_shuffleQueue[i]->update(scaled);
    // The text fades only while a shuffle is queued, which is also the condition for drawing it.
    if (!m_shuffleQueue.empty() && m_noReactionsText)
        m_noReactionsText->update(scaled);
}

// Later items cover earlier ones: tiles, match actions, shuffle actions, the no-reactions text,
// and the overlay on top in all states. In kLog and kLevelUp neither tiles nor help text are
// drawn.
void LayoutMatchDirect::drawContent()
{
    Widget::drawContent();
    if (m_state == kPlaying) {
        forEachTile([](GridElementHolder& cell) {
            if (cell.tile != nullptr)
                cell.tile->draw();
        });
        for (const auto& action : m_matchQueue)
            action->draw();
        for (const auto& action : m_shuffleQueue)
            action->draw();
        if (!m_shuffleQueue.empty() && m_noReactionsText)
            m_noReactionsText->draw();
    } else if (m_state == kHelp && m_helpText) {
        m_helpText->draw();
    }
    for (const auto& item : m_overlay.getItems())
        item->draw();
}

void LayoutMatchDirect::afterLanding()
{
    // landFallingTiles has to stand first, since it does the landing as well as reporting it. The
    // rest runs in the frame where the last falling tile comes down.
    if (!landFallingTiles() || isAnythingFalling())
        return;
    settleAndRefill();
    checkForPairs();
    // The refill above may have started new falls and the pair check may have queued a reshuffle,
    // so quiet is tested again before the tutorial picks a pair.
    if (!m_tutorial.stepRecord("startup").shown && !isAnythingFalling() && m_matchQueue.empty() &&
        m_shuffleQueue.empty()) {
        const std::vector<CellPair> pairs = possiblePairs();
        if (!pairs.empty()) {
            // The pair is stored so that step() can repeat the same hint.
            m_startupHintPair = pairs[Random::next() % pairs.size()];
            m_tutorial.requestStep("startup");
            hintPair(m_startupHintPair);
        }
    }
    // The last level has no successor and isn't completed: with 5 levels, index 4 returns here.
    if (m_levels.empty() || m_levelIndex >= static_cast<std::int32_t>(m_levels.size()) - 1)
        return;
    if (isAnythingFalling() || !m_matchQueue.empty() || !m_shuffleQueue.empty())
        return;
    // Runs before the threshold test because it can add an element: 100 opened become 101, which
    // may be what the level needs.
    checkVoid();
    if (static_cast<std::int32_t>(m_opened.size()) >= m_levels[static_cast<std::size_t>(m_levelIndex)].threshold)
        completeLevel();
}

// Void opens by count, not by a reaction. updateOpenedElements sets its flag, even if the table
// had no such entry, and that flag stops a second opening.
void LayoutMatchDirect::checkVoid()
{
    const auto it = m_elements.find("Void");
    if ((it != m_elements.end() && it->second.opened) || m_opened.size() < 100)
        return;
    m_opened.push_back("Void");
    updateOpenedElements(m_opened);
    postOpenedEvent(true);
}

void LayoutMatchDirect::completeLevel()
{
    // The queued action makes afterLanding return early, so the same level isn't completed again
    // while it runs.
    m_shuffleQueue.push_back(std::make_unique<ShuffleLevelCompleteFieldAction>(*this));
    // This text is drawn whenever a shuffle is queued, so it is made transparent here: the field
    // is cleared for a finished level, not for want of pairs.
    if (m_noReactionsText) {
        m_noReactionsText->clearEffectors();
        m_noReactionsText->setAlpha(0);
    }
}

// The index stops at the last level: with 5 levels, 3 becomes 4 and 4 stays 4. The event goes out
// either way and carries the threshold now in force.
void LayoutMatchDirect::nextLevel()
{
    if (!m_levels.empty())
        m_levelIndex = std::min<std::int32_t>(m_levelIndex + 1, static_cast<std::int32_t>(m_levels.size()) - 1);
    postOpenedEvent(true);
}

void LayoutMatchDirect::onDialogClosed(Dialog* /*dialog*/, unsigned tag)
{
    // Tag 1 is the one levelUp gives its box. Returning to kPlaying lets step() run the field
    // again.
    if (tag != 1)
        return;
    removeGraphicsNamed("lvlComplete");
    m_state = kPlaying;
}

bool LayoutMatchDirect::fieldTouchDown(std::int32_t x, std::int32_t y)
{
    m_touchArmed = true;
    if (m_state == kLog)
        return false;
    // Kept in touch coordinates although the type is CellPos; the move and release handlers turn
    // it into a cell or a distance.
    m_touchStart = CellPos{x, y};
    return getPauseCount() == 0;
}

bool LayoutMatchDirect::fieldTouchMoved(std::int32_t x, std::int32_t y)
{
    if (m_state != kPlaying || isPaused() || !m_touchArmed || isAnythingFalling() || !m_matchQueue.empty() ||
        !m_shuffleQueue.empty())
        return false;
    // Must come before the division, which rounds toward zero: with origin 100 and cells of 50, a
    // touch at 80 gives -20 / 50 = 0 and would pass as column 0.
    if (m_touchStart.x < m_geometry.originX || m_touchStart.y < m_geometry.originY)
        return false;
    const CellPos start{(m_touchStart.x - m_geometry.originX) / m_geometry.cellWidth,
                        (m_touchStart.y - m_geometry.originY) / m_geometry.cellHeight};
    if (!isInside(start))
        return false;
    const std::int32_t dx = x - m_touchStart.x;
    const std::int32_t dy = y - m_touchStart.y;
    // The finger must travel more than the threshold on one axis: with 5, a move of 5 is still a
    // tap and 6 is a swipe.
    if (std::abs(dx) <= m_swipeThreshold && std::abs(dy) <= m_swipeThreshold)
        return false;
    CellPos target = start;
    // The longer axis decides and a tie counts as vertical: dx 8, dy -6 goes one cell right. A
    // target beyond the edge is refused by trySwap, which finds no tile there.
    if (std::abs(dy) >= std::abs(dx))
        target.y += dy <= 0 ? -1 : 1;
    else
        target.x += dx <= 0 ? -1 : 1;
    trySwap(start, target);
    return true;
}

bool LayoutMatchDirect::fieldTouchUp(std::int32_t x, std::int32_t y)
{
    // Read and cleared ahead of the returns, so a release ends the gesture in any state.
    const bool armed = m_touchArmed;
    m_touchArmed = false;
    if (m_state == kLog)
        return true;
    if (m_state == kPlaying && armed && !isAnythingFalling() && m_matchQueue.empty() && m_shuffleQueue.empty() &&
        std::abs(x - m_touchStart.x) <= m_swipeThreshold && std::abs(y - m_touchStart.y) <= m_swipeThreshold) {
        // A tap left of or above the field keeps this cell outside the grid; selectCell finds no
        // tile there and leaves the selection alone.
        CellPos cell{-1, -1};
        if (x >= m_geometry.originX && y >= m_geometry.originY)
            cell = CellPos{(x - m_geometry.originX) / m_geometry.cellWidth,
                           (y - m_geometry.originY) / m_geometry.cellHeight};
        selectCell(cell);
    }
    // The field consumes the release of an armed touch; the overlay's commands are tried for a
    // release without one.
    if (armed || m_state == kLevelUp)
        return true;
    for (const auto& item : m_overlay.getItems()) {
        // Property 4 marks an item as part of the hud and property 2 holds its command; an item
        // lacking either is skipped.
        if (!item->hasProperty(4) || item->getProperty(4) != "hud" || !item->hasProperty(2))
            continue;
        if (hudCommandAt(*item, x, y)) {
            const std::string command = item->getProperty(2);
            onCommand(command);
            break;
        }
    }
    return true;
}

// True for cells that share an edge: (2,3) and (3,3) differ by 1 in sum, while the diagonal (3,4)
// gives 2 and fails, as does the same cell twice.
bool LayoutMatchDirect::areNeighbours(CellPos a, CellPos b)
{
    const std::int32_t dx = std::abs(a.x - b.x);
    const std::int32_t dy = std::abs(a.y - b.y);
    return !(a == b) && dx <= 1 && dy <= 1 && dx + dy < 2;
}

// The first tap selects and a tap on a neighbour swaps; a tap farther away moves the selection.
// Empty cells change nothing.
void LayoutMatchDirect::selectCell(CellPos cell)
{
    if (settledTile(cell) == nullptr)
        return;
    if (isInside(m_selectedCell) && areNeighbours(m_selectedCell, cell)) {
        trySwap(m_selectedCell, cell);
        return;
    }
    resetTilePose(settledTile(m_selectedCell), m_geometry.cellCentre(m_selectedCell));
    m_selectedCell = cell;
    settledTile(cell)->addEffector(std::make_unique<ShakeEffector>(0.0f, 1.0f, true, -kSwing, kSwing, 0, 8));
}

// Swipes and taps both end here. Adjacency isn't checked, so callers must pass neighbouring cells;
// equal, empty or outside cells are refused after the selection has been dropped.
void LayoutMatchDirect::trySwap(CellPos from, CellPos to)
{
    if (isInside(m_selectedCell)) {
        resetTilePose(settledTile(m_selectedCell), m_geometry.cellCentre(m_selectedCell));
        // selectCell passes m_selectedCell itself as from, so the parameters must stay by value: a
        // reference would turn into (-1,-1) here.
        m_selectedCell = CellPos{-1, -1};
    }
    if (from == to || settledTile(from) == nullptr || settledTile(to) == nullptr)
        return;
    // Hints and shakes still running on settled tiles are ended, so the swap starts from tiles
    // resting at their cell centres.
    resetRunningTiles();
    resetTilePose(settledTile(from), m_geometry.cellCentre(from));
    resetTilePose(settledTile(to), m_geometry.cellCentre(to));
    m_tutorial.hideIfCurrent("startup");
    if (reactionOfTiles(settledTile(from), settledTile(to)) != nullptr) {
        m_tutorial.hideIfCurrent("nomatch");
        queueAction(std::make_unique<SuccessfullMatchAction>(*this, from, to));
    } else {
        queueAction(std::make_unique<UnsuccessfullMatchAction>(*this, from, to));
    }
}

// Covers the settled grid alone; clearing a falling tile's effectors would make landFallingTiles
// take it as landed.
void LayoutMatchDirect::resetRunningTiles()
{
    for (std::int32_t x = 0; x < m_settled.getWidth(); ++x)
        for (std::int32_t y = 0; y < m_settled.getHeight(); ++y)
            if (RenderedMatch2Element* tile = m_settled.at(x, y).tile; tile != nullptr && !tile->effectorsFinished())
                placeAt(tile, CellPos{x, y});
}

void LayoutMatchDirect::onCommand(const std::string& command)
{
    if (m_tutorial.isActive())
        return;
    playInterfaceSound("click");
    if (command == "back") {
        // Back leaves the log and the help; kLevelUp ends through onDialogClosed instead.
        if (m_state == kLog || m_state == kHelp)
            m_state = kPlaying;
    } else if (command == "hint") {
        showHint();
    } else if (command == "help") {
        m_state = kHelp;
    } else if (command == "log") {
        m_state = kLog;
    }
}

// The keys work in builds with VY_DEBUG_CODES set; elsewhere the cast just marks the parameter as
// used.
void LayoutMatchDirect::keyPressed(int key)
{
#if VY_DEBUG_CODES
    if (key == 'z')
        reshuffle();
    else if (key == 'x')
        showHint();
    else if (key == 'p')
        setPaused(getPauseCount() == 0);
#else
    (void)key;
#endif
}

void LayoutMatchDirect::showHint()
{
    const std::vector<CellPair> pairs = possiblePairs();
    // The test for empty also guards the modulo against zero. Both tiles of a pair list it, so the
    // draw stays even between pairs.
    if (!pairs.empty())
        hintPair(pairs[Random::next() % pairs.size()]);
}

void LayoutMatchDirect::hintPair(const CellPair& pair)
{
    playInterfaceSound("hint");
    const CellPos a{pair[0], pair[1]};
    const CellPos b{pair[2], pair[3]};
    resetTilePose(settledTile(a), m_geometry.cellCentre(a));
    resetTilePose(settledTile(b), m_geometry.cellCentre(b));
    hintPulse(settledTile(a), settledTile(b));
    // One second more than the plain delay: with 10 s, the next hint comes after 11 s of idle
    // time.
    m_hintCountdown = m_hintDelay + 1.0f;
}

// The value array holds the opened count, then the current level's threshold, for example [23,
// 40]. The index is clamped because setLevelIndex takes any number; without levels the threshold
// is 0.
void LayoutMatchDirect::postOpenedEvent(bool playAni)
{
    Json json;
    JsonRef value = json.add("value", JsonType::Array);
    value.add("", JsonType::Integer).setInt(static_cast<int>(m_opened.size()));
    const std::int32_t threshold =
        m_levels.empty()
            ? 0
            : m_levels[static_cast<std::size_t>(
                           std::clamp<std::int32_t>(m_levelIndex, 0, static_cast<std::int32_t>(m_levels.size()) - 1))]
                  .threshold;
    value.add("", JsonType::Integer).setInt(threshold);
    json.add("playAni", JsonType::Bool).setBool(playAni);
    dispatchNamedEvent("e_bj_open_element", this, &json);
}

void LayoutMatchDirect::postScoreEvent(bool playAni)
{
    Json json;
    json.add("value", JsonType::Array).add("", JsonType::Integer).setInt(m_score);
    json.add("playAni", JsonType::Bool).setBool(playAni);
    dispatchNamedEvent("e_bj_changed_score", this, &json);
}

// Property 1 holds the tag. Erasing an item also destroys it, so pointers to it must not be kept.
void LayoutMatchDirect::removeGraphicsNamed(const std::string& tag)
{
    auto& items = m_overlay.getItems();
    std::erase_if(items, [&tag](const std::unique_ptr<graphic::Graphic>& item) {
        return item->hasProperty(1) && item->getProperty(1) == tag;
    });
}

} // namespace vo_directmatch
