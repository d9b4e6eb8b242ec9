/*
 * Plays a staged cutscene. loadFromXml takes the widgets and playback settings, onShow parses the
 * script file into m_script and starts the first stage, and update starts a further one when
 * m_stageClock reaches m_stageEnd. nextStage sets the caption and the end time, then hands each
 * Action to createAction, which changes widgets, adds effectors or sends commands. While a track
 * plays, its position replaces the stage clock, so skip can move on by seeking. onHide drops the
 * effectors and the widget pointers that onShow looked up.
 */
#include "progress/teaser/LayoutTeaser.h"

#include "animation/AnimationController.h"
#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetOscillators.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "progress/teaser/TeaserXml.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

namespace {

bool hasAttribute(const TiXmlElement* element, const char* name)
{
    return element->Attribute(name) != nullptr;
}

// The parameters of a "command" or "custom" action: `param`, then each Param's `value`.
std::vector<std::string> actionParams(const TiXmlElement* action)
{
    // A param of "a" followed by Params "b" and "c" gives [a, b, c]. A Param without a value adds
    // an empty string, so later parameters keep their positions.
    std::vector<std::string> params;
    if (const char* param = action->Attribute("param"))
        params.emplace_back(param);
    for (const TiXmlElement* child = action->FirstChildElement("Param"); child != nullptr;
         child = child->NextSiblingElement("Param"))
        params.push_back(getAttrString(child, "value", ""));
    return params;
}

} // namespace

LayoutTeaser::LayoutTeaser() = default;

LayoutTeaser::~LayoutTeaser()
{
    m_effectors.clear();
}

void LayoutTeaser::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    // The screen is read again for every script it plays.
    removeAllChildren();
    // Reset ahead of the null check below, so a null element leaves the screen skippable.
    m_skippable = true;
    Layout::loadFromXml(basePath, element);
    m_musicTrack.clear();
    if (element == nullptr)
        return;
    m_defaultStageTime = ZTime::fromSeconds(readScriptNumber(element, "stage_time", 0.0f, basePath));
    m_musicTrack = getAttrString(element, "music", "");
    m_skippable = readScriptNumber(element, "skip", 1.0f, basePath) != 0.0f;
}

const std::string& LayoutTeaser::scriptFile() const
{
    return getXmlFile();
}

void LayoutTeaser::onShow()
{
    Layout::onShow();
    m_voice = nullptr;
    m_finished = false;
    m_effectors.clear();
    m_idCounter = 0;
    // Clock and end both start at zero, so the first stage's end equals its own length.
    m_stageEnd = ZTime();
    m_stageClock = ZTime();
    m_caption = dynamic_cast<Label*>(findChild("teaser_text", true));
    m_flash = findChild("blink", false);
    if (Widget* skipButton = findChild("skip", false))
        skipButton->setVisible(isSkippable());

    // The stage pointer is cleared before the document it points into is freed.
    m_nextStage = nullptr;
    m_script.reset();
    std::string text;
    const Application* application = Application::instance();
    Device* device = Device::instance();
    const std::string path = application != nullptr ? application->aspectPath(scriptFile()) : scriptFile();
    if (device != nullptr && !scriptFile().empty() && device->readResourceFile(path, text)) {
        m_script = std::make_unique<TiXmlDocument>();
        const bool parsed = parseXml(*m_script, text, TIXML_DEFAULT_ENCODING);
        const TiXmlElement* root = m_script->RootElement();
        if (!parsed || root == nullptr || std::string(root->Value()) != "Layout")
            ofLog(OF_ERROR, "Cutscene %s: no <Layout> script; the screen shows its widgets only", path.c_str());
        else
            m_nextStage = root->FirstChildElement("Stage");
    } else {
        ofLog(OF_ERROR, "Cutscene %s cannot be read; the screen shows its widgets only", path.c_str());
    }
    if (m_nextStage != nullptr)
        nextStage();
    else
        m_finished = true;
}

void LayoutTeaser::onActivate()
{
    Layout::onActivate();
    if (!m_musicTrack.empty()) {
        screenServices().playTrack(m_musicTrack);
        m_noMusic = false;
    } else {
        m_noMusic = true;
    }
    // Watched time counts from activation and sums frame times, so seeking the track does not
    // change it.
    m_watchedTime = ZTime();
}

void LayoutTeaser::finishControllers()
{
    for (AnimationController* controller : m_started)
        controller->finish();
    m_started.clear();
}

void LayoutTeaser::onHide()
{
    finishControllers();
    m_effectors.clear();
    m_idCounter = 0;
    m_caption = nullptr;
    m_flash = nullptr;
    Layout::onHide();
    if (!m_musicTrack.empty())
        screenServices().stopTrack(m_musicTrack);
    // Listeners get a pointer to this local, so they must copy the value and not keep the pointer.
    ZTime watched = m_watchedTime;
    dispatchNamedEvent(kEventTeaserWatchTime, static_cast<Widget*>(this), &watched);
}

void LayoutTeaser::update(const ZTime& dt)
{
    Layout::update(dt);
    m_stageClock += dt;
    m_watchedTime += dt;
    m_effectors.update(dt);
    ScreenServices& services = screenServices();
    // The track's position wins over the summed frame times, which keeps stages in step with the
    // music: with an end at 12 s and the track at 12.1 s, the next stage starts in this update.
    // One update starts at most one stage, however far the clock has run.
    if (services.isTrackPlaying())
        m_stageClock = services.getTrackPosition();
    if (m_stageClock >= m_stageEnd && !m_finished)
        nextStage();
}

void LayoutTeaser::nextStage()
{
    const TiXmlElement* stage = m_nextStage;
    if (stage == nullptr) {
        m_finished = true;
        return;
    }
    if (m_flash != nullptr) {
        m_flash->setVisible(true);
        screenServices().playSound(kTransitionSound);
    }
    if (const char* text = stage->Attribute("text"); text != nullptr && m_caption != nullptr)
        m_caption->setText(true, text);
    // The end is counted from the clock, not from the previous end: a stage of 3 s started at 4.1
    // s ends at 7.1 s. An absent or unreadable time uses the default length.
    const float seconds =
        hasAttribute(stage, "time")
            ? readScriptNumber(stage, "time", static_cast<float>(m_defaultStageTime.toSeconds()), scriptFile())
            : static_cast<float>(m_defaultStageTime.toSeconds());
    m_stageEnd = m_stageClock + ZTime::fromSeconds(seconds);
    // The previous stage's controllers are finished before the new actions put theirs into
    // m_started.
    finishControllers();
    // The stage's own element stays valid: the document lives until the next showing.
    m_nextStage = stage->NextSiblingElement("Stage");
    // Finished means that the last stage has started, not that its time is over. update then stops
    // advancing, and this stage stays up until something leaves the screen.
    if (m_nextStage == nullptr)
        m_finished = true;
    for (const TiXmlElement* action = stage->FirstChildElement("Action"); action != nullptr;
         action = action->NextSiblingElement("Action"))
        createAction(action);
}

std::string LayoutTeaser::makeEffectorId(const std::string& itemName)
{
    // The counter is shared by all items: "cloud", "moon" and "cloud" again give cloud1, moon2 and
    // cloud3, so two effects on one item get different ids.
    return itemName + std::to_string(++m_idCounter);
}

// Actions find their widget by name. When the item is missing or is not a ZImage, the move, rotate
// and scale actions return without adding an effector.
void LayoutTeaser::createAction(const TiXmlElement* action)
{
    if (action == nullptr)
        return;
    const std::string name = getAttrString(action, "name", "");
    const std::string file = scriptFile();
    Widget* item = nullptr;
    if (const char* itemName = action->Attribute("item"))
        item = findChild(itemName, true);
    auto* image = dynamic_cast<ZImage*>(item);
    // An id given in the script is what a later "stop" can name; without one, an id is made from
    // the item's name.
    const auto idFor = [&](Widget* widget) {
        return hasAttribute(action, "id") ? getAttrString(action, "id", "") : makeEffectorId(widget->getName());
    };
    const auto number = [&](const char* key, float fallback) { return readScriptNumber(action, key, fallback, file); };

    if (name == "show") {
        if (item == nullptr)
            return;
        item->setVisible(true);
        collectAnimationControllers(item, m_started, true);
        for (AnimationController* controller : m_started)
            controller->play(true);
    } else if (name == "hide") {
        if (item != nullptr)
            item->setVisible(false);
    } else if (name == "move_speed") {
        if (image == nullptr)
            return;
        const ofPoint velocity(number("speed_x", 0.0f), number("speed_y", 0.0f), 0.0f);
        m_effectors.addNamed(idFor(image), new EffectorImageMoveSpeed(image, velocity), true);
    } else if (name == "move_sin") {
        if (image == nullptr)
            return;
        const ofPoint speed(number("speed_x", 0.0f), number("speed_y", 0.0f), 0.0f);
        const ofPoint amp(number("amp_x", 0.0f), number("amp_y", 0.0f), 0.0f);
        m_effectors.addNamed(idFor(image), new EffectorWidgetMoveSin(image, speed, amp, ofPoint()), true);
    } else if (name == "rotate_speed") {
        if (image == nullptr || !hasAttribute(action, "speed"))
            return;
        m_effectors.addNamed(idFor(image), new EffectorImageRotateSpeed(image, number("speed", 0.0f)), true);
    } else if (name == "rotate_sin") {
        if (image == nullptr)
            return;
        const ofPoint pivot(number("center_x", -1.0f), number("center_y", -1.0f), 0.0f);
        m_effectors.addNamed(idFor(image),
                             new EffectorImageRotateSin(image, pivot, number("speed", 1.0f), number("amp", 0.0f)),
                             true);
    } else if (name == "scale_speed") {
        if (image == nullptr || !hasAttribute(action, "speed"))
            return;
        m_effectors.addNamed(idFor(image),
                             new EffectorImageScaleSpeed(image, image->getTexture(), number("speed", 0.0f)), true);
    } else if (name == "scale_sin") {
        if (image == nullptr || !hasAttribute(action, "amp"))
            return;
        m_effectors.addNamed(idFor(image), new EffectorImageScaleSin(image, number("speed", 1.0f), number("amp", 0.0f)),
                             true);
    } else if (name == "stop") {
        if (hasAttribute(action, "id"))
            m_effectors.removeNamed(getAttrString(action, "id", ""));
    } else if (name == "command") {
        // This goes through the registry with an optional handler name, while "custom" below calls
        // the item itself and needs it to be a CommandHandler.
        const std::string command = getAttrString(action, "cmd", "");
        if (!command.empty())
            CommandHandlerRegistry::instance().dispatch(
                CommandBinding(command, actionParams(action), getAttrString(action, "handler", "")));
    } else if (name == "custom") {
        auto* handler = dynamic_cast<CommandHandler*>(item);
        const std::string command = getAttrString(action, "cmd", "");
        if (handler != nullptr && !command.empty())
            handler->processCommand(command, actionParams(action));
    } else if (name == "voice") {
        if (!hasAttribute(action, "id"))
            return;
        ScreenServices& services = screenServices();
        // One voice at a time: the earlier one is stopped under its old name before m_voiceName is
        // overwritten.
        if (m_voice != nullptr)
            services.stopVoice(m_voiceName, m_voice);
        m_voiceName = getAttrString(action, "id", "");
        m_voice = services.playVoice(m_voiceName);
    }
    // "hideblink" and unlisted names do nothing.
}

void LayoutTeaser::skip()
{
    ScreenServices& services = screenServices();
    if (m_voice != nullptr) {
        services.stopVoice(m_voiceName, m_voice);
        m_voice = nullptr;
    }
    // With no track playing, or none of the screen's own, the next stage starts at once. A
    // seekable track jumps to m_stageEnd instead, and the next update reads that position and
    // starts the stage.
    if (!services.isTrackPlaying() || m_noMusic) {
        nextStage();
    } else if (services.canSeekTrack()) {
        services.setTrackPosition(m_stageEnd);
    } else {
        // A track that cannot seek cannot be brought to the stage's end, so all remaining stages
        // are started in a row. The loop ends because nextStage sets m_finished at the last one.
        while (!m_finished)
            nextStage();
    }
    if (m_nextStage != nullptr)
        if (const char* text = m_nextStage->Attribute("text")) {
            std::string key = text;
            dispatchNamedEvent(kEventTeaserSkip, nullptr, &key);
        }
}

void LayoutTeaser::touchUp(const ofPoint& point)
{
    if (isSkippable())
        skip();
}

// The back key skips even where taps are ignored, and true is returned whether or not a stage was
// left.
bool LayoutTeaser::onBack()
{
    skip();
    return true;
}

void LayoutTeaser::onLostFocus()
{
    if (m_musicTrack.empty())
        return;
    ScreenServices& services = screenServices();
    // A negative position means that none was saved, and onGotFocus then returns early. The real
    // one is read before the track is stopped.
    m_pausedPosition = ZTime::fromMilliseconds(-1.0);
    if (services.canSeekTrack())
        m_pausedPosition = services.getTrackPosition();
    services.stopTrack(m_musicTrack);
}

void LayoutTeaser::onGotFocus()
{
    if (m_musicTrack.empty() || m_pausedPosition < ZTime())
        return;
    ScreenServices& services = screenServices();
    services.playTrack(m_musicTrack);
    services.setTrackPosition(m_pausedPosition);
    // Cleared so that a second focus event without a loss in between does not restart the track.
    m_pausedPosition = ZTime::fromMilliseconds(-1.0);
}
