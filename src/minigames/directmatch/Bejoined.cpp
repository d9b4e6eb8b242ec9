/*
 * Connects the swap field to the widget's life cycle and to the game flow. Showing selects the
 * game and only marks the start as pending; the next update starts the field, and drawing is held
 * back until then. Touches go through the plain widget handling first and then reach the field in
 * local whole-number coordinates.
 */
#include "minigames/directmatch/Bejoined.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>

namespace {

// More cells than this on an axis are not a field of ours.
constexpr int kMaxCells = 64;

void postPlayEvent(const char* name, void* sender, const Game* scoreOf, bool withScore)
{
    Json json;
    json.add("game", JsonType::String).setString(Bejoined::kGameName);
    json.add("time", JsonType::Integer).setInt(static_cast<int>(GameFlowServices::instance().getLastUpdateTime()));
    if (withScore)
        json.add("score", JsonType::Integer).setInt(Game::getSocialScore(scoreOf));
    dispatchNamedEvent(name, sender, &json);
}

} // namespace

void Bejoined::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    LayoutMatchDirect::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    std::int32_t width = getGridWidth();
    std::int32_t height = getGridHeight();
    // Each axis is read on its own: a value of 0 or less keeps the present size, 8 stays 8 and 100
    // becomes 64.
    if (const int value = getAttrInt(element, "grid_width", -1); value > 0)
        width = std::min(value, kMaxCells);
    if (const int value = getAttrInt(element, "grid_height", -1); value > 0)
        height = std::min(value, kMaxCells);
    setGridSize(width, height);
    // One size serves both sides, so cells sized here are square.
    if (const int size = getAttrInt(element, "cell_size", -1); size > 0) {
        geometry().cellWidth = size;
        geometry().cellHeight = size;
    }
}

Game* Bejoined::runGame()
{
    GameFlow* flow = widgetServices().getGameFlow();
    // Another game may be current in the flow; it must not be taken for this field's game.
    if (flow == nullptr || flow->getCurrentGameName() != kGameName)
        return nullptr;
    return flow->getCurrentGame();
}

void Bejoined::onShow()
{
    LayoutMatchDirect::onShow();
    if (GameFlow* flow = widgetServices().getGameFlow())
        flow->switchToGame(kGameName);
    m_startPending = true;
    postPlayEvent("e_start_mini_games", this, nullptr, false);
}

void Bejoined::onActivate()
{
    GameFlow* flow = widgetServices().getGameFlow();
    postPlayEvent("e_finish_mini_games", this, flow != nullptr ? flow->getCurrentGame() : nullptr, true);
    LayoutMatchDirect::onActivate();
}

void Bejoined::onDeactivate()
{
    saveGame();
    LayoutMatchDirect::onDeactivate();
}

void Bejoined::onHide()
{
    LayoutMatchDirect::onHide();
}

void Bejoined::update(const ZTime& dt)
{
    if (m_startPending) {
        // Cleared before start, so the flag already reads false while start runs; the base then
        // updates in the same frame.
        m_startPending = false;
        start();
    }
    LayoutMatchDirect::update(dt);
}

void Bejoined::drawContent()
{
    if (m_startPending)
        return;
    LayoutMatchDirect::drawContent();
}

bool Bejoined::touchDown(const ofPoint& point)
{
    // A touch the plain widget handling takes does not reach the field.
    if (Widget::touchDown(point))
        return true;
    // The bounds test and the field both use the widget's own coordinates; the casts cut the
    // fraction, so 57.9 becomes 57.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!getBounds().containsStrictly(local))
        return false;
    return fieldTouchDown(static_cast<std::int32_t>(local.x), static_cast<std::int32_t>(local.y));
}

void Bejoined::touchMoved(const ofPoint& point)
{
    Widget::touchMoved(point);
    // No bounds test here: a drag that leaves the widget still reaches the field, possibly with
    // negative coordinates.
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    fieldTouchMoved(static_cast<std::int32_t>(local.x), static_cast<std::int32_t>(local.y));
}

void Bejoined::touchUp(const ofPoint& point)
{
    Widget::touchUp(point);
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    fieldTouchUp(static_cast<std::int32_t>(local.x), static_cast<std::int32_t>(local.y));
}
