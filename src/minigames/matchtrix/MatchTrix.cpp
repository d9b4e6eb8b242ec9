// The falling game's widget side: layout attributes, showing and leaving, the frame, drawing,
// touches, commands and events.
#include "minigames/matchtrix/MatchTrix.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "minigames/graphic/ShakeEffector.h"
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "minigames/matchtrix/RenderedTetrisElementAim.h"
#include "progress/ProgressServices.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kSmokeNames[] = {"minigames/smoke01.png", "minigames/smoke02.png"};
constexpr char kTraceName[] = "minigames/fall_trace.png";
// Property keys on the heads-up nodes: updateHud erases finished nodes that have the transient
// one, removeHudTagged compares the tag, and onTouchUp looks at the command and the group.
constexpr int kHudTransient = 0;
constexpr int kHudTag = 1;
constexpr int kHudCommand = 2;
constexpr int kHudGroup = 4;
// Vertical travel between two successive move events, up or down, that turns a drag into a drop.
constexpr float kFlickDistance = 52.0f;
// A touch released at least this far from where it began is not a tap.
constexpr float kTapDistance = 15.0f;

} // namespace

MatchTrix::MatchTrix() : m_target(this)
{
}

MatchTrix::MatchTrix(const std::string& name) : Widget(name), m_target(this)
{
}

MatchTrix::~MatchTrix()
{
    // Done here as well as in onDeactivate, so that a game deleted while still active leaves no
    // handler behind.
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    // Queued boxes must not call a game that is gone.
    ProgressServices::instance().forgetDialogDelegate(this);
    releaseField();
    m_queue.clear();
}

void MatchTrix::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // An absent, zero or negative attribute keeps the default, and a grid side is capped: 200
    // becomes 64.
    if (const int width = getAttrInt(element, "grid_width", -1); width > 0)
        m_configWidth = std::min(width, 64);
    if (const int height = getAttrInt(element, "grid_height", -1); height > 0)
        m_configHeight = std::min(height, 64);
    if (const int size = getAttrInt(element, "cell_size", -1); size > 0) {
        m_cellWidth = size;
        m_cellHeight = size;
    }
}

void MatchTrix::onShow()
{
    Widget::onShow();
    if (ImageManager* images = pictureServices().getImageManager()) {
        // Emptied first, so that a repeated show does not list the same pictures twice; names
        // without a picture are left out and the list holds no null.
        m_smokeImages.clear();
        for (const char* name : kSmokeNames)
            if (ScalingImage* image = images->getImage(name))
                m_smokeImages.push_back(image);
        m_traceImage = images->getImage(kTraceName);
    }
    if (GameFlow* flow = widgetServices().getGameFlow())
        flow->switchToGame(kGameName);
    // The start waits for the next update. Until then drawContent draws nothing and onDeactivate
    // saves nothing.
    m_restartRequested = true;
    CommandHandlerRegistry::instance().registerHandler(kHandlerName, this);
    Json json;
    json.add("game", JsonType::String).setString(kGameName);
    json.add("time", JsonType::Integer).setInt(static_cast<int>(GameFlowServices::instance().getLastUpdateTime()));
    dispatchNamedEvent("e_start_mini_games", this, &json);
}

void MatchTrix::onDeactivate()
{
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    // A screen that never started a game has no run to save.
    if (m_game != nullptr && !m_restartRequested)
        saveAndRelease();
    Widget::onDeactivate();
}

void MatchTrix::onHide()
{
    if (ImageManager* images = pictureServices().getImageManager()) {
        for (std::size_t i = 0; i < m_smokeImages.size(); ++i)
            images->releaseImage(kSmokeNames[i]);
        if (m_traceImage != nullptr)
            images->releaseImage(kTraceName);
    }
    // The pictures are borrowed, so the pointers are dropped once they have been released.
    m_smokeImages.clear();
    m_traceImage = nullptr;
    Json json;
    json.add("game", JsonType::String).setString(kGameName);
    json.add("time", JsonType::Integer).setInt(static_cast<int>(GameFlowServices::instance().getLastUpdateTime()));
    json.add("score", JsonType::Integer).setInt(Game::getSocialScore(m_game));
    dispatchNamedEvent("e_finish_mini_games", this, &json);
    Widget::onHide();
}

ofRectangle MatchTrix::visibleScreen() const
{
    // The window's corners in the game's own units, which its drawing uses.
    WidgetServices& services = widgetServices();
    const AffineTransform2D back = getWorldMatrix().inverted();
    const ofPoint a = back.apply(ofPoint(0.0f, 0.0f, 0.0f));
    const ofPoint b = back.apply(ofPoint(services.getVirtualWidth(), services.getVirtualHeight(), 0.0f));
    // The minimum and the absolute difference keep the size positive even if the matrix mirrors an
    // axis. With a world scale of 2 and no shift, a 640 by 960 screen becomes 320 by 480.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void MatchTrix::setupTutorial()
{
    m_setupDone = true;
    // Dragging, flicking and tapping in the touch handlers work only in mode 1.
    m_controlMode = 1;
    m_fallMode = 1;
    m_fallSubsteps = 2;
    m_gridOrigin = ofPoint(-2.0f, 42.0f);
    m_settleSpeed = 150.0f;
    m_stepDuration = 1.5f;
    m_stepDurationEasy = 3.5f;
    m_stepDurationHard = 1.2f;
    m_tutorial.setupFromJson(MatchTrixTut::anchorsJson(*this));
}

// Runs one frame in a fixed order: a pending start, the base widget and the flow, the startup
// tutorial, then the heads-up nodes. Pause or a modal state ends the frame there. Otherwise the
// field moves while playing, the animation lists follow, and the state changes come last because
// they depend on those lists being empty.
void MatchTrix::update(const ZTime& time)
{
    const float dt = static_cast<float>(time.toSeconds());
    if (m_restartRequested) {
        // Cleared before start, so a request made during start survives until the next frame.
        m_restartRequested = false;
        start();
    }
    Widget::update(time);
    if (GameFlow* flow = widgetServices().getGameFlow())
        flow->update(time);
    // Without its game the widget has nothing to run.
    if (m_game == nullptr)
        return;
    if (m_state == kPlaying && !m_tutorial.isActive() && !m_levels.empty()) {
        const MatchTrixTutSequence* startup = m_tutorial.findSequence(MatchTrixTut::kStartup);
        // Only the first level opens with the startup sequence, and only while it is not done. The
        // game is paused before the sequence starts; tapTutorial lifts the pause when it ends.
        if (startup != nullptr && !startup->done && currentLevel() == &m_levels.front()) {
            if (!isPaused())
                setPaused(true);
            m_tutorial.startSequence(MatchTrixTut::kStartup);
        }
    }
    // Placed before the pause check, so pop-ups finish their animation while the field stands
    // still.
    updateHud(dt);
    if (isPaused() || m_modal != 0)
        return;
    if (m_state == kPlaying) {
        m_activity.windowTime += dt;
        if (m_activity.windowTime >= m_activity.windowLength) {
            // The excess is dropped, not carried over, so a frame closes at most one window
            // however long it was.
            m_activity.windowTime = 0.0f;
            m_activity.rollOver();
        }
        m_playedTime += dt;
        // The comparison also catches a count that jumps past its target: 11 found meets a
        // threshold of 10.
        for (MatchTrixLevel& level : m_levels)
            if (!level.completed && level.threshold <= m_foundCount)
                showLevelUp(level);
        m_difficulty = difficulty();
        if (m_falling)
            stepFalling(dt);
        // Asked again after stepFalling instead of relying on the test above, because the code
        // below dereferences the piece.
        if (m_falling) {
            if (m_dragging)
                m_touchTimer += dt;
            updateAim();
            m_hintTime += dt;
            if (m_hintTime >= m_hintInterval) {
                // Reset whether or not a candidate turns up, so the next search is a full interval
                // away.
                m_hintTime = 0.0f;
                const ofPoint position = m_falling->getPosition();
                const auto cell = cellAt(position.x, position.y, true);
                const int radius = matchTrixHintRadius(m_difficulty, m_hintRadiusEasy, m_hintRadiusHard);
                std::vector<RenderedTetrisElement*> candidates;
                bool busy = false;
                for (const auto& c : exposedCells({cell}, radius)) {
                    // The pairs hold the row first and the column second, while at takes the
                    // column first.
                    RenderedTetrisElement* picture = m_grid.at(c.second, c.first).getPicture();
                    if (picture == nullptr || picture->getBusyFor() > 0.0f || picture->getElement() == nullptr)
                        continue;
                    // A hint needs a neighbouring cell that passes both isFree and rests, and a
                    // picture whose element is among the falling piece's partners.
                    bool freeResting = false;
                    for (const auto& n : neighbours(c.first, c.second))
                        freeResting = freeResting || (isFree(n.first, n.second) && rests(n.first, n.second));
                    const std::string& name = picture->getElement()->getName();
                    if (!freeResting ||
                        std::find(m_fallingPartners.begin(), m_fallingPartners.end(), name) == m_fallingPartners.end())
                        continue;
                    candidates.push_back(picture);
                    // One candidate that is still animating holds back the whole hint, so wobbles
                    // do not overlap.
                    busy = busy || !picture->effectorsFinished();
                }
                // The integers 0 and 3 select the rotation constructor of ShakeEffector; as floats
                // they would select the offset shake. Its sine starts and ends at 0.5, so the
                // angle is 0.0349 - 0.0698 x 0.5 = 0 at both ends of the three cycles, and the
                // picture starts and finishes upright.
                if (!candidates.empty() && !busy)
                    candidates[Random::below(static_cast<std::uint32_t>(candidates.size()))]->addEffector(
                        std::make_unique<graphic::ShakeEffector>(0.0f, 0.4f, false, 0.0349f, -0.0349f, 0, 3));
            }
        }
        settle(dt);
    }
    // Outside the playing branch, because the level-up and game-over states wait for these lists
    // to run empty.
    updateLists(dt);
    if (m_state == kPlaying) {
        m_autosaveTime += dt;
        // Only unpaused play counts toward the autosave.
        if (m_autosaveTime >= m_autosaveInterval) {
            m_autosaveTime = 0.0f;
            save();
        }
    } else if (m_state == kLevelUpAnimation && m_flyAway.empty() && m_leftovers.empty()) {
        m_state = kLevelUpDone;
    } else if (m_state == kGameOverAnimation && m_flyAway.empty() && m_leftovers.empty()) {
        showGameOver();
        // Leaving the animation state makes showGameOver run once and not on each following frame.
        m_state = kGameOverBox;
    }
}

void MatchTrix::updateHud(float dt)
{
    auto& items = m_hud.getItems();
    for (auto it = items.begin(); it != items.end();) {
        (*it)->update(dt);
        // Both conditions are needed: a lasting node stays when its effectors are finished, and a
        // transient one stays until they are.
        if ((*it)->effectorsFinished() && (*it)->hasProperty(kHudTransient))
            it = items.erase(it);
        else
            ++it;
    }
}

void MatchTrix::updateLists(float dt)
{
    for (auto* list : {&m_flyAway, &m_leftovers})
        for (auto it = list->begin(); it != list->end();) {
            (*it)->update(dt);
            // No property is asked for here: a node in these lists is deleted as soon as its
            // effectors finish.
            if ((*it)->effectorsFinished())
                it = list->erase(it);
            else
                ++it;
        }
}

void MatchTrix::removeHudTagged(const std::string& tag)
{
    // Matching nodes go at once, even in mid-animation; nodes without a tag are left alone.
    std::erase_if(m_hud.getItems(), [&tag](const std::unique_ptr<graphic::Graphic>& node) {
        return node->hasProperty(kHudTag) && node->getProperty(kHudTag) == tag;
    });
}

void MatchTrix::drawContent()
{
    if (m_restartRequested)
        return;
    // Modal values 0 and 1 keep the field visible, while from 2 on only the heads-up nodes are
    // drawn. The order sets the depth: leftovers lie lowest, then resting pictures, the falling
    // piece, the aim and the nodes flying away.
    if (m_modal < 2) {
        for (const auto& node : m_leftovers)
            node->draw();
        for (const auto& row : m_grid.getRows())
            for (const GridElement& cell : row)
                if (RenderedTetrisElement* picture = cell.getPicture())
                    picture->draw();
        if (m_falling)
            m_falling->draw();
        if (m_aim && !(m_tutorial.isActive() && m_tutorial.getCurrent() == MatchTrixTut::kStartup))
            m_aim->draw();
        // The drawing colour is shared state, so white is set to keep an earlier tint from
        // carrying over.
        ofSetColor(255, 255, 255, 255);
        for (const auto& node : m_flyAway)
            node->draw();
    }
    for (const auto& node : m_hud.getItems())
        node->draw();
    if (m_tutorial.isActive() && m_modal == 0) {
        // Refreshed at each draw, since the visible area depends on the current world matrix.
        m_tutorial.setScreen(visibleScreen());
        m_tutorial.draw();
    }
}

bool MatchTrix::touchDown(const ofPoint& point)
{
    if (Widget::touchDown(point))
        return true;
    // The bounds and the handlers work in the widget's own coordinates, so the point is converted
    // first.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!getBounds().containsStrictly(local))
        return false;
    m_touchInside = true;
    return onTouchDown(static_cast<int>(local.x), static_cast<int>(local.y));
}

void MatchTrix::touchMoved(const ofPoint& point)
{
    Widget::touchMoved(point);
    // There is no bounds test as in touchDown, so a drag that leaves the widget keeps steering the
    // piece.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    onTouchMove(static_cast<int>(local.x), static_cast<int>(local.y));
}

void MatchTrix::touchUp(const ofPoint& point)
{
    Widget::touchUp(point);
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    onTouchUp(static_cast<int>(local.x), static_cast<int>(local.y));
}

bool MatchTrix::onTouchDown(int x, int y)
{
    // Set even while paused, so that onTouchUp can pass the release on to the tutorial.
    m_touchBegan = true;
    m_touchPoint = ofPoint(static_cast<float>(x), static_cast<float>(y));
    if (!isPaused()) {
        if (m_state == kPlaying && m_falling && !m_dragging && m_controlMode == 1) {
            m_dragging = true;
            m_touchTimer = 0.0f;
            // Both points start at the touch, so the first move is measured from there.
            m_dragPrevious = m_dragLast = m_touchPoint;
            m_dragStartPicture =
                ofPoint(std::trunc(m_falling->getPosition().x), std::trunc(m_falling->getPosition().y));
        }
        return true;
    }
    // While paused, a touch is taken only if the tutorial is active during play.
    return m_state == kPlaying && m_tutorial.isActive();
}

void MatchTrix::onTouchMove(int x, int y)
{
    if (isPaused() || !m_falling || !m_dragging || m_controlMode != 1)
        return;
    m_dragPrevious = m_dragLast;
    m_dragLast = ofPoint(static_cast<float>(x), static_cast<float>(y));
    // A step from y 100 to 155 is 55 and drops the piece; the same way in steps of 30 and 25 only
    // moves it. The return keeps the dropped piece from being moved as well.
    if (std::abs(static_cast<float>(y) - m_dragPrevious.y) >= kFlickDistance) {
        dropFalling(x, y);
        return;
    }
    // The target is the starting position plus the whole travel, so rounding does not build up: a
    // piece at x 60, touched at 200 and dragged to 230, goes to 90.
    moveFalling(m_dragStartPicture + m_dragLast - m_touchPoint);
}

bool MatchTrix::onTouchUp(int x, int y)
{
    const bool began = m_touchBegan;
    m_touchBegan = false;
    if (!began) {
        for (const auto& node : m_hud.getItems()) {
            if (!node->hasProperty(kHudGroup) || node->getProperty(kHudGroup) != "hud" ||
                !node->hasProperty(kHudCommand))
                continue;
            const ofPoint corner = node->getTopLeft();
            const float w = static_cast<float>(node->getWidth()) * node->getScale().x;
            const float h = static_cast<float>(node->getHeight()) * node->getScale().y;
            if (x >= corner.x && x < corner.x + w && y >= corner.y && y < corner.y + h)
                return true;
        }
        return true;
    }
    // An active tutorial is offered the release first; the drag ends here only if it does not take
    // it.
    if (m_state == kPlaying && (!m_tutorial.isActive() || !tapTutorial(x, y))) {
        if (!isPaused() && m_falling && m_dragging) {
            m_dragging = false;
            const float distance =
                std::hypot(static_cast<float>(x) - m_touchPoint.x, static_cast<float>(y) - m_touchPoint.y);
            // Distance and time must both be small. A release 9 across and 12 down is exactly 15
            // away and no longer counts as a tap.
            if (m_controlMode == 1 && distance < kTapDistance && m_touchTimer <= m_tapMaxTime)
                swapWithNext();
        }
    }
    return true;
}

bool MatchTrix::tapTutorial(int x, int y)
{
    if (!m_tutorial.isActive())
        return false;
    // Copied before onTouch, because that call can end the sequence and the name is still needed
    // below.
    const std::string sequence = m_tutorial.getCurrent();
    if (!m_tutorial.onTouch(x, y))
        return false;
    // Steps remain, so the touch is used up and the game stays paused.
    if (m_tutorial.isActive())
        return true;
    setPaused(false);
    // The startup sequence holds play back before a piece falls, so its end has to bring one in.
    if (sequence == MatchTrixTut::kStartup)
        spawn();
    return true;
}

bool MatchTrix::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command == "swap" && m_falling && !m_tutorial.isActive())
        swapWithNext();
    return false;
}

void MatchTrix::postEvent(const std::string& name, const std::string& json)
{
    Json parameter(json);
    // The parameter is a local object, so the pointer is valid only during the dispatch.
    dispatchNamedEvent(name, this, &parameter);
}

void MatchTrix::postScore(bool animate)
{
    // A score of 120 with animation gives {"value":[120],"playAni":true}.
    postEvent(kScoreEvent, "{\"value\":[" + std::to_string(m_score.getScore()) +
                               "],\"playAni\":" + (animate ? "true" : "false") + "}");
}

void MatchTrix::postFound(bool animate)
{
    const MatchTrixLevel* level = currentLevel();
    // One landing can open two elements: the count stops at the level's target until the
    // level-up box closes and the next level's target stands beside it.
    const int target = level != nullptr ? level->threshold : 0;
    // With 11 found and a target of 10 the display shows 10 of 10; without a current level the
    // count is shown uncut beside a target of 0.
    const int shown = level != nullptr ? std::min(m_foundCount, target) : m_foundCount;
    postEvent(kFoundEvent, "{\"value\":[" + std::to_string(shown) + "," + std::to_string(target) +
                               "],\"playAni\":" + (animate ? "true" : "false") + "}");
}

void MatchTrix::postSlot(int slot, const std::string& element)
{
    Json json;
    JsonRef entry = json.add("element", JsonType::Object);
    entry.add("name", JsonType::String).setString(element);
    entry.add("frame", JsonType::String).setString("transparency");
    entry.add("size", JsonType::Object).add("slotSize", JsonType::Bool).setBool(true);
    // The slot number is part of the event name, so each slot has an event of its own.
    dispatchNamedEvent(kSlotEvent + std::to_string(slot), this, &json);
}

void MatchTrix::playSound(const std::string& name) const
{
    // An empty name stands for no sound.
    if (!name.empty())
        GameFlowServices::instance().playSound(name);
}
