// A scripted play of the landscape screen in the running application on our content: touches
// go through the host's touch manager to the application's routing at the centres of
// widgets found by name; the frames are drawn headless at 1024 × 768 and read back.
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "game/GameFlow.h"
#include "linux/TouchManager.h"
#include "play/groups/GroupImage.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/landscape/BaseGroupLandscapeGameWidget.h"
#include "play/pictures/ElementImage.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/ReactionRecord.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/XmlDocumentCache.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>

namespace {

// The fake device, with the vertex buffers the play menu's mascot draws through.
class DrawingDevice : public testsupport::FakeDevice {
public:
    std::unique_ptr<OGLVertexBuffer> createVertexBuffer(unsigned size) override
    {
        return std::make_unique<OGLVertexBuffer>(size);
    }
};

// The application object's side of the touch manager, as the shell's application object
// passes touches on (one virtual unit a pixel here).
class TouchRelay : public host::TouchListener {
public:
    explicit TouchRelay(Application& application) : m_application(application) { }
    void touchDown(const host::TouchRecord& t) override { m_application.touchDown(ofPoint(t.x, t.y, 0)); }
    void touchMoved(const host::TouchRecord& t) override { m_application.touchMoved(ofPoint(t.x, t.y, 0)); }
    void touchUp(const host::TouchRecord& t) override { m_application.touchUp(ofPoint(t.x, t.y, 0)); }
    void touchCancelled(const host::TouchRecord& t) override { m_application.touchCancelled(ofPoint(t.x, t.y, 0)); }
    void touchesDown(const host::TouchRecordMap&) override { }
    void touchesMoved(const host::TouchRecordMap&) override { }
    void touchesUp(const host::TouchRecordMap&) override { }
    void touchesCancelled(const host::TouchRecordMap&) override { }

private:
    Application& m_application;
};

class Heard : public EventListener {
public:
    explicit Heard(const std::string& name) { listen(name); }
    ~Heard() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        auto* zevent = dynamic_cast<ZEvent*>(event);
        texts.push_back(zevent != nullptr ? zevent->json().toString() : std::string());
        return false;
    }
    std::vector<std::string> texts;
};

std::uint32_t keyColour(const std::filesystem::path& description, const std::string& element)
{
    std::ifstream in(description);
    std::stringstream text;
    text << in.rdbuf();
    TiXmlDocument document;
    document.Parse(text.str().c_str());
    BackgroundColors colours;
    (void)readBackground(document.FirstChildElement("Background"), &colours);
    for (const auto& [name, argb] : colours)
        if (name == element)
            return argb & 0xFFFFFFu;
    return 0;
}

bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : {16, 8, 0})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

class LandscapePlay : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(1024, 768);
        if (!window)
            GTEST_SKIP() << "no GL context";
        device = new DrawingDevice();
        Device::setInstance(device);
        resources = testsupport::resourcesDir();
        device->addFilesFrom(resources, resources.string());
        device->addFilesFrom(resources / "data", "data");
        Application::setTypeRegistrations({registerApplicationTypes});
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder(documents.str() + "/");
        application->setResourceFolder(resources.string());
        ScreenMetrics::instance().reset();
        ScreenMetrics::instance().setScreenSize(1024, 768);
        frame = std::make_unique<AppFrame>(*application, false);
        application->firstStageSetup();
        application->backgroundSetup();
        for (int i = 0; i < 600 && !application->isSetupComplete(); ++i)
            application->update(ZTime::fromMilliseconds(16));
        ASSERT_TRUE(application->isSetupComplete());
        relay = std::make_unique<TouchRelay>(*application);
        touches = std::make_unique<host::TouchManager>(*relay);
    }
    void TearDown() override
    {
        touches.reset();
        relay.reset();
        frame.reset();
        Application::setInstance(nullptr);
        application.reset();
        Application::setTypeRegistrations({});
        XmlDocumentCache::instance().clear();
        ScreenMetrics::instance().reset();
        Device::setInstance(nullptr);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            application->update(ZTime::fromMilliseconds(1000.0 / 60.0));
    }
    bool waitFor(const std::string& screen, int limit = 300)
    {
        for (int i = 0; i < limit && frame->currentScreenName() != screen; ++i)
            frames(1);
        frames(30);
        return frame->currentScreenName() == screen;
    }
    static ofPoint centreOf(const Widget* widget)
    {
        return widget->convertPoint(ofPoint(widget->getBounds().width / 2, widget->getBounds().height / 2, 0),
                                    static_cast<const Widget*>(nullptr));
    }
    void down(const ofPoint& p) { touches->touchesBegan({{1, p.x, p.y}}); }
    void move(const ofPoint& p) { touches->touchesMoved({{1, p.x, p.y}}); }
    void up(const ofPoint& p) { touches->touchesEnded({{1, p.x, p.y}}); }
    void tap(const Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const ofPoint p = centreOf(widget);
        down(p);
        frames(2);
        up(p);
        frames(2);
    }
    Widget* find(const std::string& name) { return frame->currentScreen()->findChild(name, true); }
    // The first widget of the name that is shown, walking the tree in order.
    static Widget* findShown(Widget* root, const std::string& name)
    {
        if (root == nullptr || !root->isVisible())
            return nullptr;
        if (root->getName() == name)
            return root;
        for (Widget* child : root->getChildren())
            if (Widget* found = findShown(child, name))
                return found;
        return nullptr;
    }
    host::Pixels drawn()
    {
        for (int i = 0; i < 2; ++i) {
            testsupport::beginPixelFrame(1024, 768);
            application->draw();
        }
        glFinish();
        return window->readPixels();
    }
    static std::uint32_t rgb(const host::Pixels& pixels, const ofPoint& p)
    {
        return pixels.at(static_cast<int>(p.x), static_cast<int>(p.y)) >> 8;
    }
    GroupImage* groupTile(GroupLandscapeWidgetGroups* panel, const std::string& group)
    {
        for (std::size_t i = 0; i < panel->getGroupNames().size(); ++i)
            if (panel->getGroupNames()[i] == group)
                return panel->getTiles()[i];
        return nullptr;
    }

    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeDevice* device = nullptr;
    std::filesystem::path resources;
    testsupport::TempDir documents;
    std::unique_ptr<Application> application;
    std::unique_ptr<AppFrame> frame;
    std::unique_ptr<TouchRelay> relay;
    std::unique_ptr<host::TouchManager> touches;
};

// Menus to the first episode; "Basics" left and "Living" right; Fire dropped on Seed fails;
// Earth tapped, then Fire: the record goes to the reaction screens and the save holds Lava.
TEST_F(LandscapePlay, MenusToGroupsAFailedDropAndLava)
{
    ASSERT_TRUE(waitFor("MainMenu"));
    tap(find("play"));
    ASSERT_TRUE(waitFor("PlayMenu"));
    // The play menu's start button sends this command (its tap is covered by the menu's own run).
    (void)application->processCommand("play_episode", {"main_game_1", "crossfade"});
    ASSERT_TRUE(waitFor("Groups")) << frame->currentScreenName();
    auto* field = dynamic_cast<BaseGroupLandscapeGameWidget*>(find("game"));
    ASSERT_NE(field, nullptr);

    tap(groupTile(field->copyGroupPanels()[0].first, "Basics"));
    frames(30);
    tap(groupTile(field->copyGroupPanels()[1].first, "Living"));
    frames(30);
    BaseGroupLandscapeWidgetElements* left = field->copyGroupPanels()[0].second;
    BaseGroupLandscapeWidgetElements* right = field->copyGroupPanels()[1].second;
    ASSERT_TRUE(left->isVisible());
    ASSERT_TRUE(right->isVisible());
    EXPECT_EQ(left->getGroupName(), "Basics");
    EXPECT_EQ(right->getGroupName(), "Living");
    const host::Pixels open = drawn();
    // Both open-group frames over the backdrop, left and right.
    const std::uint32_t backdrop = 0x14305A;
    for (const BaseGroupLandscapeWidgetElements* panel : {left, right}) {
        const ofPoint inside = panel->convertPoint(ofPoint(250, 260, 0), static_cast<const Widget*>(nullptr));
        EXPECT_FALSE(near(rgb(open, inside), backdrop, 6)) << panel->getGroupName();
    }

    // Fire dropped on Seed: the lifted picture is 1.3 times the tile under the finger.
    BaseElementImage* fire = left->findElementImageByPrefix("Fire");
    BaseElementImage* seed = right->findElementImageByPrefix("Seed");
    ASSERT_NE(fire, nullptr);
    ASSERT_NE(seed, nullptr);
    Heard failed("event_element_reaction_failed");
    const ofPoint from = centreOf(fire);
    const ofPoint to = centreOf(seed);
    down(from);
    frames(1);
    for (int step = 1; step <= 10; ++step) {
        move(ofPoint(from.x + (to.x - from.x) * step / 10.0f, from.y + (to.y - from.y) * step / 10.0f, 0));
        frames(1);
    }
    ElementImage* lifted = field->getDragPicture();
    ASSERT_NE(lifted, nullptr);
    EXPECT_FLOAT_EQ(lifted->getBounds().width, 1.3f * fire->getBounds().width);
    const host::Pixels dragging = drawn();
    const std::uint32_t fireKey =
        keyColour(resources / "resolution" / frame->imageDirectory(0).value_or("") / "elements/elements.xml", "Fire");
    int fireNearFinger = 0;
    for (int dy = -20; dy <= 20; dy += 4)
        for (int dx = -20; dx <= 20; dx += 4)
            fireNearFinger += near(rgb(dragging, ofPoint(to.x + dx, to.y + dy, 0)), fireKey, 24) ? 1 : 0;
    EXPECT_GT(fireNearFinger, 10);
    up(to);
    frames(2);
    ASSERT_EQ(failed.texts.size(), 1u);
    EXPECT_EQ(Json(failed.texts[0]).get("element1").toString(), "Seed");
    EXPECT_EQ(Json(failed.texts[0]).get("element2").toString(), "Fire");
    EXPECT_FALSE(application->getMessageQueue().hasMessages(ReactionRecord::kMessageName));

    // Earth tapped, then Fire.
    frames(30);
    BaseElementImage* earth = left->findElementImageByPrefix("Earth");
    fire = left->findElementImageByPrefix("Fire");
    ASSERT_NE(earth, nullptr);
    const ofRectangle earthRect(centreOf(earth).x - earth->getBounds().width / 2,
                                centreOf(earth).y - earth->getBounds().height / 2, earth->getBounds().width,
                                earth->getBounds().height);
    tap(earth);
    tap(fire);
    // The reaction screen takes the record as it shows and keeps it to hand on.
    std::string recordText = application->getMessageQueue().takeMessage(ReactionRecord::kMessageName);
    if (recordText.empty()) {
        ASSERT_TRUE(waitFor("Reaction"));
        auto* reaction = dynamic_cast<BaseLayoutReaction*>(frame->currentScreen());
        ASSERT_NE(reaction, nullptr);
        recordText = reaction->getRecordText();
    }
    const ReactionRecord record = ReactionRecord::parse(recordText);
    ASSERT_EQ(record.elements.size(), 2u);
    EXPECT_EQ(record.game, "main_game_1");
    EXPECT_EQ(record.elements[0].name, "Earth");
    EXPECT_EQ(ReactionRecord::formatRect(record.elements[0].rect), ReactionRecord::formatRect(earthRect));
    EXPECT_EQ(record.elements[1].name, "Fire");
    EXPECT_EQ(record.results, (std::vector<ReactionRecord::Result>{{"Lava", true}}));
    ASSERT_FALSE(record.properties.empty());
    EXPECT_EQ(record.properties[0].name, "heat");
    EXPECT_EQ(record.sources, (std::vector<std::string>{"Earth", "Fire"}));
    EXPECT_GE(record.cost, 0);

    // The save holds Lava.
    frames(10);
    std::string save;
    ASSERT_TRUE(device->readFile(documents.str() + "/main_game_1_save.xml", save));
    EXPECT_NE(save.find("Lava"), std::string::npos);
}

} // namespace
