#pragma once

#include "animation/Action.h"
#include "core/app/CommandBinding.h"

#include <string>
#include <vector>

// Sends its command to the handler registered under its handler name, once, on its first
// apply; finishes at that moment.
class ActionSendCmd : public Action {
public:
    ActionSendCmd();

    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    void setBinding(const CommandBinding& binding) { m_binding = binding; }
    const CommandBinding& getBinding() const { return m_binding; }

private:
    CommandBinding m_binding;
};

// Posts its event, once, on its first apply: with the JSON text of the element as a
// ZEvent, else with the "param" list of texts as parameter.
class ActionSendEvent : public Action {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    void setEvent(const std::string& event) { m_event = event; }
    const std::string& getEvent() const { return m_event; }
    const std::vector<std::string>& getParams() const { return m_params; }
    const std::string& getJson() const { return m_json; }

private:
    std::string m_event;
    std::vector<std::string> m_params;
    std::string m_json;
};

// What the sound action plays through: the application's sound manager.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void playSound(const std::string& name, bool loop) = 0;
    virtual void playVoice(const std::string& name, bool loop) = 0;
};
// Not owned; null (the default) plays nothing.
void setSoundPlayer(ISoundPlayer* player);
ISoundPlayer* getSoundPlayer();

// Plays a sound (or a voice) once, on its first apply.
class ActionPlaySound : public Action {
public:
    void apply(float value) override;
    bool load(const TiXmlElement* element) override;

    void setSound(const std::string& sound) { m_sound = sound; }
    void setVoice(bool voice) { m_voice = voice; }

private:
    std::string m_sound;
    bool m_voice = false;
};

// Flags its target for removal by its parent, once, on its first apply.
class ActionMarkedForDelete : public Action {
public:
    void apply(float value) override;
};
