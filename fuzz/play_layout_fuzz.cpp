// Arbitrary bytes as a layout of the element play screens' widgets (element and group
// pictures, group panels, the alphabet list, episode tiles, element slots) over a small game:
// the tree must load or refuse them, never crash. It is shown, updated, arranged, touched,
// animated and torn down.
#include "animation/ActionLoader.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "game/GameFlow.h"
#include "play/PlayRegistration.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/episodes/EpisodeButton.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/pictures/ElementImage.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// One game of four opened elements in two groups, current, for the widgets to read.
class FuzzWorld : public WidgetServices {
public:
    // The members are built before this body runs, so the order that matters is in here: the
    // device and its files come first, because flow.load() and switchToGame() read the game from
    // them.
    FuzzWorld()
    {
        testsupport::FakeDevice& device = testsupport::FakeDevice::install();
        // The package gives its file relative to "data/": "fuzz/a.xml" here is the file set as
        // "data/fuzz/a.xml" below, and that episode names its own files relative to its folder.
        device.setFile("data/vimble_yorn.xml", R"(<Game><Package name="a" file="fuzz/a.xml" unlocked="1"/></Game>)");
        device.setFile("data/fuzz/a.xml", R"(<Episode><Elements>elements.xml</Elements>
            <Reactions type="csv">reactions.csv</Reactions><GameType>main</GameType><Save>a_save.xml</Save>
            <Start><Element>Air</Element><Element>Fire</Element><Element>Water</Element><Element>Mud</Element></Start>
            </Episode>)");
        // Five elements are defined but the start list opens four. Earth stays closed, so "Basics"
        // has three of its four opened and "Mix" has its only one; the widgets meet both a partly
        // opened and a complete group.
        device.setFile("data/fuzz/elements.xml", R"(<Elements><Element group="Basics">Air</Element>
            <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
            <Element group="Basics">Earth</Element><Element group="Mix">Mud</Element></Elements>)");
        device.setFile("data/fuzz/reactions.csv", "Earth,Water,Mud\n");
        application.setDocumentsFolder("docs");
        Application::setInstance(&application);
        flow.load();
        flow.switchToGame("a");
        // The widgets reach the game through this pointer, so the world must outlive every widget
        // tree; the entry point keeps it in a static.
        setWidgetServices(this);
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(FactoryRegistry::instance());
        registerPlayTypes();
    }
    GameFlow* getGameFlow() override { return &flow; }

    Application application;
    GameFlow flow;
};

// Walks the tree parent first and calls what a layout alone would not trigger. The group and
// element names passed here must match those in FuzzWorld, or the calls only try the path for an
// unknown name.
void exercise(Widget& widget)
{
    if (auto* groups = dynamic_cast<GroupLandscapeWidgetGroups*>(&widget)) {
        groups->animateGroupOpen("Basics", ofRectangle(10, 10, 50, 50), ZTime::fromMilliseconds(50), ZTime());
        groups->animateGroupClose("Mix", ofRectangle(0, 0, 20, 20), ZTime::fromMilliseconds(50));
    } else if (auto* elements = dynamic_cast<GroupLandscapeWidgetElements*>(&widget)) {
        elements->setGroup("Basics");
        (void)elements->getPlaceholderRect();
        elements->animateOpen(ZTime::fromMilliseconds(30));
        float share = 0.0f;
        (void)elements->findOverlappedElement(&widget, &share);
        (void)elements->findElementImageByPrefix("Fire");
        elements->animateHighlight("Fire", ZTime::fromMilliseconds(30), ZTime());
    } else if (auto* list = dynamic_cast<AlphabetWidget*>(&widget)) {
        // Rebuilding comes before the child list is taken below, so the walk goes on into the
        // rebuilt children.
        list->rebuild();
        (void)list->getRandomElementImage();
        float share = 0.0f;
        (void)list->findOverlappedElement(&widget, &share);
    } else if (auto* tile = dynamic_cast<EpisodeButton*>(&widget)) {
        tile->refresh();
    } else if (auto* picture = dynamic_cast<ElementImage*>(&widget)) {
        picture->refreshFromElement();
        picture->select();
    }
    // A copy, because exercising one child may change the parent's list during the loop. A child
    // that has been detached by then has no parent and is skipped.
    const std::vector<Widget*> children = widget.getChildren();
    for (Widget* child : children)
        if (child->getParent() != nullptr)
            exercise(*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built on the first input and kept for the rest, so the types are registered once, and game
    // state changed by one input is still there for the next.
    static FuzzWorld world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    if (!XmlDocumentCache::parse(document, text, "fuzz.xml"))
        return 0;

    Widget root("root");
    root.setRect({0, 0, 1024, 768});
    auto screen = std::make_unique<Widget>();
    screen->loadFromXml("layouts/fuzz.xml", document.RootElement());
    // The screen is loaded before it has a parent, and the root owns it from here on.
    root.addOwnedChild(std::move(screen));
    root.onShow();
    root.onActivate();
    root.update(ZTime::fromMilliseconds(16));
    exercise(root);
    // Four updates of 20 ms make 80 ms, longer than the 30 and 50 ms animations started by
    // exercise(), so these get past their end and not just their start.
    for (int i = 0; i < 4; ++i)
        root.update(ZTime::fromMilliseconds(20));
    // A corner, the centre of the 1024 by 768 root and a point between. Move and release are sent
    // only when a widget took the touch, 3 units further on: (5, 5) is released at (8, 8).
    for (const ofPoint& point : {ofPoint(5, 5, 0), ofPoint(512, 384, 0), ofPoint(100, 120, 0)}) {
        if (root.touchDown(point)) {
            root.touchMoved(point + ofPoint(3, 3, 0));
            root.touchUp(point + ofPoint(3, 3, 0));
        }
    }
    // One more frame lets whatever the touches started run before the tree is deactivated and
    // hidden, in the reverse order of its showing.
    root.update(ZTime::fromMilliseconds(16));
    root.onDeactivate();
    root.onHide();
    return 0;
}
