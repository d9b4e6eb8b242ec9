#include "app/AppFrame.h"
#include "app/AppScreenServices.h"

#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleRenderer.h"
#include "app/AppGameServices.h"
#include "app/AppGoods.h"
#include "app/ScreenMetrics.h"
#include "audio/FakePlayers.h"
#include "audio/SoundFactory.h"
#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/time/SchedulerTime.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "support/FakeDevice.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills its rectangle with one colour and counts its updates and touches.
class Patch : public Widget {
public:
    Patch(const std::string& name, unsigned rgb, const ofRectangle& rect) : Widget(name), m_rgb(rgb) { setRect(rect); }
    void drawContent() override
    {
        ofSetColor((m_rgb >> 16) & 0xff, (m_rgb >> 8) & 0xff, m_rgb & 0xff, 255);
        ofRect(0, 0, getRect().width, getRect().height);
    }
    void update(const ZTime& dt) override
    {
        ++updates;
        Widget::update(dt);
    }
    bool touchDown(const ofPoint& point) override
    {
        ++downs;
        last = point;
        return Widget::touchDown(point);
    }
    int updates = 0;
    int downs = 0;
    ofPoint last;

private:
    unsigned m_rgb;
};

class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(128, 96);
        ASSERT_NE(window, nullptr);
        window->makeCurrent();
        testsupport::beginPixelFrame(128, 96);
        metrics.reset();
        // Virtual 64x64 on 128x96: fit scale 1.5, letterbox offset 16 on the left.
        metrics.setScreenSize(128, 96);
        metrics.setVirtualSize(64, 64);
    }
    void TearDown() override { metrics.reset(); }

    ScreenMetrics& metrics = ScreenMetrics::instance();
    std::unique_ptr<host::HostWindow> window;
    Application app;
    AppFrame frame{app, false};
};

} // namespace

// Screens first, the root widget's dialogs over them, both through the letterbox transform.
TEST_F(AppFrameTest, DrawsTheScreenThenTheRootInTheLetterbox)
{
    Patch screen("screen", 0xFF0000, ofRectangle(0, 0, 64, 64));
    Patch dialog("dialog", 0x00FF00, ofRectangle(16, 16, 32, 32));
    frame.setCurrentScreen(&screen, "MainMenu");
    frame.rootWidget().addChild(&dialog);
    app.draw();
    const host::Pixels pixels = window->readPixels();
    EXPECT_EQ(pixels.at(8, 48) >> 8, 0x000000u);   // the letterbox bar stays clear
    EXPECT_EQ(pixels.at(20, 10) >> 8, 0xFF0000u);  // the screen, shifted by 16 and scaled
    EXPECT_EQ(pixels.at(64, 48) >> 8, 0x00FF00u);  // the dialog over it
    EXPECT_EQ(pixels.at(120, 48) >> 8, 0x000000u); // right of the 96-pixel-wide content
    frame.rootWidget().removeChild(&dialog);
}

TEST_F(AppFrameTest, UpdateAndTouchesReachTheRootAndTheScreen)
{
    Patch screen("screen", 0xFF0000, ofRectangle(0, 0, 64, 64));
    frame.setCurrentScreen(&screen, "MainMenu");
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(screen.updates, 1);
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
    EXPECT_FLOAT_EQ(screen.last.x, 10);
    Patch dialog("dialog", 0x00FF00, ofRectangle(40, 40, 8, 8));
    frame.rootWidget().addChild(&dialog);
    // The dialog ignores a touch beside it; the screen still does not get it.
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
    frame.rootWidget().removeChild(&dialog);
    frame.setScreensBusy(true);
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
}

namespace {

// A screen class that answers the command "ping".
class PingScreen : public Layout {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>&) override
    {
        return command == "ping";
    }
};

// The frame with its real screens: "layouts.xml" and screen files from a fake resource folder.
class AppFrameScreensTest : public AppFrameTest {
protected:
    void SetUp() override
    {
        AppFrameTest::SetUp();
        registerApplicationTypes();
        FactoryRegistry::instance().registerType<PingScreen>("PingScreen");
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&app);
        app.setResourceFolder("res");
        app.setAspectFolder("64x64");
        file("layouts.xml", R"(<Layouts>
              <Layout name="A" xml="a.xml"/>
              <Layout name="B" xml="b.xml" class="PingScreen"/>
            </Layouts>)");
        file("a.xml", R"(<Widget><RectWidget name="fill" width="64" height="64" color="FFFF0000"/></Widget>)");
        file("b.xml", R"(<Widget><RectWidget name="fill" width="64" height="64" color="FF00FF00"/>
              <Button name="back_main" x="0" y="0" width="20" height="20"><Click cmd="layout" param="back"/></Button>
            </Widget>)");
        file(
            "dialog.xml",
            R"(<Dialog width="16" height="16" play_list="dialog_music"><RectWidget width="16" height="16" color="FF0000FF"/></Dialog>)");
    }
    void TearDown() override
    {
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
        AppFrameTest::TearDown();
    }
    void file(const std::string& name, const std::string& text) { device->setFile("res/aspect/64x64/" + name, text); }
    void expectTheDamagedFilesPage();
    // A switch without transition ends within a few frames.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            frame.updateScreens(ZTime::fromMilliseconds(16));
    }
    unsigned pixel(int x, int y)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        app.draw();
        return window->readPixels().at(x, y) >> 8;
    }

    testsupport::FakeDevice* device = nullptr;
};

} // namespace

// The requested screen comes from the layout manager, is the widgets' current screen, is
// drawn, and a button on it reaches the application's screen command, which goes back.
TEST_F(AppFrameScreensTest, RequestedScreenIsDrawnTouchedAndLeftByItsButton)
{
    frame.loadLayouts();
    ASSERT_NE(frame.getLayoutManager(), nullptr);
    EXPECT_EQ(frame.getLayoutManager()->descriptions().size(), 2u);
    EXPECT_FALSE(frame.hasCurrentScreen());

    app.changeLayout("A", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "A");
    ASSERT_NE(frame.currentScreen(), nullptr);
    EXPECT_EQ(widgetServices().getCurrentLayout(), static_cast<Widget*>(frame.getLayoutManager()->find("A")));
    EXPECT_EQ(pixel(20, 10), 0xFF0000u);

    const CommandBinding ping("ping", {}, "cur_layout");
    EXPECT_FALSE(CommandHandlerRegistry::instance().dispatch(ping));
    app.changeLayout("B", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "B");
    EXPECT_EQ(pixel(20, 10), 0x00FF00u);
    // The screen switched to is the command handler "cur_layout".
    EXPECT_TRUE(CommandHandlerRegistry::instance().dispatch(ping));

    // Nobody takes the application's commands yet: the tap changes nothing.
    app.touchDown(ofPoint(10, 10, 0));
    app.touchUp(ofPoint(10, 10, 0));
    settle();
    EXPECT_EQ(frame.currentScreenName(), "B");

    CommandHandlerRegistry::instance().registerHandler("", &app);
    app.touchDown(ofPoint(10, 10, 0));
    app.touchUp(ofPoint(10, 10, 0));
    settle();
    EXPECT_EQ(frame.currentScreenName(), "A");
    EXPECT_EQ(pixel(20, 10), 0xFF0000u);
    EXPECT_FALSE(CommandHandlerRegistry::instance().dispatch(ping));
    EXPECT_FALSE(app.processCommand("layout", {}));
    EXPECT_FALSE(app.processCommand("no_such_command", {"A"}));
}

// A broken or missing screen list once left a blank screen: it is logged, and the page that
// names it stands in for the screens, drawn over the whole screen; the back key quits.
void AppFrameScreensTest::expectTheDamagedFilesPage()
{
    frame.loadLayouts();
    ASSERT_NE(frame.getLayoutManager(), nullptr);
    EXPECT_TRUE(frame.getLayoutManager()->descriptions().empty());
    EXPECT_EQ(frame.getDamagedFile(), "aspect/64x64/layouts.xml");
    app.changeLayout("A", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "DamagedFiles");
    EXPECT_EQ(pixel(20, 10), 0x202630u);
    EXPECT_TRUE(app.onBack());
    EXPECT_EQ(device->exitCode, 0);
}

TEST_F(AppFrameScreensTest, BrokenScreenListShowsTheDamagedFilesPage)
{
    file("layouts.xml", "<Layouts><Layout name=\"A\"");
    expectTheDamagedFilesPage();
}

TEST_F(AppFrameScreensTest, MissingScreenListShowsTheDamagedFilesPage)
{
    device->removeAllFiles();
    expectTheDamagedFilesPage();
}

// A whole list without the main menu leaves the game no way in: the first request for it
// names the list.
TEST_F(AppFrameScreensTest, AScreenListWithoutTheMainMenuShowsTheDamagedFilesPage)
{
    frame.loadLayouts();
    EXPECT_EQ(frame.getDamagedFile(), "");
    app.changeLayout("A", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "A");
    app.changeLayout("MainMenu", "");
    settle();
    EXPECT_EQ(frame.getDamagedFile(), "aspect/64x64/layouts.xml");
    EXPECT_EQ(frame.currentScreenName(), "DamagedFiles");
}

// screen gets no touches and its playlist plays, and the back action closes it.
TEST_F(AppFrameScreensTest, ApplicationDialogIsHostedUnderTheRootAndBackClosesIt)
{
    frame.loadLayouts();
    CommandHandlerRegistry::instance().registerHandler("", &app);
    app.changeLayout("A", "");
    settle();
    app.changeLayout("B", "");
    settle();
    std::vector<std::string> playLists;
    frame.getScreenServices().setMusic([] { return std::string("menu_music"); },
                                       [&playLists](const std::string& name) { playLists.push_back(name); });
    Dialog dialog("dialog");
    dialog.setXmlFile("dialog.xml");
    frame.getDialogManager().enqueue(&dialog, &frame, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        frame.updateDialogs(ZTime::fromMilliseconds(16));
    ASSERT_EQ(dialog.getParent(), &frame.rootWidget());
    EXPECT_EQ(pixel(24, 8), 0x0000FFu); // over the screen's green, at the letterbox offset
    // The tap on the screen's back button does not get through.
    app.touchDown(ofPoint(10, 10, 0));
    app.touchUp(ofPoint(10, 10, 0));
    settle();
    EXPECT_EQ(frame.currentScreenName(), "B");

    EXPECT_TRUE(app.onBack());
    for (int i = 0; i < 3; ++i)
        frame.updateDialogs(ZTime::fromMilliseconds(16));
    EXPECT_EQ(dialog.getParent(), nullptr);
    EXPECT_FALSE(frame.rootHasChildren());
    EXPECT_EQ(frame.getDialogManager().getCurrentDialog(), nullptr);
    EXPECT_EQ(playLists, (std::vector<std::string>{"dialog_music", "menu_music"}));
    // With the dialog gone the back key reaches the screen: its back button goes back.
    EXPECT_TRUE(app.onBack());
    settle();
    EXPECT_EQ(frame.currentScreenName(), "A");
}

// The background stage's sound step fills the application's sound bank and music; buttons
// and dialogs reach them, and losing focus stops the music.
TEST(AppFrameSounds, LoadIntoTheApplicationsBankAndAnswerButtonsAndDialogs)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    auto* factory = new audiotest::FakeSoundFactory;
    setSoundFactory(factory);
    device.setFile("res/sounds/sounds.xml", R"(<Sounds><Sound name="click">click.wav</Sound></Sounds>)");
    device.setFile("res/sounds/music.xml", R"(<Musics><Music name="theme">theme.wav</Music>
        <PlayLists><List id="main"><Item name="theme"/></List></PlayLists></Musics>)");
    {
        // The players go with the frame, before their factory.
        Application app;
        app.setResourceFolder("res");
        AppFrame frame(app, false);
        frame.loadSounds(nullptr);

        playInterfaceSound("click");
        EXPECT_TRUE(factory->waitForPlays("res/sounds/click.wav", 1));

        frame.getScreenServices().setPlayList("main");
        EXPECT_EQ(frame.getScreenServices().currentPlayList(), "main");
        frame.updateMusic(ZTime::fromSeconds(1));
        EXPECT_EQ(factory->playingMusic(), std::vector<std::string>{"res/sounds/theme.wav"});
        frame.stopMusic();
        EXPECT_TRUE(factory->playingMusic().empty());
    }
    playInterfaceSound("click");
    EXPECT_EQ(factory->plays("res/sounds/click.wav").size(), 1u);
    setSoundFactory(static_cast<SoundFactory*>(nullptr));
}

TEST_F(AppFrameTest, AMemoryWarningEmptiesTheParticleTemplateCache)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.setFile("fx/warn.ps", "<Effect/>");
    ParticleOFAPI api;
    ASSERT_TRUE(ParticleEffect::load("fx/warn.ps", api));
    ASSERT_EQ(ParticleEffect::templateCacheSize(), 1u);
    app.onMemoryWarning();
    EXPECT_EQ(ParticleEffect::templateCacheSize(), 0u);
}

namespace {

// A good that counts its frame ticks.
class TickingGood : public CommodityInConfig {
public:
    TickingGood() : CommodityInConfig("test_ticks", "test_ticks_buy") { }
    ShopState getShopState(float&, unsigned&) const override { return ShopState::Buyable; }
    void update() override { ++ticks; }
    static inline int ticks = 0;
};

// Both start-up stages on a fake resource folder with goods files in its "shop" folder.
class AppFrameGoodsTest : public AppFrameScreensTest {
protected:
    void SetUp() override
    {
        AppFrameScreensTest::SetUp();
        FactoryRegistry::instance().registerType<TickingGood>("test_ticking");
        TickingGood::ticks = 0;
        app.setDocumentsFolder("docs");
        app.setCacheFolder("cache");
        device->setFile("res/shop/commodities.xml", R"(<Commodities>
              <Commodity name="mana" title="FIRST_MANA"/>
              <Commodity name="test_ticking"/>
            </Commodities>)");
        device->setFile("res/shop/more_commodities.xml", R"(<Commodities>
              <Commodity name="mana" title="SECOND_MANA"/>
              <Commodity name="hint2" title="HINT2"/>
              <BonusPack name="file_pack"><Commodity name="mana" amount="5"/></BonusPack>
            </Commodities>)");
        // Not a goods file: the name is only the suffix.
        device->setFile("res/shop/_commodities.xml", R"(<Commodities><Commodity name="key"/></Commodities>)");
    }
};

} // namespace

// After the background stage the game flow's lookups answer the registry's goods, read
// from "commodities.xml" first and then the other goods files; the packs of the files and
// of the configuration are there; a frame update ticks every good.
TEST_F(AppFrameGoodsTest, BackgroundStageLoadsTheGoodsAndFramesTickThem)
{
    EXPECT_EQ(GameFlowServices::instance().getCommodity("mana"), nullptr);
    app.firstStageSetup();
    app.backgroundSetup();
    ASSERT_NE(CommodityManager::instance(), nullptr);
    CommodityManager& goods = *CommodityManager::instance();
    EXPECT_EQ(&goods, &frame.getGameServices().goods().manager());

    ICommodity* mana = GameFlowServices::instance().getCommodity("mana");
    ASSERT_NE(mana, nullptr);
    EXPECT_EQ(mana, static_cast<ICommodity*>(goods.getCommodity("mana")));
    EXPECT_EQ(goods.getCommodity("mana")->getInfo().title, "FIRST_MANA");
    // A first run starts with the configured mana.
    EXPECT_EQ(mana->getAmount(), 1000u);
    EXPECT_NE(GameFlowServices::instance().getCommodity("hint2"), nullptr);
    EXPECT_EQ(GameFlowServices::instance().getCommodity("key"), nullptr);
    EXPECT_EQ(GameFlowServices::instance().getCommodity("nothing"), nullptr);
    EXPECT_NE(goods.getBonusPack("file_pack"), nullptr);
    EXPECT_NE(goods.getBonusPack("day1_pack1"), nullptr);

    // Frames tick the goods only once the setup queue has drained.
    for (int i = 0; i < 200 && !app.isSetupComplete(); ++i)
        app.update(ZTime::fromMilliseconds(16));
    ASSERT_TRUE(app.isSetupComplete());
    const int before = TickingGood::ticks;
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(TickingGood::ticks, before + 1);

    // A server configuration's pack arrives through the application's hook.
    app.getConfig()->setString("bonus_pack_server", R"({"name":"server_pack","day":2,"chance":1,"items":[]})");
    app.services().loadBonusPacksFromConfig();
    EXPECT_NE(goods.getBonusPack("server_pack"), nullptr);

    // The save converters' refresh reaches every good: it posts the change event.
    struct Counter : EventListener {
        int changes = 0;
        bool processEvent(Event* event) override
        {
            changes += event->name == "commodity_cgf_changed";
            return false;
        }
    } counter;
    counter.listen("commodity_cgf_changed");
    GameFlowServices::instance().refreshAllCommodities();
    EXPECT_GE(counter.changes, 3);
    counter.unlistenAll();

    // The goods reach the game model through their services.
    ASSERT_NE(frame.getGameFlow(), nullptr);
    // The widgets (the menus among them) reach the same game flow.
    EXPECT_EQ(widgetServices().getGameFlow(), frame.getGameFlow());
    GoodsServices::instance().setPentagramPower(2);
    EXPECT_EQ(frame.getGameFlow()->getPentagram().getPower(), 2u);
    // Regression: the light never refilled, its timer had no scheduler. It runs on the
    // application's timers, which the frames advance.
    SchedulerTime* timers = frame.getGameServices().getScheduler();
    EXPECT_EQ(GameFlowServices::instance().getScheduler(), timers);
    EXPECT_TRUE(timers->contains(&frame.getGameFlow()->getPentagram()));
    EXPECT_EQ(GoodsServices::instance().pentagramPower(), 2u);
    std::string type;
    std::string name;
    EXPECT_FALSE(GoodsServices::instance().currentGame(type, name));
}
