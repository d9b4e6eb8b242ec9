// A scripted play of the landscape screen in the running application on our content: touches
// go through the host's touch manager to the application's routing at the centres of
// widgets found by name; the frames are drawn headless at 1024 × 768 and read back.
#include "VimbleYorn/ProductFactories.h"
#include "VimbleYorn/ProductServices.h"
#include "VimbleYorn/voAutoPlayGame.h"
#include "achievements/AchievementsMng.h"
#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/time/Random.h"
#include "core/time/SchedulerTime.h"
#include "game/ConditionList.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/LogicEpisode.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/MessageBoxDailyBonus.h"
#include "linux/TouchManager.h"
#include "play/groups/GroupImage.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/landscape/BaseGroupLandscapeGameWidget.h"
#include "play/pictures/ElementImage.h"
#include "play/reaction/BaseLayoutReaction.h"
#include "play/reaction/LayoutReactionResult.h"
#include "play/reaction/ReactionRecord.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialCreateELement.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/widgets/BackgroundReader.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetPath.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/PriceTag.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <set>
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

// Records each arrow a tutorial is asked to show; places nothing.
class RecordingPopup : public TutorialPopup {
public:
    struct Arrow {
        std::string id;
        std::string text;
        int direction = 0;
        std::string target;
        ofPoint offset;
        bool operator==(const Arrow&) const = default;
    };
    explicit RecordingPopup(std::vector<Arrow>& arrows) : m_arrows(arrows) { }
    void showAtWidget(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                      const ofPoint& offset) override
    {
        m_arrows.push_back({arrowId, text, direction, target != nullptr ? target->getName() : "", offset});
    }

private:
    std::vector<Arrow>& m_arrows;
};

// Pixels of the rectangle in the cream of the arrows' bubbles, as a share.
double bubbleShare(const host::Pixels& pixels, const ofRectangle& r)
{
    int hits = 0;
    int total = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 2)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 2) {
            if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height)
                continue;
            ++total;
            const std::uint32_t p = pixels.at(x, y) >> 8;
            const int red = static_cast<int>(p >> 16 & 0xFF);
            const int green = static_cast<int>(p >> 8 & 0xFF);
            const int blue = static_cast<int>(p & 0xFF);
            hits += red > 225 && green > 205 && blue > 145 && blue < 235 ? 1 : 0;
        }
    return total == 0 ? 0.0 : static_cast<double>(hits) / total;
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
        startApplication();
    }
    void TearDown() override
    {
        stopApplication();
        Device::setInstance(nullptr);
    }
    // The start-up stages on the documents folder, as a launch of the game runs them.
    void startApplication()
    {
        if (withProductGame)
            Application::setTypeRegistrations({registerApplicationTypes, registerProductFactories});
        else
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
    void stopApplication()
    {
        touches.reset();
        relay.reset();
        frame.reset();
        Application::setInstance(nullptr);
        application.reset();
        Application::setTypeRegistrations({});
        XmlDocumentCache::instance().clear();
        ScreenMetrics::instance().reset();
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
    // Menus to the first episode's play screen, by taps on the buttons a player sees.
    void menusToGroups()
    {
        ASSERT_TRUE(waitFor("MainMenu"));
        tap(find("play"));
        ASSERT_TRUE(waitFor("PlayMenu"));
        tap(shownStartButton());
        ASSERT_TRUE(waitFor("Groups")) << frame->currentScreenName();
        field = dynamic_cast<BaseGroupLandscapeGameWidget*>(find("game"));
        ASSERT_NE(field, nullptr);
    }
    // The first main game's start button once it is shown, a frame at a time.
    Widget* shownStartButton()
    {
        for (int i = 0; i < 120; ++i) {
            Widget* found = findWidgetByPath("*/episodes/main_game_1/play", frame->currentScreen());
            if (found != nullptr && found->isVisibleInTree())
                return found;
            frames(1);
        }
        return nullptr;
    }
    // The first element picture of the element shown anywhere on the current screen.
    static BaseElementImage* shownPicture(Widget* root, const std::string& element)
    {
        if (root == nullptr || !root->isVisible())
            return nullptr;
        if (auto* picture = dynamic_cast<BaseElementImage*>(root);
            picture != nullptr && picture->getElementName() == element && picture->getBounds().width > 0)
            return picture;
        for (Widget* child : root->getChildren())
            if (BaseElementImage* found = shownPicture(child, element))
                return found;
        return nullptr;
    }
    std::uint32_t elementKey(const std::string& element)
    {
        return keyColour(resources / "resolution" / frame->imageDirectory(0).value_or("") / "elements/elements.xml",
                         element);
    }
    // Pixels near the colour within a square of the given half size around the point.
    static int pixelsNear(const host::Pixels& pixels, const ofPoint& centre, int half, std::uint32_t colour)
    {
        int n = 0;
        for (int dy = -half; dy <= half; dy += 2)
            for (int dx = -half; dx <= half; dx += 2)
                n += near(rgb(pixels, ofPoint(centre.x + dx, centre.y + dy, 0)), colour, 24) ? 1 : 0;
        return n;
    }
    std::string documentText(const std::string& name)
    {
        std::string text;
        (void)device->readFile(documents.str() + "/" + name, text);
        return text;
    }
    // Taps the first, then the second element of the open groups and plays the reaction
    // screens through to the play screen again with the result page's back button.
    void combineAndReturn(const std::string& first, const std::string& second)
    {
        BaseElementImage* a = nullptr;
        BaseElementImage* b = nullptr;
        for (const auto& [side, panels] : field->copyGroupPanels()) {
            if (panels.second->isVisible()) {
                a = a != nullptr ? a : panels.second->findElementImageByPrefix(first);
                b = b != nullptr ? b : panels.second->findElementImageByPrefix(second);
            }
        }
        ASSERT_NE(a, nullptr) << first;
        ASSERT_NE(b, nullptr) << second;
        tap(a);
        tap(b);
        ASSERT_TRUE(waitFor("ReactionResult", 900)) << frame->currentScreenName();
        tap(find("back"));
        ASSERT_TRUE(waitFor("Groups")) << frame->currentScreenName();
        ASSERT_NO_FATAL_FAILURE(takeDailyBonus());
        field = dynamic_cast<BaseGroupLandscapeGameWidget*>(find("game"));
        ASSERT_NE(field, nullptr);
    }
    // The first reaction makes the daily bonus due: its box comes over the groups. Opens
    // day 1 and closes the box, as a player would, and waits out the backdrop's fade.
    void takeDailyBonus()
    {
        if (!application->getConfig()->getBool("social_net_db_enabled"))
            return;
        bool shown = false;
        for (int i = 0; i < 900; ++i) {
            auto* daily = dynamic_cast<MessageBoxDailyBonus*>(frame->getDialogManager().getCurrentDialog());
            if (daily == nullptr) {
                if (shown || i >= 60)
                    break;
                frames(1);
                continue;
            }
            shown = true;
            frames(30);
            if (daily->isAnimating())
                continue;
            Widget* button = daily->findChild(daily->isOpened() ? "left" : "open_bonus", true);
            if (button != nullptr && button->isVisibleInTree())
                tap(button);
        }
        ASSERT_EQ(frame->getDialogManager().getCurrentDialog(), nullptr);
        frames(shown ? 90 : 0);
    }
    void openGroups(const std::string& left, const std::string& right)
    {
        for (const auto& [side, group] : {std::pair{0, left}, std::pair{1, right}}) {
            GroupImage* tile = groupTile(field->copyGroupPanels()[side].first, group);
            ASSERT_NE(tile, nullptr) << group;
            tap(tile);
            frames(30);
        }
    }

    GroupImage* groupTile(GroupLandscapeWidgetGroups* panel, const std::string& group)
    {
        for (std::size_t i = 0; i < panel->getGroupNames().size(); ++i)
            if (panel->getGroupNames()[i] == group)
                return panel->getTiles()[i];
        return nullptr;
    }

    // The first main game's first-combination tutorial.
    TutorialCreateELement* firstCombination()
    {
        Game* game = frame->getGameFlow()->getGame("main_game_1");
        auto* list = game != nullptr ? dynamic_cast<ConditionList*>(&game->getEpisode()->getConditions()) : nullptr;
        return list != nullptr ? dynamic_cast<TutorialCreateELement*>(list->find("t_create")) : nullptr;
    }
    static ofRectangle worldRect(const Widget* widget)
    {
        const ofPoint corner = widget->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
        return ofRectangle(corner.x, corner.y, widget->getBounds().width, widget->getBounds().height);
    }
    // The arrow of the id is shown with its tip on or next to the target, and its bubble is
    // drawn; the share of its bubble's cream.
    // An arrow moved by an offset stands twice the offset away.
    double expectArrowAt(TutorialCreateELement& tutorial, const std::string& id, const Widget* target,
                         const std::string& text, const ofPoint& moved = ofPoint(0, 0, 0))
    {
        TutorialArrow* arrow = tutorial.getPopup().findArrow(id);
        EXPECT_NE(arrow, nullptr) << id;
        EXPECT_NE(target, nullptr) << id;
        if (arrow == nullptr || target == nullptr)
            return 0.0;
        EXPECT_TRUE(arrow->isVisibleInTree()) << id;
        const ofPoint tip = arrow->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
        ofRectangle near = worldRect(target);
        near.x += moved.x;
        near.y += moved.y;
        constexpr float kSwing = 12.0f;
        EXPECT_TRUE(tip.x >= near.x - kSwing && tip.x <= near.x + near.width + kSwing && tip.y >= near.y - kSwing &&
                    tip.y <= near.y + near.height + kSwing)
            << id << " tip (" << tip.x << ", " << tip.y << ") beside " << target->getName() << " (" << near.x << ", "
            << near.y << ", " << near.width << " x " << near.height << ")";
        auto* label = dynamic_cast<Label*>(arrow->findChild("text", true));
        EXPECT_NE(label, nullptr) << id;
        if (label != nullptr) {
            EXPECT_EQ(label->getDisplayedText(), text) << id;
        }
        const Widget* bubble = arrow->findChild("bubble", true);
        return bubble != nullptr ? bubbleShare(drawn(), worldRect(bubble)) : 0.0;
    }

    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeDevice* device = nullptr;
    std::filesystem::path resources;
    testsupport::TempDir documents;
    std::unique_ptr<Application> application;
    std::unique_ptr<AppFrame> frame;
    std::unique_ptr<TouchRelay> relay;
    std::unique_ptr<host::TouchManager> touches;
    BaseGroupLandscapeGameWidget* field = nullptr;
    // The product's game object hears the game events, as in the game itself.
    bool withProductGame = false;
};

// Menus to the first episode; "Basics" left and "Living" right; Fire dropped on Seed fails;
// Earth tapped, then Fire: the reaction screens show Lava, the save holds it, the new "Land"
// tile opens with Lava in its place, and a second start of the game shows it again.
TEST_F(LandscapePlay, MenusToGroupsAFailedDropLavaAndASecondStart)
{
    ASSERT_NO_FATAL_FAILURE(menusToGroups());
    ASSERT_NO_FATAL_FAILURE(openGroups("Basics", "Living"));
    for (const auto& [side, panels] : field->copyGroupPanels())
        EXPECT_EQ(groupTile(panels.first, "Land"), nullptr) << side;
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
    EXPECT_GT(pixelsNear(dragging, to, 20, elementKey("Fire")), 40);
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
    ASSERT_TRUE(waitFor("Reaction", 60)) << frame->currentScreenName();
    auto* reaction = dynamic_cast<BaseLayoutReaction*>(frame->currentScreen());
    ASSERT_NE(reaction, nullptr);
    const ReactionRecord record = ReactionRecord::parse(reaction->getRecordText());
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

    // "Reaction" ends on Lava in its key colour.
    const std::uint32_t lavaKey = elementKey("Lava");
    for (int i = 0; i < 1000 && reaction->getElapsed() < reaction->getDuration(); ++i)
        frames(1);
    ASSERT_EQ(frame->currentScreenName(), "Reaction");
    BaseElementImage* lava = shownPicture(frame->currentScreen(), "Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_GT(pixelsNear(drawn(), centreOf(lava), 20, lavaKey), 100);

    // "ReactionResult" shows it, titled Lava.
    ASSERT_TRUE(waitFor("ReactionResult", 600)) << frame->currentScreenName();
    auto* page = dynamic_cast<LayoutReactionResult*>(frame->currentScreen());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitleName(), "Lava");
    frames(60);
    lava = shownPicture(frame->currentScreen(), "Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_GT(pixelsNear(drawn(), centreOf(lava), 30, lavaKey), 100);
    EXPECT_NE(documentText("main_game_1_save.xml").find("Lava"), std::string::npos);

    // Back: the new "Land" tile is among the closed groups; it opens with Lava in its place.
    tap(find("back"));
    ASSERT_TRUE(waitFor("Groups")) << frame->currentScreenName();
    ASSERT_NO_FATAL_FAILURE(takeDailyBonus());
    field = dynamic_cast<BaseGroupLandscapeGameWidget*>(find("game"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->areAllGroupsClosed());
    ASSERT_NO_FATAL_FAILURE(openGroups("Land", "Basics"));
    BaseGroupLandscapeWidgetElements* land = field->copyGroupPanels()[0].second;
    ASSERT_TRUE(land->isVisible());
    EXPECT_EQ(land->getGroupName(), "Land");
    lava = land->findElementImageByPrefix("Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_GT(pixelsNear(drawn(), centreOf(lava), 20, lavaKey), 100);

    // A second start on the same documents: Lava is in "Land" again.
    stopApplication();
    ASSERT_NO_FATAL_FAILURE(startApplication());
    ASSERT_NO_FATAL_FAILURE(menusToGroups());
    ASSERT_NO_FATAL_FAILURE(openGroups("Land", "Basics"));
    land = field->copyGroupPanels()[0].second;
    EXPECT_EQ(land->getGroupName(), "Land");
    lava = land->findElementImageByPrefix("Lava");
    ASSERT_NE(lava, nullptr);
    EXPECT_GT(pixelsNear(drawn(), centreOf(lava), 20, lavaKey), 100);
}

// The play menu's pane gets its sub-screen a frame or more before showing it; until shown it
// is neither drawn nor touched, so the start button is where it is drawn from the first
// frame on and its first tap starts the episode.
TEST_F(LandscapePlay, StartButtonWorksFromItsFirstFrame)
{
    ASSERT_TRUE(waitFor("MainMenu"));
    tap(find("play"));
    for (int i = 0; i < 300 && frame->currentScreenName() != "PlayMenu"; ++i)
        frames(1);
    Widget* play = shownStartButton();
    ASSERT_NE(play, nullptr);
    const ofPoint first = centreOf(play);
    tap(play);
    frames(30);
    EXPECT_EQ(frame->currentScreenName(), "Groups");
    EXPECT_FLOAT_EQ(first.x, 692.0f);
}

// Three new elements in a main game earn the present of ten mana: the toolbar shows the
// new amount and the saved configuration holds it, with the present's counter back at 0;
// the popup announces it over the play screen and the notification log keeps it.
TEST_F(LandscapePlay, ThreeDiscoveriesEarnAPresent)
{
    // The daily bonus's box and goods, due after the first reaction, would mix with the present's.
    application->getConfig()->setUInt("social_net_db_enabled", 0);
    ASSERT_NO_FATAL_FAILURE(menusToGroups());
    Commodity* mana = CommodityManager::instance()->getCommodity("mana");
    ASSERT_NE(mana, nullptr);
    const std::uint64_t before = mana->getAmount();
    auto* tag = dynamic_cast<PriceTag*>(findWidgetByPath("toolbar/shop_button/price_tag", frame->currentScreen()));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getText(), std::to_string(before));
    ASSERT_NO_FATAL_FAILURE(openGroups("Basics", "Living"));
    ASSERT_NO_FATAL_FAILURE(combineAndReturn("Earth", "Fire"));
    ASSERT_NO_FATAL_FAILURE(openGroups("Basics", "Land"));
    ASSERT_NO_FATAL_FAILURE(combineAndReturn("Air", "Lava"));
    EXPECT_EQ(mana->getAmount(), before);
    ASSERT_NO_FATAL_FAILURE(openGroups("Basics", "Land"));
    ASSERT_NO_FATAL_FAILURE(combineAndReturn("Fire", "Stone"));
    EXPECT_EQ(mana->getAmount(), before + 10);
    // Half a second after the return: popups are not allowed yet.
    const host::Pixels withoutPopup = drawn();
    // Popups may start a second after the screen shows; the present's drops in from the top
    // onto the status bar's counters, clear of the panes' headings.
    Widget* popup = find("notification");
    ASSERT_NE(popup, nullptr);
    auto* message = dynamic_cast<Label*>(popup->findChild("msg", true));
    ASSERT_NE(message, nullptr);
    for (int i = 0; i < 240 && (message->getText().empty() || popup->getPosition().y < 0.0f); ++i)
        frames(1);
    EXPECT_EQ(message->getText(), "Present for your discoveries: 10 mana.");
    EXPECT_FLOAT_EQ(popup->getPosition().x, 24.0f);
    EXPECT_FLOAT_EQ(popup->getPosition().y, 0.0f);
    const host::Pixels withPopup = drawn();
    if (const char* shots = std::getenv("VY_SCREENSHOT_DIR"))
        (void)host::writePng(std::string(shots) + "/present_popup.png", withPopup);
    const ofPoint corner = popup->convertPoint(ofPoint(0, 0, 0), static_cast<const Widget*>(nullptr));
    int changed = 0;
    int total = 0;
    for (int y = static_cast<int>(corner.y) + 4; y < static_cast<int>(corner.y + popup->getBounds().height) - 4; y += 2)
        for (int x = static_cast<int>(corner.x) + 4; x < static_cast<int>(corner.x + popup->getBounds().width) - 4;
             x += 2) {
            ++total;
            changed += near(rgb(withPopup, ofPoint(x, y, 0)), rgb(withoutPopup, ofPoint(x, y, 0)), 24) ? 0 : 1;
        }
    // Its dark panel is near the backdrop; the frame, icon and text are not.
    EXPECT_GT(changed, total / 4) << "the popup drawn over the play screen";
    frames(60);
    const std::string log = documentText("notifications_save.xml");
    EXPECT_NE(log.find("<Val1>PRESENT_TITLE</Val1>"), std::string::npos) << log;
    EXPECT_NE(log.find("<Val2>PRESENT_MANA</Val2>"), std::string::npos) << log;
    EXPECT_NE(log.find("<Msg>PRESENT_MANA_INFO</Msg>"), std::string::npos) << log;
    EXPECT_NE(log.find("<Shown>1</Shown>"), std::string::npos) << "marked shown after half a second\n" << log;
    tag = dynamic_cast<PriceTag*>(findWidgetByPath("toolbar/shop_button/price_tag", frame->currentScreen()));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getText(), std::to_string(before + 10));
    frames(120);
    const std::string saved = documentText("config.txt");
    EXPECT_NE(saved.find("initgame_params_mana " + std::to_string(before + 10) + "\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("reward_commodity_mana 0\n"), std::string::npos) << saved;
}

// The automatic play driver on the real screens: it opens the first main game, asks the
// play screen for a combination that reacts, sends "ReactionResult" back to "Groups", waits
// and makes the next; a stop shows the main menu. The clock is the test's.
TEST_F(LandscapePlay, AutomaticPlayDriverCombinesOnTheRealScreens)
{
    ASSERT_TRUE(waitFor("MainMenu"));
    Random::seed(26);
    voAutoPlayGame& driver = voAutoPlayGame::instance();
    voAutoPlayGame::start();
    ASSERT_TRUE(driver.isActive());
    Game& game = *frame->getGameFlow()->getGame("main_game_1");
    SchedulerTime* scheduler = ProductServices::instance().getScheduler();
    ASSERT_NE(scheduler, nullptr);
    std::vector<std::string> screens{frame->currentScreenName()};
    for (int made = 1; made <= 2; ++made) {
        const std::size_t opened = game.getOpenedElements().size();
        for (int i = 0; i < 900 && !(frame->currentScreenName() == "Groups" && scheduler->contains(&driver)); ++i) {
            frames(1);
            if (screens.back() != frame->currentScreenName())
                screens.push_back(frame->currentScreenName());
        }
        ASSERT_TRUE(scheduler->contains(&driver)) << frame->currentScreenName();
        EXPECT_GT(game.getOpenedElements().size(), opened);
        EXPECT_EQ(driver.getState(), voAutoPlayGame::kPlaying);
        // Every wait ends within 37 s.
        for (int i = 0; i < 375 && scheduler->contains(&driver); ++i)
            application->update(ZTime::fromMilliseconds(100));
        EXPECT_FALSE(scheduler->contains(&driver));
    }
    EXPECT_EQ(screens, (std::vector<std::string>{"MainMenu", "Groups", "Reaction", "ReactionResult", "Groups",
                                                 "Reaction", "ReactionResult", "Groups"}));
    driver.stop();
    ASSERT_TRUE(waitFor("MainMenu"));
    EXPECT_FALSE(driver.isActive());
    EXPECT_FALSE(scheduler->contains(&driver));
}

// The undo screen on our content: Earth and Fire spiral in, trailed by sparks, in their key
// colours; Lava comes out in the middle of the field; then the result page.
TEST_F(LandscapePlay, UndoScreenDrawsTheSpiralsAndTheResult)
{
    ASSERT_TRUE(waitFor("MainMenu"));
    GameFlow& flow = *frame->getGameFlow();
    flow.switchToGame("main_game_1");
    ReactionRecord record;
    record.game = "main_game_1";
    record.sources = {"Earth", "Fire"};
    record.results = {{"Lava", true}};
    record.post(application->getMessageQueue());
    application->changeLayout("Undo", "");
    for (int i = 0; i < 60 && frame->currentScreenName() != "Undo"; ++i)
        frames(1);
    ASSERT_EQ(frame->currentScreenName(), "Undo");
    frames(60);
    for (const char* source : {"Earth", "Fire"}) {
        BaseElementImage* picture = shownPicture(frame->currentScreen(), source);
        ASSERT_NE(picture, nullptr) << source;
        EXPECT_GT(pixelsNear(drawn(), centreOf(picture), 24, elementKey(source)), 40) << source;
    }
    frames(120);
    BaseElementImage* lava = shownPicture(frame->currentScreen(), "Lava");
    ASSERT_NE(lava, nullptr);
    Widget* field = find("field");
    ASSERT_NE(field, nullptr);
    EXPECT_NEAR(centreOf(lava).x, centreOf(field).x, 1.0f);
    EXPECT_NEAR(centreOf(lava).y, centreOf(field).y, 1.0f);
    EXPECT_GT(pixelsNear(drawn(), centreOf(lava), 16, elementKey("Lava")), 40);
    ASSERT_TRUE(waitFor("ReactionResult", 120)) << frame->currentScreenName();
}

// On a fresh save the first main game teaches its first combination: the goal counter and
// Basics on the left, Living on the right, Earth, then Seed; after Grass the arrow points at
// Living, which holds it, and opening Living finishes the tutorial once.
TEST_F(LandscapePlay, FreshSaveTutorialLeadsThroughEarthAndSeedToGrass)
{
    Heard complete("event_tutorial_complete");
    ASSERT_NO_FATAL_FAILURE(menusToGroups());
    frames(30);
    TutorialCreateELement* tutorial = firstCombination();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->getState(), 0);
    GroupLandscapeWidgetGroups* leftGroups = field->copyGroupPanels()[0].first;
    GroupLandscapeWidgetGroups* rightGroups = field->copyGroupPanels()[1].first;
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_goal", find("status_bar_elements"), "Find every element of the garden.",
                            ofPoint(100, -10, 0)),
              0.3);
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_group_expand", groupTile(leftGroups, "Basics"),
                            "Tap to open the group on the left."),
              0.3);

    tap(groupTile(leftGroups, "Basics"));
    frames(30);
    EXPECT_EQ(tutorial->getPopup().findArrow("arrow_goal"), nullptr);
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_group_expand", groupTile(rightGroups, "Living"),
                            "Tap to open the group on the right."),
              0.3);

    tap(groupTile(rightGroups, "Living"));
    frames(30);
    BaseGroupLandscapeWidgetElements* left = field->copyGroupPanels()[0].second;
    BaseGroupLandscapeWidgetElements* right = field->copyGroupPanels()[1].second;
    ASSERT_EQ(left->getGroupName(), "Basics");
    ASSERT_EQ(right->getGroupName(), "Living");
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_element", left->findElementWidget("Earth"), "Tap the element."), 0.3);
    tap(left->findElementWidget("Earth"));
    frames(10);
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_element", right->findElementWidget("Seed"), "Tap the element."), 0.3);

    tap(right->findElementWidget("Seed"));
    ASSERT_TRUE(waitFor("ReactionResult", 900)) << frame->currentScreenName();
    EXPECT_EQ(dynamic_cast<LayoutReactionResult*>(frame->currentScreen())->getTitleName(), "Grass");
    EXPECT_EQ(tutorial->getState(), 1);
    tap(find("back"));
    ASSERT_TRUE(waitFor("Groups")) << frame->currentScreenName();
    ASSERT_NO_FATAL_FAILURE(takeDailyBonus());
    field = dynamic_cast<BaseGroupLandscapeGameWidget*>(find("game"));
    ASSERT_NE(field, nullptr);
    leftGroups = field->copyGroupPanels()[0].first;
    EXPECT_EQ(tutorial->getState(), 2);
    EXPECT_GT(expectArrowAt(*tutorial, "arrow_group_expand", groupTile(leftGroups, "Living"),
                            "Your new element waits in here."),
              0.3);
    EXPECT_TRUE(complete.texts.empty());

    tap(groupTile(leftGroups, "Living"));
    frames(30);
    EXPECT_EQ(complete.texts.size(), 1u);
    EXPECT_TRUE(tutorial->isDone());
    EXPECT_EQ(tutorial->getPopup().arrowCount(), 0u);
    EXPECT_EQ(application->getConfig()->getULong("tutorial_complete"), 1u);
    EXPECT_NE(documentText("main_game_1_save.xml").find("id=\"t_create\" state=\"999\""), std::string::npos)
        << documentText("main_game_1_save.xml");
    ASSERT_NO_FATAL_FAILURE(openGroups("Basics", "Living"));
    frames(30);
    EXPECT_EQ(complete.texts.size(), 1u);
    EXPECT_EQ(tutorial->getPopup().arrowCount(), 0u);
}

// Right after a reset the landscape step waits for the left page to settle: the first check
// shows nothing, the next shows the goal counter's arrow, moved by (50, -5), and the first group.
TEST_F(LandscapePlay, FirstCombinationAfterAResetWaitsOneCheck)
{
    ASSERT_NO_FATAL_FAILURE(menusToGroups());
    frames(30);
    TutorialCreateELement* tutorial = firstCombination();
    ASSERT_NE(tutorial, nullptr);
    std::vector<RecordingPopup::Arrow> shown;
    tutorial->setPopup(std::make_unique<RecordingPopup>(shown));
    tutorial->reset();
    EXPECT_TRUE(tutorial->wasLeftPageBusy());
    EXPECT_FALSE(tutorial->check());
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(tutorial->isSettled());
    EXPECT_FALSE(tutorial->check());
    EXPECT_EQ(shown, (std::vector<RecordingPopup::Arrow>{{"arrow_goal", "TUTORIAL_GOAL", TutorialPopup::kUp,
                                                          "status_bar_elements", ofPoint(50, -5, 0)},
                                                         {"arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND_L",
                                                          TutorialPopup::kLeft, "Basics", ofPoint(0, 0, 0)}}));
    EXPECT_TRUE(tutorial->isSettled());
}

// A reset of the first main game brings every tutorial and the planet intro back: the
// tutorial save goes and "showed_intro" is 0; a reset of another game leaves them.
TEST_F(LandscapePlay, ResettingTheFirstMainGameRemovesTheTutorialSave)
{
    stopApplication();
    withProductGame = true;
    ASSERT_NO_FATAL_FAILURE(startApplication());
    ASSERT_TRUE(waitFor("MainMenu"));
    const std::string save = documents.str() + "/tutorials_save.xml";
    const std::string text = "<Tutoruals>\n\t<Tutorial id=\"tut_planet_1\" complete=\"1\" />\n</Tutoruals>\n";
    Config& config = *application->getConfig();
    GameFlow& flow = *frame->getGameFlow();
    TutorialCreateELement* tutorial = firstCombination();
    ASSERT_NE(tutorial, nullptr);
    struct Case {
        const char* game;
        bool removed;
    };
    for (const Case& c : {Case{"quest_1", false}, Case{"main_game_1", true}}) {
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(device->writeFile(save, text));
        config.setUInt("showed_intro", 1);
        tutorial->markDone();
        flow.resetGame(c.game);
        EXPECT_EQ(device->fileExists(save), !c.removed);
        EXPECT_EQ(config.getULong("showed_intro"), c.removed ? 0u : 1u);
        EXPECT_EQ(tutorial->getState(), c.removed ? 0 : TutorialCondition::kDone);
    }
}

// The second garden's late finds, combined in the bundled content and checked as a combination
// on the play screens asks: each step opens its result, and each achievement that reads these
// elements is unlocked by the step that completes what it needs, not before.
TEST_F(LandscapePlay, SecondGardensLateFindsUnlockTheirAchievements)
{
    stopApplication();
    withProductGame = true;
    ASSERT_NO_FATAL_FAILURE(startApplication());
    ASSERT_TRUE(waitFor("MainMenu"));
    GameFlow& flow = *frame->getGameFlow();
    AchievementsMng* achievements = frame->getGameServices().achievements();
    ASSERT_NE(achievements, nullptr);
    flow.switchToGame("main_game_2");
    Game& game = *flow.getCurrentGame();
    for (const char* name :
         {"Clay", "Life", "Ale", "Ice", "Island", "Sand", "Plant", "Snow", "Fire", "Fog", "Smoke", "Storm", "Stone"})
        game.openElement(name, 0, false);
    struct Step {
        const char* first;
        const char* second;
        const char* result;
        const char* unlocks;
    };
    const Step steps[] = {
        {"Clay", "Life", "Human", "605762"},
        {"Human", "Human", "Games", "605812"},
        {"Ale", "Ice", "Beer", ""},
        {"Ale", "Fire", "Vodka", ""},
        {"Island", "Vodka", "Rum", ""},
        {"Sand", "Vodka", "Tequila", ""},
        {"Plant", "Vodka", "Absinthe", ""},
        {"Snow", "Vodka", "White russian", ""},
        {"Fire", "White russian", "B52", "605852"},
        {"Fog", "Smoke", "Darkness", ""},
        {"Darkness", "Life", "Death", ""},
        {"Darkness", "Storm", "Chaos", ""},
        {"Chaos", "Stone", "Philosophers stone", ""},
        {"Death", "Philosophers stone", "Life", "605912"},
    };
    const char* ids[] = {"605762", "605812", "605852", "605912"};
    std::set<std::string> unlocked;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.first) + " + " + step.second);
        ReactionSource sources;
        sources.add(step.first);
        sources.add(step.second);
        const ReactionResult result = game.findReactionResult(sources);
        ASSERT_EQ(result.names(), std::vector<std::string>{step.result});
        flow.performReaction(sources, result);
        EXPECT_TRUE(game.getOpenedElements().contains(step.result));
        // The text a combination on the play screens sends.
        std::string text = std::string(step.first) + "," + step.second + "," + step.result + ",\n";
        dispatchNamedEvent("event_check_achievement", nullptr, &text);
        if (*step.unlocks != '\0')
            unlocked.insert(step.unlocks);
        for (const char* id : ids)
            EXPECT_EQ(achievements->isDone(id), unlocked.contains(id)) << id;
    }
}

// The driver through the whole main chain on the real screens: every main game in order,
// the second one's cutscene and planet on the way, until every game is completed and the main menu
// shows. Light refills over hours, so the run plays with the unlimited light; the clock is
// the test's, in steps of a tenth of a second.
TEST_F(LandscapePlay, AutomaticPlayDriverPlaysTheWholeMainChain)
{
    ASSERT_TRUE(waitFor("MainMenu"));
    application->getConfig()->setULong("initgame_params_light_type", 3);
    Random::seed(26);
    GameFlow& flow = *frame->getGameFlow();
    const std::vector<std::string> chain = flow.getGamePackages().getChain(flow.getStartGameName(), true);
    ASSERT_EQ(chain, (std::vector<std::string>{"main_game_1", "main_game_2"}));
    // The second game opens with its artifacts: this player has been through its box, as the
    // driver plays only what is open.
    ASSERT_NE(flow.getGame("main_game_2"), nullptr);
    flow.getGame("main_game_2")->setCanOpened(true);
    voAutoPlayGame& driver = voAutoPlayGame::instance();
    voAutoPlayGame::start();
    std::vector<std::string> played;
    std::vector<std::string> others;
    std::string shown = frame->currentScreenName();
    int combinations = 0;
    for (int i = 0; i < 60000 && driver.isActive(); ++i) {
        application->update(ZTime::fromMilliseconds(100));
        if (frame->currentScreenName() == shown)
            continue;
        shown = frame->currentScreenName();
        if (shown == "Groups" && (played.empty() || played.back() != flow.getCurrentGameName()))
            played.push_back(flow.getCurrentGameName());
        else if (shown == "Reaction")
            ++combinations;
        else if (shown != "Groups" && shown != "ReactionResult")
            others.push_back(shown);
        // The second game shows the planet first (a plain screen here, without the planet's
        // classes); the driver waits for the play screen, so the test goes on to it as the
        // planet's tap would.
        if (shown == "Planet")
            application->processCommand("layout", {"Groups"});
    }
    EXPECT_FALSE(driver.isActive());
    ASSERT_TRUE(waitFor("MainMenu"));
    EXPECT_EQ(played, chain) << "each main game once, in order";
    EXPECT_EQ(others, (std::vector<std::string>{"Teaser", "Planet"})) << "the second game's cutscene and planet";
    for (const std::string& name : chain) {
        Game* game = flow.getGame(name);
        ASSERT_NE(game, nullptr) << name;
        EXPECT_TRUE(game->isCompleted()) << name;
        const auto [found, total] = game->getProgress(true, true, false);
        EXPECT_EQ(found, total) << name;
        EXPECT_NE(documentText(name + "_save.xml").find("completed=\"1\""), std::string::npos) << name;
    }
    EXPECT_GT(combinations, 60);
}

} // namespace
