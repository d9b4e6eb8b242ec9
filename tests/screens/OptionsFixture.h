#pragma once

#include "ScreenFixture.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/options/CheatManager.h"
#include "support/FakeOptionsServices.h"

#include <string>
#include <vector>

namespace screentest {

// Records the events of the names it is given, with their text or number parameter.
class EventRecorder : public EventListener {
public:
    struct Heard {
        std::string name;
        std::string text;           // a text parameter, or the number of a number parameter
        bool param = false;         // any parameter at all
        std::string optionLanguage; // "options_language" when the event came
    };

    explicit EventRecorder(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        Heard heard{event->name, "", event->param != nullptr, ""};
        if (const auto* text = event->paramAs<std::string>())
            heard.text = *text;
        else if (const auto* number = event->paramAs<std::int32_t>())
            heard.text = std::to_string(*number);
        if (Application* application = Application::instance(); application && application->getConfig())
            heard.optionLanguage = application->getConfig()->getString("options_language");
        events.push_back(heard);
        return false;
    }
    std::vector<Heard> events;
};

// Our layouts, a configuration with its defaults, the options' fakes and a debug-code table.
class OptionsFixture : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        application.createConfig();
        fakes.cheats = &cheats;
        ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
    }
    void TearDown() override
    {
        XmlDocumentCache::instance().clear();
        ScreenFixture::TearDown();
    }

    Config& config() { return *application.getConfig(); }

    // The screen made current and shown, then updated once (its deferred refresh).
    template <class T = Layout> T* open(const std::string& name)
    {
        Layout* screen = layouts.acquire(name);
        widgets.currentLayout = screen;
        screen->onShow();
        screen->onActivate();
        screen->update(ZTime::zero);
        return dynamic_cast<T*>(screen);
    }
    static ZButton* button(Widget* screen, const std::string& name)
    {
        return dynamic_cast<ZButton*>(screen->findChild(name, true));
    }
    // A click as a tap gives it: commands, then the delegate.
    static void click(Widget* screen, const std::string& name)
    {
        ZButton* target = button(screen, name);
        ASSERT_NE(target, nullptr) << name;
        target->click();
    }
    static bool shown(Widget* screen, const std::string& name)
    {
        Widget* widget = screen->findChild(name, true);
        return widget != nullptr && widget->isVisible();
    }

    LayoutManager layouts;
    CheatManager cheats;
    testsupport::FakeOptionsServices fakes;
};

} // namespace screentest
