/*
 * Runs the planet screen: onShow finds the widgets, ties the planet to its control and chooses
 * between revealing waiting elements, the intro and the plain view. From then on update drives the
 * frame: intro picks feed the cinema, the cinema and the control advance, and gliding and button
 * spin add moves of their own. Events steer the cinema and end the intro. The intro's and the
 * buttons' turns pass through rotateBy, which keeps the parallax layers with the planet and does
 * nothing in city mode. Whether the intro has been seen is kept in the config.
 */
#include "planet/PlanetLayout.h"

#include "core/app/Application.h"
#include "core/app/WaitScreen.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "planet/PlanetLogic.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetScaler.h"
#include "planet/PlanetServices.h"
#include "render/widgets/WidgetPath.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <deque>

namespace {

constexpr char kShowedIntro[] = "showed_intro";
constexpr char kCinemaStarted[] = "cinems_started";
constexpr char kPlayParam[] = R"({"cmd":"play"})";
// processEvent has a branch for each of these names; one added here needs its branch there.
constexpr const char* kHeardEvents[] = {"e_show_planet_cinema", "e_planet_back",       "e_appear_anim_finish",
                                        "e_stop_show_intro",    "e_stop_twist_planet", "e_shower_finish"};

} // namespace

PlanetLayout::PlanetLayout() = default;

PlanetLayout::~PlanetLayout() = default;

void PlanetLayout::post(const std::string& name)
{
    dispatchZEvent(name, this, kPlayParam);
}

void PlanetLayout::onShow()
{
    WaitScreen::hide();
    PlanetLogic& logic = PlanetLogic::instance();
    logic.updateOpenedElements(true);
    Layout::onShow();

    // Cleared at each showing, because without a "ui" child the lookup is skipped and spinStep
    // would go on reading buttons found at an earlier one.
    m_rotLeft = nullptr;
    m_rotRight = nullptr;
    if (findChild("ui") != nullptr) {
        m_rotLeft = dynamic_cast<ZButton*>(findChild("rot_left", true));
        m_rotRight = dynamic_cast<ZButton*>(findChild("rot_right", true));
    }
    m_planet = findChild("Planet", true);
    if (Widget* ani = findChild("planet_ani", true))
        ani->setVisible(false);
    if (Widget* fog = findChild("fog", true)) {
        fog->setVisible(true);
        fog->setColor(0xFFFFFFFFu);
    }

    m_control.setMode(getString("planet_mode", "planet") == "city" ? IPlanetControl::kCityMode
                                                                   : IPlanetControl::kPlanetMode);
    m_control.setWidget(m_planet);
    m_cinema.setControl(&m_control);
    m_control.getScaler().setMaxScale(getFloat("max_scale", PlanetScaler::kDefaultMaxScale));
    // Done while setWidget has just centred the planet and turned it to 0, and before the random
    // turn below.
    logic.computeAngles(m_control);

    for (const char* name : kHeardEvents)
        listen(name);

    m_parallaxFar.init(&m_control, findChild("parallax_far", true));
    m_parallaxNear.init(&m_control, findChild("parallax_near", true));
    if (GameFlow* flow = PlanetServices::instance().getGameFlow())
        flow->showSwitchedMessage();
    const Config* config = Application::currentConfig();
    m_showedIntro = config != nullptr && config->getBool(kShowedIntro);

    m_introRunning = false;
    if (logic.countWaitingElements() != 0) {
        post("e_planet_init");
        m_control.getScaler().setZoom(0.0f, -1.0f);
        m_control.getMover().centre(0.0f);
        m_cinema.start(PlanetCinema::kModeOneByOne);
    } else {
        // The turn draws from the core's seeded source, so a replay shows the same planet.
        m_control.getScaler().setZoom(0.0f, 0.0f);
        m_control.getRotate().rotateTo(0.0f, false, ofRandomf() * 360.0f);
        m_control.getMover().centre(0.0f);
        if (m_showedIntro)
            post("e_planet_show");
        else
            startIntro();
    }
    // A first visit that opens with waiting elements reveals them one by one; the intro,
    // which nothing would end on this visit, waits for a later one.
    logic.setIntroMode(m_introRunning);
    addReturnTarget();

    m_appearAnimFinished = false;
    m_spinSpeed = 0.0f;
    m_spinDirection = 0.0f;
    m_spinDamping = kSpinDamping;
    updateCinemaButton();
}

void PlanetLayout::startIntro()
{
    // Set ahead of the early return, so that update turns the planet and picks elements even when
    // there is no intro widget to read the moves from.
    m_introRunning = true;
    m_cinema.setMode(PlanetCinema::kModeShower);
    post("e_planet_show_intro");
    Widget* intro = findChild("planet_show_intro", true);
    if (intro == nullptr || m_planet == nullptr) {
        ofLog(OF_WARNING, "Planet screen \"%s\": no child \"planet_show_intro\"; the intro starts in place",
              getName().c_str());
        return;
    }
    const ofRectangle& rect = m_planet->getRect();
    // Two instant steps, with duration 0, set the starting size and place; the timed move and zoom
    // at the end then run together from there. Offsets are fractions of the planet's rect: a
    // height of 500 with the default 0.6 moves it by 300 in y over 4 seconds.
    m_control.getScaler().setZoom(0.0f, intro->getFloat("initial_scale", 0.0f));
    m_control.getMover().moveBy({intro->getFloat("initial_x", 0.0f) * rect.width,
                                 intro->getFloat("initial_y", 0.0f) * rect.height},
                                0.0f, PlanetMover::kLinear);
    m_introAngleOffset = intro->getFloat("d_alfa_showed_element", 30.0f);
    const float duration = intro->getFloat("duration_will_appear_intro", 4.0f);
    m_control.getMover().moveBy({intro->getFloat("intro_move_x", 0.0f) * rect.width,
                                 intro->getFloat("intro_move_y", 0.6f) * rect.height},
                                duration, PlanetMover::kLinear);
    m_control.getScaler().setZoom(duration, intro->getFloat("intro_scale", 1.6f));
}

void PlanetLayout::addReturnTarget()
{
    ScreenServices& services = screenServices();
    const std::string message = services.messageQueue().takeMessage("planetGoTo");
    if (message.empty())
        return;
    const Json target(message);
    const std::string layout = target.get("layout").toString();
    std::deque<std::string>* history = services.layoutHistory();
    if (layout.empty() || history == nullptr)
        return;
    if (history->empty() || history->back() != layout)
        history->push_back(layout);
}

void PlanetLayout::update(const ZTime& dt)
{
    const float seconds = static_cast<float>(dt.toSeconds());
    if (GameFlow* flow = PlanetServices::instance().getGameFlow())
        flow->update(dt);
    Layout::update(dt);
    m_multiTouchJustEnded = false;
    if (m_touchCount > 1)
        m_pinchTimer += dt;
    PlanetLogic& logic = PlanetLogic::instance();
    // The spin and the intro's picks end with the intro mode.
    if (m_introRunning && !m_showedIntro && logic.isIntroMode()) {
        rotateBy(0.0f, false, kIntroDegreesPerSecond * seconds);
        if (isCityMode()) {
            if (m_planet != nullptr)
                logic.pickIntroElementsAcross(static_cast<int>(m_planet->getRect().width));
        } else {
            // With the planet turned by 90 and an offset of 30 the pick is made near 240; without
            // a planet it would be near 330.
            const float rotation = m_planet != nullptr ? m_planet->getRotation().degrees() : 0.0f;
            logic.pickIntroElementsNearAngle(360.0f - rotation - m_introAngleOffset);
        }
        m_cinema.showNextElement();
    }
    m_cinema.update(dt);
    m_doubleRelease.advance(dt);
    m_control.update(dt);
    glideStep(seconds);
    // Read after the cinema's update, so the button spin can resume in the same frame in which the
    // last effects finish.
    m_cinemaRunning = m_cinema.isRunning();
    if (!m_cinemaRunning)
        spinStep(seconds);
    m_parallaxFar.update(seconds);
    m_parallaxNear.update(seconds);
}

void PlanetLayout::glideStep(float seconds)
{
    if (!m_swipe.isGliding())
        return;
    // The step lasts one frame's time, and because the control was updated just before, it is
    // played out from the next update on.
    m_control.getMover().moveBy(m_swipe.decay(seconds), seconds, PlanetMover::kLinear);
    // Checked again since decay may have ended the glide; settle then runs once, as the test at
    // the top returns on later frames.
    if (!m_swipe.isGliding()) {
        m_control.getMover().settle(kSettleSeconds);
        m_swipe.clear();
    }
}

void PlanetLayout::spinStep(float seconds)
{
    if (m_rotLeft != nullptr && m_rotLeft->isPressed()) {
        m_spinSpeed = kSpinSpeed;
        m_spinDirection = -1.0f;
    } else if (m_rotRight != nullptr && m_rotRight->isPressed()) {
        m_spinSpeed = kSpinSpeed;
        m_spinDirection = 1.0f;
    }
    float step = 0.0f;
    if (m_spinSpeed > 1.0f) {
        step = seconds * m_spinSpeed * m_spinDirection;
        // A share of the speed goes at each call, whatever the frame time: with a damping of 0.1,
        // a speed of 100 goes to 90, then 81. At 1 or below the planet stands still.
        m_spinSpeed -= m_spinDamping * m_spinSpeed;
    }
    rotateBy(0.0f, false, step);
}

void PlanetLayout::rotateBy(float duration, bool decelerating, float delta)
{
    if (isCityMode())
        return;
    // Both steps are recorded before the zero test, so a standstill passed on by spinStep shows up
    // as 0 instead of leaving the last turn in place.
    m_prevRotationStep = m_lastRotationStep;
    m_lastRotationStep = delta;
    if (delta == 0.0f)
        return;
    m_control.getRotate().rotateBy(duration, decelerating, delta);
    m_parallaxFar.rotateBy(duration, decelerating, delta);
    m_parallaxNear.rotateBy(duration, decelerating, delta);
}

bool PlanetLayout::processEvent(Event* event)
{
    const std::string& name = event->name;
    if (name == "e_stop_twist_planet") {
        // Intro mode goes off first so that update stops picking elements; the chains are dropped
        // before the pictures are restored, or a running effect could change them again.
        PlanetLogic::instance().setIntroMode(false);
        m_cinema.stop(true);
        // The intro lit elements that are not discovered yet: they go dark again.
        restoreElementPictures();
    } else if (name == "e_stop_show_intro") {
        if (!m_showedIntro) {
            m_showedIntro = true;
            rotateBy(3.0f, true, 90.0f);
            if (Config* config = Application::currentConfig())
                config->setLong(kShowedIntro, 1);
        }
    } else if (name == "e_show_planet_cinema") {
        if (const Json* param = event->paramAs<Json>())
            cinemaControl(param->get("cmd").toString());
    } else if (name == "e_planet_back") {
        goBack();
    } else if (name == "e_appear_anim_finish") {
        m_cinema.start(PlanetCinema::kModeOneByOne);
        m_appearAnimFinished = true;
    } else if (name == "e_shower_finish") {
        // The start command sets this property and finish clears it, so a reveal the screen began
        // on its own before any such command does not send the hide event.
        if (getBool(kCinemaStarted, false))
            dispatchNamedEvent("e_cinema_hide", nullptr);
    }
    return false;
}

void PlanetLayout::goBack()
{
    MessageQueue& messages = screenServices().messageQueue();
    // Cleared before adding, so no older departure stays in the queue beside this one, and done
    // ahead of the command that leaves the screen.
    messages.clearMessages("msg_id_transition_from_planet");
    messages.addMessage("msg_id_transition_from_planet", getName());
    if (Application* application = Application::instance())
        application->processCommand("layout", {"back", "crossfade"});
}

bool PlanetLayout::onBack()
{
    if (isIntroRunning())
        return false;
    return Layout::onBack();
}

bool PlanetLayout::processCommand(const std::string&, const std::vector<std::string>&)
{
    return false;
}

void PlanetLayout::cinemaControl(const std::string& command)
{
    if (command == "start") {
        setProperty(kCinemaStarted, "1");
        setCinemaPaused(false);
        PlanetLogic::instance().replayAll();
        // start is refused while effects run, so the unfinished chains are dropped first.
        m_cinema.stop(false);
        m_cinema.start(PlanetCinema::kModeReplay);
    } else if (command == "finish") {
        setProperty(kCinemaStarted, "0");
        m_cinema.finish();
    } else if (command == "pause") {
        setCinemaPaused(true);
        m_cinema.setPaused(true);
    } else if (command == "play") {
        setCinemaPaused(false);
        m_cinema.setPaused(false);
        if (!PlanetCinema::isBusy() || m_cinema.isRunning())
            dispatchNamedEvent("e_cinema_hide", nullptr);
        else if (PlanetLogic::instance().nextElementToShow() != nullptr)
            m_cinema.showNextElement();
        else
            dispatchNamedEvent("e_cinema_hide", nullptr);
    } else if (command == "next") {
        setCinemaPaused(false);
        // The pause is lifted before the request because a paused cinema starts no new element.
        m_cinema.setPaused(false);
        m_cinema.showNextElement();
    }
}

// Swaps the visible button; the cinema's own pause is left to the caller.
void PlanetLayout::setCinemaPaused(bool paused)
{
    Widget* cinema = findChild("cinema", true);
    if (cinema == nullptr)
        return;
    if (Widget* pause = cinema->findChild("pause", true))
        pause->setVisible(!paused);
    if (Widget* play = cinema->findChild("play", true))
        play->setVisible(paused);
}

void PlanetLayout::updateCinemaButton()
{
    const int opened = PlanetLogic::instance().countOpenedNonInitial();
    auto* button = dynamic_cast<ZButton*>(findWidgetByPath("root/*/toolbar/*/cinema", this));
    if (button == nullptr)
        return;
    if (Widget* icon = button->findChild("icon", true)) {
        // The undimmed colour is kept at the first call, so a later visit dims from it again
        // rather than from the dimmed one: an alpha of 255 gives 102 each time, not 102 and then
        // 40.
        if (!icon->hasProperty("color"))
            icon->setProperty("color", std::to_string(static_cast<std::int32_t>(icon->getColor())));
        const auto stored = static_cast<std::uint32_t>(icon->getInt("color", -1));
        const float alphaFactor = opened < 1 ? 0.4f : 1.0f;
        const auto alpha = static_cast<std::uint32_t>(static_cast<float>(stored >> 24) * alphaFactor);
        icon->setColor((stored & 0x00FFFFFFu) | (alpha << 24));
    }
    button->setEnabled(opened > 0);
}

void PlanetLayout::restoreElementPictures()
{
    for (const auto& [name, element] : PlanetLogic::instance().getElements()) {
        Widget* picture = element->getWidget();
        if (picture == nullptr)
            continue;
        // A picture without the property turns opaque white, as -1 casts to 0xFFFFFFFF.
        picture->setColor(static_cast<std::uint32_t>(picture->getInt("color", -1)));
        picture->setVisible(element->isOpened() && element->isShown());
    }
}

void PlanetLayout::onDeactivate()
{
    // The chains go without restoring alpha, as the next call sets the whole colour; the order
    // matters, or an effect could alter a picture already restored.
    m_cinema.stop(false);
    restoreElementPictures();
    Layout::onDeactivate();
    m_appearAnimFinished = false;
}

void PlanetLayout::onHide()
{
    // Unsubscribed first, so events posted during the rest of the hide no longer reach
    // processEvent.
    unlistenAll();
    PlanetLogic::instance().markAllShown();
    Layout::onHide();
}
