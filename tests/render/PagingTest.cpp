// Paging widgets read from layouts: the page controller under page events, the gallery
// control's row of dots following a gallery, and parallax items following their source.

#include "ContainerTestSupport.h"

#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/containers/GalleryControl.h"
#include "render/widgets/containers/PageController.h"
#include "render/widgets/containers/ParallaxController.h"
#include "support/FakeDevice.h"
#include "support/FakeGalleryWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using containertest::read;
using testsupport::FakeGalleryWidget;

void sendPage(const std::string& event, std::vector<std::string> pages)
{
    dispatchNamedEvent(event, nullptr, &pages);
}

std::vector<std::string> visiblePages(PageController& controller)
{
    std::vector<std::string> shown;
    for (Widget* child : controller.getChildren())
        if (child->isVisible())
            shown.push_back(child->getName());
    return shown;
}

class PageControllerTest : public ::testing::Test {
protected:
    void SetUp() override { registerWidgetTypes(); }
    std::unique_ptr<PageController> make(const std::string& attributes)
    {
        auto controller = std::make_unique<PageController>();
        read(*controller,
             "<PageController event=\"page\" " + attributes +
                 "><Widget name=\"a\"/><Widget name=\"b\"/><Widget/><Widget name=\"c\"/></PageController>");
        return controller;
    }
    using Pages = std::vector<std::string>;
};

TEST_F(PageControllerTest, FirstNamedChildIsTheStartAndEventsSwitchPages)
{
    auto controller = make("");
    controller->onShow();
    EXPECT_EQ(visiblePages(*controller), Pages{"a"});
    sendPage("page", {"b"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"});
    sendPage("other_event", {"c"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"});

    controller->onDeactivate();
    sendPage("page", {"c"});
    EXPECT_EQ(visiblePages(*controller), Pages{"b"}) << "not heard after deactivation";
    controller->onHide();
    controller->onShow();
    EXPECT_EQ(visiblePages(*controller), Pages{"b"}) << "kept without reset";
}

TEST_F(PageControllerTest, StartFromXmlTakesEffectOnlyWithReset)
{
    auto plain = make("start=\"b\"");
    plain->onShow();
    EXPECT_EQ(visiblePages(*plain), Pages{}) << "no page until the first event";

    auto reset = make("start=\"b\" reset=\"1\"");
    reset->onShow();
    EXPECT_EQ(visiblePages(*reset), Pages{"b"});
    sendPage("page", {"c"});
    EXPECT_EQ(visiblePages(*reset), Pages{"c"});
    reset->onDeactivate();
    reset->onShow();
    EXPECT_EQ(visiblePages(*reset), Pages{"b"}) << "back to the start on every show";
}

TEST_F(PageControllerTest, EventsThatChangeNothing)
{
    auto controller = make("");
    controller->onShow();
    sendPage("page", {"a"});
    sendPage("page", {""});
    sendPage("page", {"nobody"});
    sendPage("page", {});
    dispatchNamedEvent("page", nullptr);
    std::string text = "b";
    dispatchNamedEvent("page", nullptr, &text);
    EXPECT_EQ(visiblePages(*controller), Pages{"a"});
    sendPage("page", {"c", "a"});
    EXPECT_EQ(visiblePages(*controller), Pages{"c"}) << "the first entry names the page";
}

// A screen with a gallery and the control below it, the control's files in a temporary
// aspect folder.
class GalleryControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerWidgetTypes();
        registerTextAndButtonTypes();
        testsupport::FakeDevice& device = testsupport::FakeDevice::install();
        device.setFile("res/aspect/test/dot.xml",
                       "<Widget width=\"10\" height=\"10\"><Widget name=\"on\" width=\"10\" height=\"10\"/>"
                       "<Widget name=\"off\" width=\"10\" height=\"10\"/></Widget>");
        device.setFile("res/aspect/test/prev.xml", "<Button width=\"30\" height=\"20\"/>");
        device.setFile("res/aspect/test/next.xml", "<Button width=\"30\" height=\"20\"/>");
        XmlDocumentCache::instance().clear();
        m_app.setResourceFolder("res");
        m_app.setAspectFolder("test");
        Application::setInstance(&m_app);

        m_screen.setRect({0, 0, 400, 300});
        m_gallery =
            static_cast<FakeGalleryWidget*>(m_screen.addOwnedChild(std::make_unique<FakeGalleryWidget>("gallery")));
        m_bar = m_screen.addOwnedChild(std::make_unique<Widget>("bar"));
        m_bar->setRect({0, 250, 400, 40});
        auto control = std::make_unique<GalleryControl>();
        read(*control, "<GalleryControl name=\"dots\" y=\"5\" scroll=\"../../gallery\" dot=\"dot.xml\" "
                       "prev=\"prev.xml\" next=\"next.xml\" offset=\"4\"/>");
        m_control = static_cast<GalleryControl*>(m_bar->addOwnedChild(std::move(control)));
    }
    void TearDown() override
    {
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
    }

    std::vector<bool> lit() const
    {
        std::vector<bool> result;
        for (Widget* dot : m_control->getDots())
            result.push_back(dot->findChild("on")->isVisible() && !dot->findChild("off")->isVisible());
        return result;
    }

    Application m_app;
    Widget m_screen{"screen"};
    FakeGalleryWidget* m_gallery = nullptr;
    Widget* m_bar = nullptr;
    GalleryControl* m_control = nullptr;
};

TEST_F(GalleryControlTest, RowOfButtonsAndDotsCentredInTheParent)
{
    m_gallery->elementCount = 3;
    m_control->onShow();
    std::vector<std::string> names;
    for (Widget* child : m_control->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"prev", "dot_0", "dot_1", "dot_2", "next"}));
    // 30 + 4 + (10 + 4) × 3 + 30 = 106 wide; dots centred on the buttons' height.
    EXPECT_EQ(m_control->findChild("dot_0")->getPosition(), ofPoint(34, 5));
    EXPECT_EQ(m_control->findChild("dot_2")->getPosition(), ofPoint(62, 5));
    EXPECT_EQ(m_control->findChild("next")->getPosition(), ofPoint(76, 0));
    EXPECT_EQ(m_control->getRect(), ofRectangle(147, 5, 106, 20));
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
}

TEST_F(GalleryControlTest, DotsFollowTheGalleryAndTheButtonsPageIt)
{
    m_gallery->elementCount = 4;
    m_control->onShow();
    m_gallery->scrollPosition = -160.0f; // nearest element 2 (1.6 rounds to 2)
    m_control->update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true, false}));

    ZButton* next = m_control->getNextButton();
    ZButton* prev = m_control->getPrevButton();
    next->click();
    m_control->update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, true}));
    next->click();
    EXPECT_EQ(m_gallery->scrollPosition, -300.0f) << "nothing past the last element";
    EXPECT_EQ(m_gallery->nextCalls, 2);

    m_gallery->scrollPosition = 0.0f;
    prev->click();
    EXPECT_EQ(m_gallery->scrollPosition, 0.0f);
    EXPECT_EQ(m_gallery->prevCalls, 1);
    m_control->onButtonClicked(nullptr);
}

TEST_F(GalleryControlTest, RowIsRebuiltOnEveryShow)
{
    m_gallery->elementCount = 3;
    m_control->onShow();
    m_gallery->elementCount = 0;
    m_control->onHide();
    m_control->onShow();
    ASSERT_EQ(m_control->getChildren().size(), 2u) << "the two buttons only";
    EXPECT_EQ(m_control->getChildren()[1]->getPosition(), ofPoint(34, 0));
}

TEST_F(GalleryControlTest, WithoutAGalleryTheControlHidesItself)
{
    auto control = std::make_unique<GalleryControl>();
    read(*control, "<GalleryControl scroll=\"../bar\"/>");
    GalleryControl* lost = static_cast<GalleryControl*>(m_bar->addOwnedChild(std::move(control)));
    lost->onShow();
    EXPECT_FALSE(lost->isVisible()) << "the path finds a widget that is not a gallery";
    EXPECT_TRUE(lost->getChildren().empty());
}

class ParallaxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerWidgetTypes();
        m_screen.setRect({0, 0, 400, 300});
        m_gallery =
            static_cast<FakeGalleryWidget*>(m_screen.addOwnedChild(std::make_unique<FakeGalleryWidget>("gallery")));
        m_gallery->elementCount = 5;
        m_back = m_screen.addOwnedChild(std::make_unique<Widget>("back"));
        m_back->setPosition(7.0f, 11.0f);
        m_front = m_screen.addOwnedChild(std::make_unique<Widget>("front"));
    }
    ParallaxController* make(const std::string& children)
    {
        auto controller = std::make_unique<ParallaxController>();
        read(*controller, "<ParallaxController>" + children + "</ParallaxController>");
        auto* raw = static_cast<ParallaxController*>(m_screen.addOwnedChild(std::move(controller)));
        raw->onShow();
        return raw;
    }

    Widget m_screen{"screen"};
    FakeGalleryWidget* m_gallery = nullptr;
    Widget* m_back = nullptr;
    Widget* m_front = nullptr;
};

TEST_F(ParallaxTest, ItemsFollowTheSourceOnTheirAxes)
{
    struct Case {
        const char* mode;
        ofPoint expected;
    };
    const Case cases[] = {
        {"x", {-100, 11}},
        {"y", {7, 30}},
        {"yx", {-100, 30}},
        {"z", {7, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        m_back->setPosition(7.0f, 11.0f);
        ParallaxController* controller =
            make(std::string("<Source path=\"../gallery\"/><Item path=\"../back\" from_x=\"0\" to_x=\"-200\" "
                             "from_y=\"10\" to_y=\"50\" mode=\"") +
                 c.mode + "\"/>");
        m_gallery->scrollPosition = -200.0f; // the third of five elements: progress 0.5
        controller->update(ZTime::fromMilliseconds(17));
        EXPECT_EQ(m_back->getPosition(), c.expected);
        m_screen.removeChild(controller);
    }
}

TEST_F(ParallaxTest, ProgressOutsideTheRangeIsNotClamped)
{
    make("<Item path=\"../front\" to_x=\"-200\" mode=\"x\"/><Source path=\"../gallery\"/>");
    m_gallery->scrollPosition = 0.0f;
    m_gallery->dragOffset = 40.0f; // dragged past the first element
    m_screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(m_front->getPosition().x, 20.0f) << "a source before the items works the same";
}

TEST_F(ParallaxTest, ItemsWithoutPathAndControllersWithoutSourceDoNothing)
{
    ParallaxController* noPath = make("<Item to_x=\"-200\"/><Item path=\"\"/><Source path=\"../gallery\"/>");
    EXPECT_TRUE(noPath->getItems().empty());
    ParallaxController* noSource = make("<Item path=\"../front\" to_x=\"-200\"/>");
    ParallaxController* wrongSource = make("<Item path=\"../front\" to_x=\"-200\"/><Source path=\"../back\"/>");
    EXPECT_EQ(noSource->getSource(), nullptr);
    EXPECT_EQ(wrongSource->getSource(), nullptr);
    m_gallery->scrollPosition = -400.0f;
    m_screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(m_front->getPosition().x, 0.0f);

    ParallaxController* lateItem = make("<Item path=\"../late\" to_x=\"-200\"/><Source path=\"../gallery\"/>");
    m_screen.update(ZTime::fromMilliseconds(17));
    Widget* late = m_screen.addOwnedChild(std::make_unique<Widget>("late"));
    lateItem->onShow();
    m_screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(late->getPosition().x, -200.0f) << "resolved by a later show";
}

} // namespace
