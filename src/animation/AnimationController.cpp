/*
 * Plays one action tree as a machine with the states stopped, playing and paused. Events are
 * turned into commands and commands into play, stop or pause, while update gives the tree time
 * only in the playing state. A start may rewind the tree and then asks the condition. A play asked
 * from inside the tree's own update is noted and carried out once that update returns. The command
 * handler name is registered on show and given up on deactivation or destruction.
 */
#include "animation/AnimationController.h"

#include "animation/ActionLoader.h"
#include "animation/ActionXml.h"
#include "animation/EffectorWidget.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/ZEvent.h"
#include "core/text/StringUtils.h"
#include "render/widgets/ConditionExpression.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"

#include <tinyxml.h>

#include <utility>

AnimationController::AnimationController() = default;

AnimationController::AnimationController(const std::string& name) : Widget(name)
{
}

// The registry was given this object's address, so the entry must go before the object does, even
// if onDeactivate never ran.
AnimationController::~AnimationController()
{
    unlistenAll();
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
}

void AnimationController::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (!element)
        return;
    m_file = basePath;
    // A bad value of the controller's own attributes keeps the default (logged).
    ActionAttrReader reader(element);
    // The present values serve as defaults, so an absent attribute keeps what was set from code.
    m_handlerName = reader.getString("handler", m_handlerName);
    m_autoPlay = reader.getInt("autoPlay", m_autoPlay ? 1 : 0) != 0;
    m_enabled = reader.getInt("enabled", m_enabled ? 1 : 0) != 0;
    m_startIf = reader.getString("start_if", m_startIf);
    if (reader.has("events"))
        splitString(m_eventNames, reader.getString("events", ""), ",", true);
    // The first child that yields an action becomes the root; the children after it are not tried.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (auto action = createAction(child)) {
            m_root = std::move(action);
            break;
        }
    }
}

void AnimationController::onShow()
{
    Widget::onShow();
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().registerHandler(m_handlerName, this);
    // Binding comes before the automatic start, so the tree has its targets before its first
    // update.
    if (m_root)
        m_root->bindTarget(this, getParent());
    if (m_autoPlay)
        play(true);
    for (const std::string& name : m_eventNames)
        listen(name);
}

void AnimationController::onDeactivate()
{
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
    if (!m_eventNames.empty())
        unlistenAll();
    Widget::onDeactivate();
}

void AnimationController::onHide()
{
    Widget::onHide();
    // Without the reset, the state and the tree's position survive hiding, though autoPlay still
    // rewinds on the next show.
    if (m_resetOnHide)
        stop(true);
}

void AnimationController::update(const ZTime& dt)
{
    if (!m_root || m_state != State::Playing)
        return;
    m_updating = true;
    m_request = Request::None;
    m_root->update(dt);
    m_updating = false;
    // The request is emptied before it is acted on, so it cannot fire twice. Acting on it returns
    // early, past the finished test that would otherwise stop the new run.
    const Request request = std::exchange(m_request, Request::None);
    if (request != Request::None) {
        // A finished tree is stopped, so a plain play rewinds it as well.
        start(request == Request::PlayForced || m_root->isFinished());
        return;
    }
    // The state is tested again because an action may have stopped or paused the controller during
    // the update.
    if (m_state == State::Playing && m_root->isFinished())
        m_state = State::Stopped;
}

bool AnimationController::startAllowed()
{
    if (m_startIf.empty())
        return true;
    WidgetXmlSymbolResolver resolver(this);
    return evaluateConditionOrFalse(m_startIf, &resolver, m_file, "animation controller '" + getPath() + "'",
                                    "start_if");
}

void AnimationController::play(bool force)
{
    if (m_updating) {
        // A forced request replaces a plain one but never the reverse, so the order of several
        // calls in one update does not lose the rewind.
        if (force || m_request == Request::None)
            m_request = force ? Request::PlayForced : Request::Play;
        return;
    }
    start(force);
}

// A plain start from the paused state goes on where the tree stood; from the stopped state it
// rewinds. The condition is asked after the rewind, and a refusal leaves the state as it was.
void AnimationController::start(bool force)
{
    if (m_root && (force || m_state == State::Stopped))
        m_root->reset();
    if (startAllowed())
        m_state = State::Playing;
}

void AnimationController::stop(bool reset)
{
    // Drops a play noted earlier in the same update, so the later call wins.
    m_request = Request::None;
    if (reset && m_root)
        m_root->reset();
    m_state = State::Stopped;
}

void AnimationController::pause()
{
    m_request = Request::None;
    m_state = State::Paused;
}

// Leaves the state alone; the next update sets it to stopped if the tree then reports itself
// finished.
void AnimationController::finish()
{
    if (m_state == State::Playing && m_root)
        m_root->finish();
}

// Destroys the former tree. The new one is not bound here but in onShow, so it should be set
// before the controller is shown.
void AnimationController::setRootAction(std::unique_ptr<EffectorWidget> root)
{
    m_root = std::move(root);
}

bool AnimationController::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    const bool force = !params.empty() && params[0] == "force";
    if (command == "play") {
        play(force);
        return true;
    }
    if (command == "stop") {
        stop(true);
        return true;
    }
    if (command == "pause") {
        pause();
        return true;
    }
    return false;
}

// Answers false on every path, whether or not a command ran. A ZEvent without "cmd" gives an empty
// command that matches nothing, whereas an event without parameters means "play".
bool AnimationController::processEvent(Event* event)
{
    if (!m_enabled || !event)
        return false;
    if (auto* zevent = dynamic_cast<ZEvent*>(event)) {
        const std::string command = zevent->json().get("cmd").toString("");
        const bool force = zevent->json().get("force").isTrue();
        processCommand(command, force ? std::vector<std::string>{"force"} : std::vector<std::string>{});
        return false;
    }
    // Only a list of texts (or no parameter at all) is read; any other kind is ignored.
    std::vector<std::string> params;
    if (event->paramKind != EventParamKind::None) {
        const auto* list = event->paramAs<std::vector<std::string>>();
        if (!list)
            return false;
        params = *list;
    }
    std::string command = "play";
    if (!params.empty() && !params.front().empty()) {
        command = params.front();
        // Moves the remaining texts forward, so {"play", "force"} leaves "force" first, where
        // processCommand looks for it.
        params.erase(params.begin());
    }
    processCommand(command, params);
    return false;
}

bool collectAnimationControllers(Widget* widget, std::vector<AnimationController*>& list, bool recursive)
{
    if (widget == nullptr)
        return !list.empty();
    for (Widget* child : widget->getChildren())
        if (auto* controller = dynamic_cast<AnimationController*>(child))
            list.push_back(controller);
    // A second pass, so that direct children come before deeper ones. The inner answers can be
    // ignored because the list itself is tested at the end, including entries it held before the
    // call.
    if (recursive)
        for (Widget* child : widget->getChildren())
            collectAnimationControllers(child, list, true);
    return !list.empty();
}
