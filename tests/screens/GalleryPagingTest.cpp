// The toolkit's paging bar and parallax layers driven by the menus' gallery: the row of dots
// follows the gallery, its buttons page it, and parallax items follow its progress.

#include "core/app/Application.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/GalleryControl.h"
#include "render/widgets/containers/ParallaxController.h"
#include "screens/menus/GalleryWidget.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Parses the text and hands its root element to the widget; the document lives only for the
// duration of this call. A failed ASSERT returns from this helper alone, so the caller carries on
// with a widget that was never loaded.
void read(Widget& widget, const std::string& xml)
{
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    ASSERT_NE(doc.RootElement(), nullptr) << xml;
    widget.loadFromXml("layouts/test.xml", doc.RootElement());
}

// A 400 × 200 gallery of elements 100 apart at the top of a 400 × 300 screen.
class GalleryScreen {
public:
    // The screen owns the gallery and the member is only a borrowed pointer to it. The name
    // "gallery" matters, because the scroll and Source paths in the tests look it up by that name.
    GalleryScreen()
    {
        screen.setRect({0, 0, 400, 300});
        auto made = std::make_unique<GalleryWidget>();
        read(*made, "<GalleryWidget name=\"gallery\" width=\"400\" height=\"200\" base_dist=\"100\"/>");
        gallery = static_cast<GalleryWidget*>(screen.addOwnedChild(std::move(made)));
    }
    // The gallery with that many elements, shown.
    void setElements(int count)
    {
        // Old elements go first, so a second call replaces the count instead of adding to it.
        // onShow comes last, when the new elements are already in place.
        gallery->removeAllChildren();
        for (int i = 0; i < count; ++i) {
            auto element = std::make_unique<Widget>("e" + std::to_string(i));
            element->setRect({0, 0, 50, 50});
            gallery->addOwnedChild(std::move(element));
        }
        gallery->onShow();
    }
    void frames(int count)
    {
        // Steps of a sixtieth of a second, so frames(120) plays two seconds.
        for (int i = 0; i < count; ++i)
            gallery->update(ZTime::fromMilliseconds(1000.0 / 60.0));
    }

    Widget screen{"screen"};
    GalleryWidget* gallery = nullptr;
};

// The control's files in a temporary aspect folder.
class GalleryControlTest : public ::testing::Test, public GalleryScreen {
protected:
    // The types are registered before any XML names them. The files and folders have to agree:
    // "res" and "test" lead to res/aspect/test/, where the fake device holds the three files. The
    // cache is cleared so that a document parsed by an earlier test is not served in their place.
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

        m_bar = screen.addOwnedChild(std::make_unique<Widget>("bar"));
        m_bar->setRect({0, 250, 400, 40});
        auto control = std::make_unique<GalleryControl>();
        // The path climbs from the control to the bar, from the bar to the screen, and then down
        // to the gallery. It therefore depends on the control being a child of the bar and the bar
        // a child of the screen.
        read(*control, "<GalleryControl name=\"dots\" y=\"5\" scroll=\"../../gallery\" dot=\"dot.xml\" "
                       "prev=\"prev.xml\" next=\"next.xml\" offset=\"4\"/>");
        m_control = static_cast<GalleryControl*>(m_bar->addOwnedChild(std::move(control)));
    }
    // The application is a member of the fixture, so the global pointer to it is dropped before
    // the member is destroyed.
    void TearDown() override
    {
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
    }

    // One entry for each dot, in row order. A dot counts as lit only with "on" visible and "off"
    // hidden, so a dot showing both or neither reads as false.
    std::vector<bool> lit() const
    {
        std::vector<bool> result;
        for (Widget* dot : m_control->getDots())
            result.push_back(dot->findChild("on")->isVisible() && !dot->findChild("off")->isVisible());
        return result;
    }

    Application m_app;
    Widget* m_bar = nullptr;
    GalleryControl* m_control = nullptr;
};

TEST_F(GalleryControlTest, RowOfButtonsAndDotsCentredInTheParent)
{
    setElements(3);
    m_control->onShow();
    std::vector<std::string> names;
    for (Widget* child : m_control->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"prev", "dot_0", "dot_1", "dot_2", "next"}));
    // 30 + 4 + (10 + 4) × 3 + 30 = 106 wide; dots centred on the buttons' height.
    EXPECT_EQ(m_control->findChild("dot_0")->getPosition(), ofPoint(34, 5));
    // Each dot takes 10 plus an offset of 4, so the dots start at 34, 48 and 62 and the next
    // button at 62 + 14 = 76.
    EXPECT_EQ(m_control->findChild("dot_2")->getPosition(), ofPoint(62, 5));
    EXPECT_EQ(m_control->findChild("next")->getPosition(), ofPoint(76, 0));
    // Centred in the bar's width of 400: (400 - 106) / 2 = 147. The y of 5 comes from the XML and
    // the height of 20 from the buttons, the tallest parts of the row.
    EXPECT_EQ(m_control->getRect(), ofRectangle(147, 5, 106, 20));
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
}

TEST_F(GalleryControlTest, DotsFollowTheGalleryAndTheButtonsPageIt)
{
    setElements(4);
    m_control->onShow();
    gallery->setScrollPosition(-160.0f); // nearest element 2 (1.6 rounds to 2)
    m_control->update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, true, false}));

    ZButton* next = m_control->getNextButton();
    ZButton* prev = m_control->getPrevButton();
    // Element i rests at scroll position -100 × i, so paging on from element 2 aims at element 3,
    // at -300.
    next->click();
    EXPECT_FLOAT_EQ(gallery->getTarget(), -300.0f);
    // Two seconds let the gallery arrive. The check after the next click relies on this, since a
    // target still being approached would make hasTarget() true.
    frames(120);
    m_control->update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false, true}));
    next->click();
    EXPECT_FALSE(gallery->hasTarget()) << "nothing past the last element";

    gallery->setScrollPosition(0.0f);
    prev->click();
    EXPECT_FALSE(gallery->hasTarget()) << "nothing before the first";
    // There is no expectation here: the call only has to survive a null button.
    m_control->onButtonClicked(nullptr);
}

TEST_F(GalleryControlTest, RowIsRebuiltOnEveryShow)
{
    setElements(3);
    m_control->onShow();
    // The gallery is emptied while the row still holds three dots. Only a row built anew at the
    // next show gets down to two children, with the next button right after the first one at 30 +
    // 4 = 34.
    setElements(0);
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

class ParallaxTest : public ::testing::Test, public GalleryScreen {
protected:
    void SetUp() override
    {
        registerWidgetTypes();
        // Five elements 100 apart give a scroll range from 0 to -400, so progress is the negated
        // position divided by 400.
        setElements(5);
        m_back = screen.addOwnedChild(std::make_unique<Widget>("back"));
        // A start away from zero on both axes shows whether a mode leaves the other axis alone.
        m_back->setPosition(7.0f, 11.0f);
        m_front = screen.addOwnedChild(std::make_unique<Widget>("front"));
    }
    // The controller joins the screen before onShow, because its paths begin with ".." and need a
    // parent to climb to. The screen owns it; the returned pointer is borrowed.
    ParallaxController* make(const std::string& children)
    {
        auto controller = std::make_unique<ParallaxController>();
        read(*controller, "<ParallaxController>" + children + "</ParallaxController>");
        auto* raw = static_cast<ParallaxController*>(screen.addOwnedChild(std::move(controller)));
        raw->onShow();
        return raw;
    }

    Widget* m_back = nullptr;
    Widget* m_front = nullptr;
};

TEST_F(ParallaxTest, ItemsFollowTheSourceOnTheirAxes)
{
    struct Case {
        const char* mode;
        ofPoint expected;
    };
    // At progress 0.5, x is 0 + 0.5 × (-200 - 0) = -100 and y is 10 + 0.5 × (50 - 10) = 30. "yx"
    // shows that the order of the letters does not matter, and "z" that an unknown letter moves
    // nothing.
    const Case cases[] = {
        {"x", {-100, 11}},
        {"y", {7, 30}},
        {"yx", {-100, 30}},
        {"z", {7, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The case before may have moved the widget, and an axis outside the mode is expected to
        // keep its starting value.
        m_back->setPosition(7.0f, 11.0f);
        ParallaxController* controller =
            make(std::string("<Source path=\"../gallery\"/><Item path=\"../back\" from_x=\"0\" to_x=\"-200\" "
                             "from_y=\"10\" to_y=\"50\" mode=\"") +
                 c.mode + "\"/>");
        gallery->setScrollPosition(-200.0f); // the third of five elements: progress 0.5
        controller->update(ZTime::fromMilliseconds(17));
        EXPECT_EQ(m_back->getPosition(), c.expected);
        screen.removeChild(controller);
    }
}

TEST_F(ParallaxTest, ProgressOutsideTheRangeIsNotClamped)
{
    make("<Item path=\"../front\" to_x=\"-200\" mode=\"x\"/><Source path=\"../gallery\"/>");
    ASSERT_TRUE(gallery->touchDown({200, 100, 0}));
    // The drag puts the gallery at +40, so progress is -40 / 400 = -0.1 and x becomes -0.1 × -200
    // = 20. The touch is not lifted before the update. With clamping, x would stay at 0.
    gallery->touchMoved({240, 100, 0}); // dragged 40 past the first element
    screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(m_front->getPosition().x, 20.0f) << "a source before the items works the same";
}

TEST_F(ParallaxTest, ItemsWithoutPathAndControllersWithoutSourceDoNothing)
{
    // This controller has a valid source, so the empty list is due to its items alone: one has no
    // path, the other an empty one.
    ParallaxController* noPath = make("<Item to_x=\"-200\"/><Item path=\"\"/><Source path=\"../gallery\"/>");
    EXPECT_TRUE(noPath->getItems().empty());
    ParallaxController* noSource = make("<Item path=\"../front\" to_x=\"-200\"/>");
    ParallaxController* wrongSource = make("<Item path=\"../front\" to_x=\"-200\"/><Source path=\"../back\"/>");
    EXPECT_EQ(noSource->getSource(), nullptr);
    EXPECT_EQ(wrongSource->getSource(), nullptr);
    // Progress 1 would send the front widget to -200 if either controller without a source still
    // moved it.
    gallery->setScrollPosition(-400.0f);
    screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(m_front->getPosition().x, 0.0f);

    // The show inside make() comes before the widget exists, and the update after it has to cope
    // with the unresolved item. The second onShow finds the widget, and progress 1 takes it to
    // -200; without a mode attribute the item still moves on x.
    ParallaxController* lateItem = make("<Item path=\"../late\" to_x=\"-200\"/><Source path=\"../gallery\"/>");
    screen.update(ZTime::fromMilliseconds(17));
    Widget* late = screen.addOwnedChild(std::make_unique<Widget>("late"));
    lateItem->onShow();
    screen.update(ZTime::fromMilliseconds(17));
    EXPECT_EQ(late->getPosition().x, -200.0f) << "resolved by a later show";
}

} // namespace
