/*
 * Adds the glow tutorial widgets to a screen, creating them by name through the factory registry.
 * Both entry points do nothing for a null screen or another game, and calling them again adds no
 * second copy.
 */
#include "screens/GlowTutorialStart.h"

#include "core/app/FactoryRegistry.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <set>
#include <string>

namespace {

// One below Layout::kDialogZ (2001), so a screen's dialogs cover the tutorials.
constexpr int kTutorialZ = 2000;

bool isOurGame()
{
    Device* device = Device::instance();
    return device != nullptr && device->getShortGameID() == "vo";
}

void attachTutorial(Widget* screen, const std::string& name)
{
    if (screen->findChild(name) != nullptr)
        return;
    std::unique_ptr<Widget> tutorial = createByName<Widget>(FactoryRegistry::instance(), name);
    if (!tutorial) {
        // Static, so each missing type is logged once per run, however often screens ask for it.
        static std::set<std::string> reported;
        if (reported.insert(name).second)
            ofLog(OF_WARNING, "Screen %s: the widget type %s is not registered; the screen goes without it.",
                  screen->getName().c_str(), name.c_str());
        return;
    }
    // The check at the top looks for this name; without it the next call would add another copy.
    tutorial->setName(name);
    tutorial->setOwnedByParent(true);
    screen->addOwnedChild(std::move(tutorial), kTutorialZ, true);
}

} // namespace

void startGroupsGlowTutorials(Widget* screen)
{
    if (screen == nullptr || !isOurGame())
        return;
    attachTutorial(screen, "GlowTutorialOne");
    attachTutorial(screen, "GlowTutorialThree");
}

void startShopGlowTutorial(Widget* screen)
{
    if (screen == nullptr || !isOurGame())
        return;
    attachTutorial(screen, "GlowTutorialTwoAHalf");
}
