#pragma once

#include "PlanetFixture.h"

#include "animation/ActionLoader.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/EventBus.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "play/PlayRegistration.h"
#include "progress/tutorial/TurorialMng.h"
#include "progress/tutorial/TutorialPopup.h"
#include "screens/ScreenTypes.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeWidgetServices.h"
#include "support/LayoutText.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace planettest {

// The arrows a popup was asked to show, each then shown for real.
class RecordingPopup : public TutorialPopup {
public:
    struct Shown {
        std::string id;
        std::string text;
        int direction = 0;
        Widget* target = nullptr;
    };

    explicit RecordingPopup(std::vector<Shown>& log) : m_log(log) { }
    void show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
              const ofPoint& offset) override
    {
        m_log.push_back({arrowId, text, direction, target});
        TutorialPopup::show(arrowId, text, direction, target, offset);
    }

private:
    std::vector<Shown>& m_log;
};

// Records the events of the names it listens to, with their senders, without consuming them.
class EventRecorder : public EventListener {
public:
    explicit EventRecorder(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        names.push_back(event->name);
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> names;
    std::vector<void*> senders;
};

// The planet world with the widget, animation, screen and play types registered, a current
// screen of the test's, English texts and a clean tutorial manager.
class PlanetPanelTest : public PlanetTest {
protected:
    void SetUp() override
    {
        PlanetTest::SetUp();
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerPlayTypes();
        TurorialMng::resetRunningCount();
        widgets.virtualWidth = 1000.0f;
        widgets.virtualHeight = 800.0f;
    }

    void TearDown() override
    {
        TurorialMng::destroyInstance();
        TurorialMng::resetRunningCount();
        Localization::setInstance(nullptr);
        localization.reset();
        PlanetTest::TearDown();
    }

    void useTexts(const std::vector<std::pair<std::string, std::string>>& texts)
    {
        localization = testsupport::installEnglishTexts(*device, charset, texts);
    }

    // A widget read from the XML text by its root element's tag, as a layout reads it.
    template <class T> std::unique_ptr<T> make(const std::string& xml)
    {
        return testsupport::makeFromXml<T>(xml, "layouts/test.xml");
    }

    testsupport::FakeWidgetServices widgets;
    testsupport::FakeGoodsServices goodsServices;
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
};

} // namespace planettest
