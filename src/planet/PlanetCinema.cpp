/*
 * Plays the reveal of newly opened planet elements as chains of timed effects on their pictures.
 * start picks the mode and shows the first element; update then advances the running groups and
 * asks for the next element, when the last group ends in the one-by-one and replay modes or at a
 * fixed interval otherwise. When nothing is left running, the busy flag is cleared and the finish
 * event goes out. While the view is moving the groups are normally held, so that a reveal is not
 * played before the camera arrives. stop drops the chains midway, and finish puts opened elements
 * straight into their final look.
 */
#include "planet/PlanetCinema.h"

#include "animation/EffectorChain.h"
#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/MessageActions.h"
#include "animation/ValueActions.h"
#include "animation/particles/ParticleWidget.h"
#include "core/events/EventBus.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "planet/PlanetCinemaState.h"
#include "planet/PlanetControl.h"
#include "planet/PlanetImage.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetScaler.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// Colours carry alpha in the top byte. Used as a colour, the mask itself is white with alpha 0.
constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;
constexpr float kMoveSeconds = 1.0f;
constexpr double kTimerTolerance = 1e-6;

// Rises from 0 to 1 at half time and falls back to 0, so a colour action eased by it ends where it
// began.
float oneSwell(float t)
{
    return std::fabs(std::sin(std::numbers::pi_v<float> * t));
}

// Peaks at 1/6, 1/2 and 5/6 of the time; over the glow's 2 seconds that is about 0.33, 1.0 and
// 1.67 s.
float threePulses(float t)
{
    return std::fabs(std::sin(3.0f * std::numbers::pi_v<float> * t));
}

ActionWait* makeWait(double seconds)
{
    auto* wait = new ActionWait();
    wait->setDuration(ZTime::fromSeconds(seconds));
    return wait;
}

ActionColor* makeColor(Widget* target, double seconds, std::uint32_t from, std::uint32_t to)
{
    auto* color = new ActionColor();
    color->setTarget(target);
    color->setDuration(ZTime::fromSeconds(seconds));
    color->setFrom(from);
    color->setTo(to);
    return color;
}

EffectorWidgetSetVisible* makeSetVisible(Widget* target, bool visible)
{
    auto* set = new EffectorWidgetSetVisible(visible);
    set->setTarget(target);
    return set;
}

ofPoint boundsCentre(const Widget& widget)
{
    const ofRectangle& b = widget.getBounds();
    return {b.x + b.width * 0.5f, b.y + b.height * 0.5f};
}

// The centre of the picture's local bounds in the planet's local coordinates.
ofPoint centreInPlanet(const Widget& picture, const Widget& planet)
{
    return planet.getInverseWorldMatrix().apply(picture.getWorldMatrix().apply(boundsCentre(picture)));
}

// The effect is added hidden, and a set-visible step in the chain reveals it later. The owner
// keeps the widget; the returned pointer only serves to build the chain.
ParticleWidget* addEffect(Widget* owner, const char* name, const char* file, float emitMilliseconds, const ofPoint& at,
                          float scale)
{
    auto effect = std::make_unique<ParticleWidget>(name);
    effect->setFile(file);
    effect->setEmitTime(emitMilliseconds);
    effect->setVisible(false);
    effect->setScale(scale);
    effect->setPosition(at);
    auto* added = static_cast<ParticleWidget*>(owner->addOwnedChild(std::move(effect)));
    added->onShow();
    added->onActivate();
    return added;
}

} // namespace

PlanetCinema::PlanetCinema() = default;

PlanetCinema::~PlanetCinema() = default;

bool PlanetCinema::isBusy()
{
    return planetCinemaBusy();
}

// Tests the groups rather than an empty list, because a finished group stays in m_groups until
// update erases it.
bool PlanetCinema::isRunning() const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [](const Reveal& reveal) { return !reveal.group->isFinished(); });
}

// Ignored while a reveal is still playing. One-by-one turns into the shower when kShowerFrom or
// more elements wait.
void PlanetCinema::start(int mode)
{
    if (isRunning())
        return;
    m_mode = mode;
    if (mode == kModeOneByOne && PlanetLogic::instance().countWaitingElements() >= kShowerFrom)
        m_mode = kModeShower;
    showNextElement();
    // Modes that do not focus on single elements show the whole planet instead: zoomed out to
    // level -1, unrotated and centred.
    if (m_mode != kModeOneByOne && m_mode != kModeReplay && m_control != nullptr) {
        m_control->getScaler().setZoom(kMoveSeconds, -1.0f);
        m_control->getRotate().rotateTo(kMoveSeconds, false, 0.0f);
        m_control->getMover().centre(0.0f);
    }
    setPlanetCinemaBusy(isRunning());
}

void PlanetCinema::showNextElement()
{
    PlanetLogic& logic = PlanetLogic::instance();
    const bool intro = logic.isIntroMode();
    PlanetElement* element = logic.nextElementToShow();
    if (element == nullptr)
        return;
    // Marked before the checks below, so an element that cannot be played is not offered again. An
    // intro pick is not saved, and outside the intro it is not played either.
    element->markShown();
    if (!element->isIntroPick())
        logic.save();
    else if (!intro)
        return;
    Widget* picture = element->getWidget();
    // An element without a picture counts as shown, with nothing to play.
    if (picture == nullptr)
        return;

    auto group = std::make_unique<EffectorGroup>();
    auto* chain = new EffectorChain();
    group->add(chain, true);
    const bool oneByOne = m_mode == kModeOneByOne || m_mode == kModeReplay;
    std::vector<Widget*> effects;
    if (!intro && oneByOne)
        effects = addParticles(picture, *chain);

    const std::uint32_t color = planetStoredColor(*picture);
    // Fades alpha in while keeping the colour: a stored 0x80FFFFFF runs from 0x00FFFFFF to
    // 0x80FFFFFF.
    chain->add(makeColor(picture, 0.5, color & kRgbMask, color), true);
    // The picture is made visible below before the chain reaches its fade, so it must be
    // transparent already or it would flash at full strength.
    picture->setColor(color & kRgbMask);
    if (m_mode != kModeReplay)
        addGlow(picture, *chain, intro);
    // The intro fades the picture out again; otherwise it is held for a second. With a glow,
    // one-by-one lasts 0.5 + 0.5 + 2 + 1 = 4 s and the intro 0.5 + 1 + 0.5 = 2 s.
    if (intro)
        chain->add(makeColor(picture, 0.5, color, color & kRgbMask), true);
    else
        chain->add(makeWait(1.0), true);
    // The particles have long died down by the end: their widgets go, so replays add none.
    for (Widget* effect : effects) {
        auto* remove = new ActionMarkedForDelete();
        remove->setTarget(effect);
        chain->add(remove, true);
    }
    picture->setVisible(true);
    if (oneByOne)
        focusOnElement(picture);
    m_groups.push_back(Reveal{std::move(group), WidgetRef(picture)});
    // A new reveal restarts the shower's interval.
    m_timer = ZTime::zero;
    postShowElement(element->getId());
}

// The burst is a child of the planet and the second effect a child of the picture, hence the
// different coordinates. Without a planet the burst is left out but the half-second wait stays.
// The caller queues the removal of the returned widgets.
std::vector<Widget*> PlanetCinema::addParticles(Widget* picture, EffectorChain& chain)
{
    std::vector<Widget*> effects;
    Widget* planet = m_control != nullptr ? m_control->getWidget() : nullptr;
    if (planet != nullptr) {
        // One burst where the element appears, above the planet's pictures.
        ParticleWidget* appear =
            addEffect(planet, "efx_appear", kAppearEffectFile, 1.0f, centreInPlanet(*picture, *planet), 0.4f);
        chain.add(makeSetVisible(appear, true), true);
        effects.push_back(appear);
    }
    chain.add(makeWait(0.5), true);
    ParticleWidget* show = addEffect(picture, "efx_show", kShowEffectFile, 1000.0f, boundsCentre(*picture), 0.5f);
    chain.add(makeSetVisible(show, true), true);
    effects.push_back(show);
    return effects;
}

void PlanetCinema::addGlow(Widget* picture, EffectorChain& chain, bool intro)
{
    const auto* graphics = dynamic_cast<const PlanetGraphics*>(picture);
    if (graphics == nullptr)
        return;
    // finish looks the copy up by this name, so the two strings must stay the same.
    std::unique_ptr<Widget> copy = graphics->clone("glow");
    // Over the picture exactly, whatever the size of its texture.
    const ofRectangle& bounds = picture->getBounds();
    copy->setRect(ofRectangle(0.0f, 0.0f, bounds.width, bounds.height));
    copy->setAdditiveBlending(true);
    copy->setVisible(false);
    Widget* glow = picture->addOwnedChild(std::move(copy));
    glow->onShow();
    glow->onActivate();
    chain.add(makeSetVisible(glow, true), true);
    // The easing returns to 0 at the end, so the glow is transparent again when the next step
    // hides it.
    ActionColor* swell = makeColor(glow, intro ? 1.0 : 2.0, kRgbMask, 0xFFFFFFFFu);
    swell->setEasing(intro ? &oneSwell : &threePulses);
    chain.add(swell, true);
    chain.add(makeSetVisible(glow, false), true);
    auto* remove = new ActionMarkedForDelete();
    remove->setTarget(glow);
    chain.add(remove, true);
    picture->setColor(kRgbMask);
}

void PlanetCinema::focusOnElement(Widget* picture)
{
    Widget* planet = m_control != nullptr ? m_control->getWidget() : nullptr;
    if (planet == nullptr)
        return;
    if (m_control->getMode() == IPlanetControl::kCityMode)
        focusInCityMode(planet, picture);
    else
        focusInPlanetMode(planet, picture);
}

void PlanetCinema::focusInPlanetMode(Widget* planet, Widget* picture)
{
    PlanetScaler& scaler = m_control->getScaler();
    // Scale and rotation are changed only for measuring and put back below, so the moves start
    // from the view the player sees.
    const ofPoint savedScale = planet->getScale();
    const Angle savedRotation = planet->getRotation();
    planet->setScale(scaler.levelToScale(0.0f));
    planet->setRotation(Angle::fromDegrees(0.0f));
    const ofPoint centre = boundsCentre(*planet);
    const ofPoint v = (centreInPlanet(*picture, *planet) - centre) * scaler.levelToScale(1.0f);
    // Signed angle from straight up (the unit vector of 270 degrees) to v.
    const float a = std::atan2(v.x, -v.y) * 180.0f / std::numbers::pi_v<float>;
    const float length = std::hypot(v.x, v.y);
    planet->setScale(savedScale);
    planet->setRotation(savedRotation);
    m_control->getMover().centreWithOffset(centre + ofPoint(0.0f, length, 0.0f), kMoveSeconds);
    m_control->getRotate().rotateTo(kMoveSeconds, false, -a);
    scaler.setZoom(kMoveSeconds, 1.0f);
}

// Works out the shift that brings the picture's middle to the middle of the usable screen. The
// sums hold for a planet scale of 1, which is why it is set first and not restored.
void PlanetCinema::focusInCityMode(Widget* planet, Widget* picture)
{
    planet->setScale(1.0f);
    const PlanetScreenGeometry geometry = PlanetServices::instance().getScreenGeometry();
    // A factor of 0 counts as 1, which keeps the divisions below defined.
    const float fit = geometry.fitScale != 0.0f ? geometry.fitScale : 1.0f;
    const float content = geometry.contentScale != 0.0f ? geometry.contentScale : 1.0f;
    const float width = geometry.usableWidth / fit / content;
    const float height = geometry.usableHeight / fit / content;
    const ofRectangle& rect = planet->getRect();
    const ofRectangle& own = picture->getRect();
    const float k = picture->getParent() != nullptr ? picture->getParent()->getScale().x : 1.0f;
    // With width 480, rect.x -100, own.x 200, own.width 40 and k 1, the shift is 240 + 100 - 220 =
    // 120. k covers the scale of the direct parent only.
    const ofPoint delta(width * 0.5f - rect.x - (own.x + own.width * 0.5f) * k,
                        height * 0.5f - rect.y - (own.y + own.height * 0.5f) * k, 0.0f);
    m_control->getMover().moveBy(delta, kMoveSeconds, PlanetMover::kLinear);
}

void PlanetCinema::postShowElement(const std::string& id)
{
    GameFlow* flow = PlanetServices::instance().getGameFlow();
    if (flow == nullptr || id.empty())
        return;
    std::string name = id;
    // The table is searched with a capital first letter, so "farm" becomes "Farm". The cast
    // matters because toupper is undefined for negative char values.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const Game::ElementMap& opened = flow->getOpenedElementNames();
    const auto found = opened.find(name);
    // An element the table does not know is revealed without telling anyone.
    if (found == opened.end() || found->second == nullptr)
        return;
    dispatchNamedEvent(kShowElementEvent, this, found->second);
}

void PlanetCinema::update(const ZTime& dt)
{
    // Taken before the groups advance, so the sequence continues only on the frame where the last
    // group ends, not on idle frames.
    const bool hadRunning = isRunning();
    PlanetLogic& logic = PlanetLogic::instance();
    const bool intro = logic.isIntroMode();
    const bool viewBusy = m_control != nullptr && m_control->isBusy();
    const bool zoomedOut = m_control != nullptr && m_control->getScaler().getLevel() == -1.0f;
    // A moving view holds the groups, except in the intro and in a shower that has already reached
    // full zoom-out. The timer below runs on regardless.
    if (!viewBusy || (m_mode == kModeShower && zoomedOut) || intro) {
        for (auto it = m_groups.begin(); it != m_groups.end();) {
            it->group->update(dt);
            it = it->group->isFinished() ? m_groups.erase(it) : std::next(it);
        }
    }
    if (intro)
        return;
    m_timer += dt;
    if (m_mode == kModeOneByOne || m_mode == kModeReplay) {
        if (hadRunning && !isRunning() && !m_paused)
            continueSequence(false);
        return;
    }
    // Frames of 1/60 s add up to a hair under 0.25 s: that does not cost a frame.
    if (m_timer.milliseconds() >= kShowerInterval.milliseconds() - kTimerTolerance && !m_paused)
        continueSequence(true);
}

// Busy is cleared before the event goes out, so listeners already find the cinema idle. The flag
// is a local variable: they must read it during the call and not keep the pointer.
void PlanetCinema::continueSequence(bool shower)
{
    showNextElement();
    if (isRunning()) {
        setPlanetCinemaBusy(true);
        return;
    }
    setPlanetCinemaBusy(false);
    std::int32_t flag = shower ? 1 : 0;
    dispatchNamedEvent(kShowerFinishEvent, this, &flag);
}

void PlanetCinema::stop(bool restoreAlpha)
{
    for (Reveal& reveal : m_groups) {
        reveal.group->clear();
        Widget* picture = reveal.picture.get();
        if (restoreAlpha && picture != nullptr) {
            // Keeps the current colour and takes only the stored alpha: 0x20FFFFFF with a stored
            // 0xFF808080 gives 0xFFFFFFFF.
            const std::uint32_t alpha = planetStoredColor(*picture) & ~kRgbMask;
            picture->setColor((picture->getColor() & kRgbMask) | alpha);
        }
    }
    m_groups.clear();
}

void PlanetCinema::finish()
{
    // The chains must go first, since their steps point at the glows removed below. Alpha needs no
    // restoring here because opened pictures get their whole stored colour back.
    stop(false);
    for (const auto& [name, element] : PlanetLogic::instance().getElements()) {
        Widget* picture = element->getWidget();
        if (picture == nullptr || !element->isOpened())
            continue;
        picture->setColor(planetStoredColor(*picture));
        picture->setVisible(true);
        // The chains are stopped: the glows they own go with their pictures' children.
        while (Widget* glow = picture->findChild("glow", true))
            glow->getParent()->removeChild(glow);
    }
}
