/*
 * Runs one showing of the reaction screen as a timed sequence. Showing takes the queued record,
 * derives the duration from the missing light and schedules the effectors against it; each update
 * then advances them, moves the source effects along with the pictures and feeds the power
 * counter. When the effectors have run out, the centre effect is removed first and the screen is
 * left on a later update. Taps, the back key and the skip command reach the same exit early, and a
 * flag under a mutex lets the hand-over happen once.
 */
#include "play/reaction/BaseLayoutReaction.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/MessageActions.h"
#include "animation/particles/ParticleWidget.h"
#include "core/events/MessageQueue.h"
#include "core/text/OfUtils.h"
#include "core/time/Random.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "play/reaction/ReactionRecord.h"
#include "play/reaction/ReactionStatusBar.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <cstdio>

namespace {

constexpr const char* kResultLayout = "ReactionResult";
constexpr const char* kGroupsLayout = "Groups";
// Serves both as the name given to the particle widget and as the key by which updating and hiding
// find it again, so the two uses must stay the same.
constexpr const char* kCentreEffect = "ps_center";

GameFlow* flow()
{
    return widgetServices().getGameFlow();
}

} // namespace

BaseLayoutReaction::BaseLayoutReaction() : m_random(Random::next())
{
}

BaseLayoutReaction::~BaseLayoutReaction()
{
    deleteCreated();
}

ZTime BaseLayoutReaction::reactionDuration(std::uint64_t power, std::uint64_t maxPower)
{
    // Light above the maximum (a bought surplus) gives no time below the 1 s.
    const double missing = maxPower > power ? static_cast<double>(maxPower - power) : 0.0;
    // With 60 points of a maximum of 100, 40 are missing and the result is 1000 + 800 = 1800 ms.
    // The comparison above also keeps the unsigned subtraction from wrapping round.
    return ZTime::fromMilliseconds(1000.0 + 2000.0 * missing / 100.0);
}

std::string BaseLayoutReaction::pentagramPicture(std::uint32_t type, std::uint64_t power)
{
    // The limits belong to the better level: 19 gives level 3, 20 gives 2 and 40 gives 1. Type 2
    // with 35 points yields "interface/pentagram_02_2.png".
    const int level = power < 20 ? 3 : (power < 40 ? 2 : 1);
    char name[64];
    std::snprintf(name, sizeof(name), "interface/pentagram_0%1u_%1d.png", static_cast<unsigned>(type), level);
    return name;
}

void BaseLayoutReaction::onShow()
{
    Layout::onShow();
    m_effects.clear();
    // The raw text is kept beside the parsed record because finish() forwards it unchanged to the
    // result screen.
    m_recordText = screenServices().messageQueue().takeMessage(ReactionRecord::kMessageName);
    const ReactionRecord record = ReactionRecord::parse(m_recordText);
    m_gameName = record.game;
    m_results.clear();
    // Inserting at the front reverses the order: results A, B are stored as B, A. Results without
    // a name are dropped.
    for (const ReactionRecord::Result& result : record.results)
        if (!result.name.empty())
            m_results.insert(m_results.begin(), {result.name, result.isNew});
    m_cost = static_cast<std::uint8_t>(record.cost);

    GameFlow* games = flow();
    const std::uint64_t power = games != nullptr ? games->getPentagram().getPower() : 0;
    const std::uint64_t maxPower = games != nullptr ? games->getPentagram().getMaxPower() : 0;
    // Must be set before the setup calls below, which use it as the delay of the centre effect and
    // the flash sound and as the length of the count-down.
    m_duration = reactionDuration(power, maxPower);
    m_elapsed = ZTime::zero;

    Game* game = games != nullptr && !m_gameName.empty() ? games->getGame(m_gameName) : nullptr;
    placeElements(record, game);
    setupParticles();
    setupPentagram();
    setupPowerLabel();

    // A record naming no game we know leaves the status bar as it is.
    if (game != nullptr) {
        if (Widget* bar = findChild("status_bar", true)) {
            showReactionStatusBarPane(bar, game->getGameType());
            bar->setVisible(game->getBool("showStatusBar", true));
        }
    } else if (!m_gameName.empty()) {
        ofLog(OF_ERROR, "Reaction: the record names the game \"%s\", which is not known; no status bar pane is chosen",
              m_gameName.c_str());
    }
    screenServices().playSound("flight");
    // Clearing the flag re-arms finish() for this showing; it comes last, after the record and the
    // effects are in place.
    std::lock_guard<std::mutex> lock(m_finishLock);
    m_finished = false;
}

void BaseLayoutReaction::setupParticles()
{
    // Both source effects start at the centre point, or at the origin when the layout has no such
    // widget; followElements() moves them to their pictures from the first update on.
    const Widget* centre = findChild("center", true);
    const ofPoint point = centre != nullptr ? ofPoint(centre->getRect().x, centre->getRect().y) : ofPoint();
    Widget* left = findChild("ps_left_element", true);
    Widget* right = findChild("ps_right_element", true);
    if (left != nullptr)
        left->setPosition(point);
    if (right != nullptr)
        right->setPosition(point);

    auto effect = std::make_unique<ParticleWidget>(kCentreEffect);
    effect->setFile(getString("particleSystemName", ""));
    // Stays hidden until the effector below shows it after the full duration, at the same moment
    // as the flash sound.
    effect->setVisible(false);
    effect->setEmitTime(100.0f);
    effect->onShow();
    effect->setPosition(point);
    // Beside the source effects when they have a parent; the screen itself otherwise, so
    // the effect always has an owner.
    Widget* owner = left != nullptr && left->getParent() != nullptr ? left->getParent() : this;
    Widget* centreEffect = owner->addOwnedChild(std::move(effect), 100);
    if (centreEffect != nullptr) {
        auto* show = new EffectorWidgetSetVisible(true);
        show->setTarget(centreEffect);
        show->setDelay(m_duration);
        addEffector(show);
    }
    if (Widget* reaction = findChild("reaction", true))
        addEffector(new EffectorWidgetAlpha(reaction, 0.0f, 1.0f / 3.0f, 0.0f, 1.0f));
    auto* flash = new ActionPlaySound();
    flash->setSound("flash");
    flash->setDelay(m_duration);
    addEffector(flash);
}

void BaseLayoutReaction::setupPentagram()
{
    auto* picture = dynamic_cast<ZImage*>(findChild("reaction_pentagram", true));
    GameFlow* games = flow();
    // Without the picture or a game flow, the pentagram is left as the layout defines it.
    if (picture == nullptr || games == nullptr)
        return;
    Pentagram& light = games->getPentagram();
    picture->setImagePath(pentagramPicture(light.getType(), light.getPower()));
    picture->onLoadResources(false);
}

void BaseLayoutReaction::setupPowerLabel()
{
    auto* label = dynamic_cast<Label*>(findChild("power", true));
    if (label == nullptr)
        return;
    GameFlow* games = flow();
    const std::int64_t power = games != nullptr ? static_cast<std::int64_t>(games->getPentagram().getPower()) : 0;
    // The counter gets the same duration as the effects, and update() passes it the time elapsed
    // since the showing began rather than the frame's step.
    m_counter.start(label, m_cost, m_duration, power);
}

void BaseLayoutReaction::update(const ZTime& dt)
{
    Layout::update(dt);
    m_effects.update(dt);
    m_elapsed = m_elapsed + dt;
    followElements();
    m_counter.update(m_elapsed);
    if (!m_effects.isEmpty())
        return;
    // The first update with no effectors left only marks the centre effect and returns. The exit
    // waits for an update in which the effect can no longer be found, so the effect is gone before
    // the layout changes.
    if (Widget* centre = findChild(kCentreEffect, true)) {
        centre->markForRemoval();
        return;
    }
    if (!m_finished)
        finish();
}

void BaseLayoutReaction::followElements()
{
    // The pictures are looked up by the names "0" and "1" on every update, so a pair with either
    // widget missing is simply skipped until both exist.
    const std::pair<const char*, const char*> pairs[] = {{"ps_left_element", "0"}, {"ps_right_element", "1"}};
    for (const auto& [effectName, pictureName] : pairs) {
        Widget* effect = findChild(effectName, true);
        Widget* picture = findChild(pictureName, true);
        if (effect == nullptr || picture == nullptr)
            continue;
        // Adding the pivot puts the effect on the picture's pivot point instead of its position.
        // Visibility is copied too, so an effect disappears together with its picture.
        const ofPoint at = picture->getPosition() + picture->getPivot();
        effect->setPosition(at);
        effect->setVisible(picture->isVisible());
    }
}

bool BaseLayoutReaction::touchDown(const ofPoint& point)
{
    Layout::touchDown(point);
    // Claims every touch, whatever the base class answered, and the release then ends the screen
    // wherever it happens.
    return true;
}

void BaseLayoutReaction::touchUp(const ofPoint& point)
{
    Layout::touchUp(point);
    finish();
}

bool BaseLayoutReaction::onBack()
{
    finish();
    return true;
}

void BaseLayoutReaction::onLostFocus()
{
    // Losing focus leads back to the groups without a hand-over, so the record is not sent to the
    // result screen on this path.
    setPendingLayout(kGroupsLayout);
}

void BaseLayoutReaction::takePendingLayout(std::string& name)
{
    name = kGroupsLayout;
}

bool BaseLayoutReaction::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "skip")
        finish();
    else if (command == "initialize")
        screenServices().changeLayout(kGroupsLayout, "");
    // False is returned for the commands handled above as well.
    return false;
}

void BaseLayoutReaction::finish()
{
    // The lock is held across the hand-over and the layout change. It is not recursive, so nothing
    // called from here may enter finish() or onShow() of this screen on the same thread.
    std::lock_guard<std::mutex> lock(m_finishLock);
    if (m_finished)
        return;
    // Queued before the switch, so the text is already waiting when the result layout looks for
    // it.
    screenServices().messageQueue().addMessage(ReactionRecord::kResultMessageName, m_recordText);
    screenServices().changeLayout(kResultLayout, "");
    m_finished = true;
}

void BaseLayoutReaction::deleteCreated()
{
    for (Widget* widget : m_created) {
        // Hidden first, so pictures give back what they took from the image manager.
        widget->removeFromParent();
        widget->onHide();
        delete widget;
    }
    // Emptying the list makes a second call harmless: onHide() runs this first and the destructor
    // runs it again.
    m_created.clear();
}

void BaseLayoutReaction::onHide()
{
    deleteCreated();
    // A tap can end the screen before the centre effect was removed; it leaves with the
    // showing instead of piling up under its parent.
    while (Widget* centre = findChild(kCentreEffect, true)) {
        if (Widget* parent = centre->getParent())
            parent->removeChild(centre);
        else
            break;
    }
    m_effects.clear();
    // Releases the label handed over in setupPowerLabel(), so the counter does not hold on to it
    // between showings.
    m_counter.unbind();
    Layout::onHide();
}
