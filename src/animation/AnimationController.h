#pragma once

#include "core/app/CommandHandler.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EffectorWidget;

// An invisible widget that owns one action tree and plays it on the widgets around it:
// by itself when shown ("autoPlay"), on the commands "play", "pause" and "stop" sent to its
// handler name, on the events it subscribes to, or from code; "start_if" can veto a start.
class AnimationController : public Widget, public CommandHandler, public EventListener {
public:
    enum class State : std::int32_t { Stopped = 0, Playing = 1, Paused = 2 };

    AnimationController();
    explicit AnimationController(const std::string& name);
    ~AnimationController() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;

    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override;

    // Rewinds the tree when forced or stopped, then plays when the start condition allows.
    void play(bool force);
    void stop(bool reset);
    void pause();
    bool isPlaying() const { return m_state == State::Playing; }
    State getState() const { return m_state; }
    // Jumps a playing tree to its end.
    void finish();
    void setResetOnHide(bool resetOnHide) { m_resetOnHide = resetOnHide; }

    // Takes the tree over (code-built controllers).
    void setRootAction(std::unique_ptr<EffectorWidget> root);
    EffectorWidget* getRootAction() const { return m_root.get(); }
    const std::string& getHandlerName() const { return m_handlerName; }
    const std::vector<std::string>& getEventNames() const { return m_eventNames; }
    void setAutoPlay(bool autoPlay) { m_autoPlay = autoPlay; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setStartIf(const std::string& condition) { m_startIf = condition; }
    void setHandlerName(const std::string& name) { m_handlerName = name; }
    void setEventNames(std::vector<std::string> names) { m_eventNames = std::move(names); }

private:
    bool startAllowed();
    void start(bool force);

    // A play asked while the tree updates (its own last link, or a listener of an event it
    // sends) waits for the end of that update, so the finish there cannot swallow it.
    enum class Request : std::uint8_t { None, Play, PlayForced };

    std::string m_handlerName;
    std::unique_ptr<EffectorWidget> m_root;
    bool m_autoPlay = true;
    State m_state = State::Stopped;
    std::vector<std::string> m_eventNames;
    bool m_enabled = true;
    bool m_resetOnHide = true;
    std::string m_startIf;
    bool m_updating = false;
    Request m_request = Request::None;
    // The layout file it was read from, for messages.
    std::string m_file;
};

// Appends the widget's direct children that are animation controllers, in child order, then
// (recursive) those of every child in turn; answers whether the list holds any.
bool collectAnimationControllers(Widget* widget, std::vector<AnimationController*>& list, bool recursive);
