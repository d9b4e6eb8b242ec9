// Arbitrary bytes as a cutscene screen's XML file (its widgets and its stage script): the
// screen loads or refuses them, never crashes. It is shown, run for a few frames, tapped,
// sent back, hidden and shown again.
#include "animation/ActionLoader.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/time/ZTime.h"
#include "play/PlayRegistration.h"
#include "progress/ProgressRegistration.h"
#include "progress/teaser/LayoutTeaser.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/ScreenTypes.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One instance stands in for the application's start-up: the constructor makes itself the widget
// services and its own member the application instance, so it must outlive each screen built on
// it.
class FuzzScreen : public WidgetServices {
public:
    FuzzScreen()
    {
        device = &testsupport::FakeDevice::install();
        application.setDocumentsFolder("docs");
        application.setResourceFolder("res");
        application.setAspectFolder("fuzz");
        Application::setInstance(&application);
        setWidgetServices(this);
        FactoryRegistry& registry = FactoryRegistry::instance();
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerPlayTypes();
        registerProgressTypes();
    }
    // Follows the pointer set for each input; null while no teaser exists.
    Widget* getCurrentLayout() override { return current; }

    testsupport::FakeDevice* device = nullptr;
    Application application;
    Widget* current = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the type registrations run once per process and not for each input.
    static FuzzScreen world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    world.device->setFile("res/aspect/fuzz/teaser/t.xml", text);
    // Each input reuses the same path, so a document cached from the previous one could be played
    // in place of these bytes.
    XmlDocumentCache::instance().clear();
    {
        LayoutTeaser teaser;
        world.current = &teaser;
        teaser.setXmlFile("teaser/t.xml");
        teaser.loadPendingXml();
        // The second showing runs without a reload, on whatever state the first one's taps, back
        // step and hiding left behind.
        for (int showing = 0; showing < 2; ++showing) {
            teaser.onShow();
            teaser.onActivate();
            // Four steps of 400 ms give the script 1.6 seconds before the tap.
            for (int frame = 0; frame < 4; ++frame)
                teaser.update(ZTime::fromMilliseconds(400));
            teaser.touchUp(ofPoint(10, 10, 0));
            (void)teaser.onBack();
            teaser.update(ZTime::fromMilliseconds(16));
            teaser.onHide();
        }
        // Cleared while the teaser still lives, so neither its destructor nor the next input can
        // reach a dead layout through the services.
        world.current = nullptr;
    }
    return 0;
}
