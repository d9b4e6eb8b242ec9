// Our play screen layouts drawn headless on our game data: the status bar's counters and
// light, the counters' flash, the notification popup and its animation, the reset slider
// dropped on its target with the confirmation answered "MESSAGEBOX_YES", and the end screen.
#include "../game/GameFlowFixture.h"
#include "../render/FontTestSupport.h"

#include "animation/ActionLoader.h"
#include "core/app/ApplicationFrame.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventNames.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/ConditionTypes.h"
#include "game/LightEconomy.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "linux/HostWindow.h"
#include "play/PlayRegistration.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/ProgressRegistration.h"
#include "progress/episode/DragResetWidget.h"
#include "progress/log/ReactionLogWidget.h"
#include "progress/notification/NotificationWidget.h"
#include "render/GlContextProvider.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenTypes.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"
#include "support/FakeDevice.h"
#include "support/FakeGameFlowServices.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeNotificationLog.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"
#include "support/KeyColours.h"
#include "support/PixelFrame.h"
#include "support/ScopedPictureImages.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 384;
// The 1024 x 768 virtual screen on 512 x 384 pixels, scaled as the application fits its
// screen to the window: pictures and fonts at the image set's size, the matrix scaled.
constexpr float kScale = 0.5f;
// One sixtieth of a second, the step that run() counts on: it turns seconds into steps with a
// factor of 60, so the two numbers must change together.
constexpr ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

struct Rgb {
    int r, g, b;
};

// Takes a point of the 1024 x 768 virtual screen and reads the window pixel under it: (850, 32)
// becomes pixel (425, 16). Red sits in the top byte of the packed value, then green and blue; the
// lowest byte is ignored.
Rgb rgbAt(const host::Pixels& pixels, float vx, float vy)
{
    const std::uint32_t p = pixels.at(static_cast<int>(vx * kScale), static_cast<int>(vy * kScale));
    return {static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF)};
}

// Pixels of a virtual rectangle for which the test holds.
template <class Test> int count(const host::Pixels& pixels, float x0, float y0, float x1, float y1, Test test)
{
    int n = 0;
    // The bounds are scaled first, and the right and lower edges are left out. The counter area
    // 58..162 x 24..72 becomes pixel columns 29..80 and rows 12..35, so 52 x 24 = 1248 pixels. The
    // thresholds in the tests are therefore in window pixels, not in virtual units.
    for (int y = static_cast<int>(y0 * kScale); y < static_cast<int>(y1 * kScale); ++y)
        for (int x = static_cast<int>(x0 * kScale); x < static_cast<int>(x1 * kScale); ++x) {
            const std::uint32_t p = pixels.at(x, y);
            n += test(Rgb{static_cast<int>(p >> 24 & 0xFF), static_cast<int>(p >> 16 & 0xFF),
                          static_cast<int>(p >> 8 & 0xFF)})
                     ? 1
                     : 0;
        }
    return n;
}

bool white(Rgb c)
{
    return c.r > 170 && c.g > 170 && c.b > 170;
}
bool red(Rgb c)
{
    // Low green and blue keep white text out, so a counter drawn in white adds nothing to a red
    // count.
    return c.r > 170 && c.g < 90 && c.b < 90;
}
// The notification popup's frame.
bool gold(Rgb c)
{
    // The blue limit keeps white out. Green starts above 160 while orange() ends below 150, so no
    // pixel can count as both the popup's frame and the counter's icon.
    return c.r > 200 && c.g > 160 && c.g < 215 && c.b < 120;
}
// The groups counter's icon.
bool orange(Rgb c)
{
    return c.r > 150 && c.g > 80 && c.g < 150 && c.b < 80;
}

// The real message box of the layouts over the current screen, as the application shows it.
class ScreenServices : public testsupport::FakeProgressServices {
public:
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2) override
    {
        // The base class keeps the record of requests that the tests read as boxes. The rest of
        // the method puts a real box on the screen as well, so one request can be checked by its
        // message and also answered by a click.
        FakeProgressServices::showMessageBox(delegate, tag, message, button1, button2);
        ZMessageBox* box = pool.spawn("");
        box->setText(ZMessageBox::kMessage, message);
        box->setText(ZMessageBox::kLeftText, button1);
        box->setText(ZMessageBox::kRightText, button2);
        box->setButtonMode(2);
        shownBox = box;
        // The box is queued on the screen that show() stored here, so show() has to run before
        // anything asks for a message box.
        screen->getDialogManager().enqueue(box, screen, delegate, tag);
    }
    std::optional<int> getMessageBoxResult(Dialog* dialog) override
    {
        // The qualified call goes past the fake to the ProgressServices implementation, so the
        // answer is taken from the dialog itself and thus from the button the test clicked.
        return ProgressServices::getMessageBoxResult(dialog);
    }

    Layout* screen = nullptr;
    ZMessageBox* shownBox = nullptr;
    ZMessageBoxManager pool;
};

// The element picture atlas the pictures reach through the application.
class AtlasFrame : public ApplicationFrame {
public:
    // The pointer is not owned. The puzzle goal test switches it between two atlases, so it must
    // be set back before an atlas local to a test is destroyed.
    ElementImagesManager2* getElementImagesManager() const override { return atlas; }
    ElementImagesManager2* atlas = nullptr;
};

// Registered for exactly as long as the object lives, which lets a test declare it as a local. An
// entry in commands and the entry at the same index in parameters belong to one call.
class CommandLog : public CommandHandler {
public:
    CommandLog() { CommandHandlerRegistry::instance().registerHandler("", this); }
    ~CommandLog() override { CommandHandlerRegistry::instance().unregisterHandler("", this); }
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        commands.push_back(command);
        parameters.push_back(params);
        // Reports the command as handled after merely noting it, so a test sees what was asked for
        // without the command being carried out here.
        return true;
    }
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> parameters;
};

class PlayScreenDraw : public testing::Test {
protected:
    void SetUp() override
    {
        window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        // A skip leaves SetUp at once, but GoogleTest still runs TearDown. That is why TearDown
        // tests screen and application before using them.
        if (!window)
            GTEST_SKIP() << "no GL context";
        FactoryRegistry& registry = FactoryRegistry::instance();
        // The types have to be known before the layouts are loaded at the end of SetUp, and before
        // the flow and the goods are read, because objects named in the data are built through
        // these registrations.
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(registry);
        registerScreenTypes(registry);
        registerConditionTypes();
        registerGoodsTypes();
        registerPlayTypes();
        registerProgressTypes();
        ofDisableDataPath();
        widgets.contentScale = 1.0f;
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;

        const std::string resources = VY_RESOURCES_DIR;
        device = &testsupport::FakeDevice::install();
        for (const char* folder : {"aspect", "localization", "shop", "resolution"})
            device->addFilesFrom(resources + "/" + folder, resources + "/" + folder);
        // The folders above keep their full path as their name on the device, while this one
        // appears under the short relative name "data".
        device->addFilesFrom(resources + "/data", "data");
        // The cache is shared by the whole process. Clearing it here and in TearDown keeps
        // documents read for one test's device from being served to the next.
        XmlDocumentCache::instance().clear();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setResourceFolder(resources);
        application->setAspectFolder("1024x768");
        application->setDocumentsFolder("docs");
        application->createConfig();
        images.setResourceFolder(resources + "/");
        images.setDirectory({"1024x768", 1.0f}, 0);
        atlas.load(elementsPath("elements.xml"));
        atlasFrame.atlas = &atlas;
        application->setFrame(&atlasFrame);

        localization = std::make_unique<Localization>(application->resourcePath("localization"), "EN");
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
        // The five font names share one font file and differ in line height and size. The first
        // entry spells out std::tuple so that the braced entries after it get their type from it.
        for (const auto& [name, lineHeight, size] : {std::tuple{"Title", 38, 30},
                                                     {"Body", 24, 18},
                                                     {"Small", 18, 14},
                                                     {"Button", 26, 20},
                                                     {"Caption", 20, 16}})
            ASSERT_NE(fonts.loadFont(name, fonttest::fontFile(), lineHeight, static_cast<float>(size), mapper.table),
                      nullptr);
        FontManager::setInstance(&fonts);

        CommodityManager::setInstance(&goods);
        goods.readCommodities(application->resourcePath("shop/commodities.xml"));
        flowServices.scheduler = &scheduler;
        flow = std::make_unique<GameFlow>();
        flow->load();
        flow->switchToGame("main_game_1");
        // The status bar services hold a plain pointer to the flow, so it has to be set again
        // whenever a test replaces the flow, and cleared before the flow is destroyed.
        progress.flow = flow.get();
        progress.log = &log;
        ASSERT_TRUE(layouts.loadConfig(application->aspectPath("layouts.xml")));
    }

    void TearDown() override
    {
        // The screen lets go of its dialogs and is hidden while the flow, the fonts and the
        // application it uses still exist. It is null after a skipped SetUp, and also when a test
        // has hidden its screen and reset the pointer.
        if (screen != nullptr) {
            screen->getDialogManager().closeAll(true);
            screen->onHide();
        }
        widgets.currentLayout = nullptr;
        // The pool is emptied after closeAll(), so the dialog manager no longer holds a box when
        // its pool goes.
        progress.pool.clear();
        FontManager::setInstance(nullptr);
        Localization::setInstance(nullptr);
        progress.flow = nullptr;
        flow.reset();
        goods.clear();
        CommodityManager::setInstance(nullptr);
        XmlDocumentCache::instance().clear();
        if (application)
            application->setFrame(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    static std::string elementsPath(const std::string& name)
    {
        return std::string(VY_RESOURCES_DIR) + "/resolution/1024x768/elements/" + name;
    }
    // Brings a layout up in place of the application. The services learn of the screen before
    // onShow(), so a widget that asks for the current layout there finds the new one. The previous
    // screen is not hidden here; a test that shows two must call onHide() in between.
    void show(const std::string& name)
    {
        screen = layouts.acquire(name);
        ASSERT_NE(screen, nullptr) << name;
        progress.screen = screen;
        widgets.currentLayout = screen;
        CommandHandlerRegistry::instance().registerHandler("cur_layout", screen);
        screen->onShow();
        screen->onActivate();
        // An update of zero length lets the widgets settle without using up any of their delays,
        // so the times given to run() count from the moment of showing.
        screen->update(ZTime::zero);
    }
    void run(double seconds)
    {
        // Adding one half rounds to the nearest whole step, so a product that lands just below an
        // integer does not lose a frame: 0.2 seconds gives 12 steps and 1.6 gives 96. The flow
        // moves before the screen, which then updates against the flow's new state.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            flow->update(kFrame);
            screen->update(kFrame);
        }
    }
    // Draws the current state without advancing time and returns the pixels. The picture is also
    // written to disk when VY_SCREENSHOT_DIR is set and a file name was passed; with a null name
    // the pixels are just returned.
    host::Pixels frame(const char* shot = nullptr)
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofScale(kScale, kScale);
        screen->draw();
        ofPopMatrix();
        glFinish();
        host::Pixels pixels = window->readPixels();
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR"); dir != nullptr && shot != nullptr) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + shot, pixels));
        }
        return pixels;
    }

    // Members are destroyed in reverse order, so the window declared first goes last and its GL
    // context outlives the images, fonts and layouts below it.
    std::unique_ptr<host::HostWindow> window;
    testsupport::FakeWidgetServices widgets;
    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
    ImageManager images{nullptr, false};
    testsupport::ScopedPictureImages pictures{&images};
    ElementImagesManager2 atlas;
    AtlasFrame atlasFrame;
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
    CommodityManager goods;
    testsupport::FakeGoodsServices goodsServices;
    SchedulerTime scheduler;
    testsupport::FakeGameFlowServices flowServices;
    std::unique_ptr<GameFlow> flow;
    testsupport::FakeNotificationLog log;
    ScreenServices progress;
    LayoutManager layouts;
    Layout* screen = nullptr;
    LightEconomyOverride economy{true};
};

TEST_F(PlayScreenDraw, StatusBarShowsCountersAndTheLight)
{
    // The value has to be in the configuration before a flow loads, and SetUp has already loaded
    // one, so a new flow is built after it. The assignment destroys the old flow, which leaves
    // progress.flow stale until it is pointed at the new one.
    application->getConfig()->setULong(cfg::kInitgameParamsLightPower, 80);
    flow = std::make_unique<GameFlow>();
    flow->load();
    flow->switchToGame("main_game_1");
    progress.flow = flow.get();
    show("Groups");
    host::Pixels pixels = frame("groups.png");

    // The strip: dark blue.
    const Rgb strip = rgbAt(pixels, 600, 4);
    EXPECT_GT(strip.b, strip.r + 40);
    EXPECT_LT(strip.r, 80);
    // The found-element count in white beside its icon.
    EXPECT_GT(count(pixels, 58, 24, 162, 72, white), 4);
    // The light bar filled to 80 %: the fill's warm yellow within, the dark back beyond.
    const Rgb fill = rgbAt(pixels, 850, 32);
    EXPECT_GT(fill.r, 200);
    EXPECT_GT(fill.g, 140);
    EXPECT_LT(fill.b, 160);
    const Rgb back = rgbAt(pixels, 990, 32);
    // The two sample points enclose the end of the fill: the bar passes if it ends somewhere
    // between x = 850 and x = 990. This tells 80 % from empty or full, but not from a nearby
    // value.
    EXPECT_LT(back.r, 60);
    // No sale runs: no offer box over the strip.
    EXPECT_EQ(count(pixels, 510, 20, 670, 76, red), 0);
    // The slider's handle at the bottom left; the next-episode button hidden.
    const Rgb handle = rgbAt(pixels, 56, 712);
    EXPECT_GT(handle.r, 200);
    EXPECT_GT(handle.g, 120);
    EXPECT_EQ(count(pixels, 810, 690, 990, 740, [](Rgb c) { return c.g > 160 && c.r < 160; }), 0);
}

TEST_F(PlayScreenDraw, CountFlashesRedThenReturnsToWhite)
{
    show("Groups");
    dispatchNamedEvent(kEventUpdateStatusbar, nullptr);
    // No time passes between the event and the picture, so the flash is caught at its start.
    screen->update(ZTime::zero);
    host::Pixels flashing = frame("groups_flash.png");
    EXPECT_GT(count(flashing, 58, 24, 162, 72, red), 2);
    run(1.6);
    host::Pixels after = frame();
    EXPECT_EQ(count(after, 58, 24, 162, 72, red), 0);
    EXPECT_GT(count(after, 58, 24, 162, 72, white), 4);
}

TEST_F(PlayScreenDraw, PopupDropsInOnceTheScreenAllowsItAndIsMarkedBeforeItLeaves)
{
    log.add("GAME_MAIN_GAME_1");
    // The recorder starts listening before the screen is shown, so an end event sent too early
    // would be caught as well.
    testsupport::EventRecorder ends({"event_achievement_animation_end"});
    show("Groups");
    auto* popup = dynamic_cast<NotificationWidget*>(screen->findChild("notification", true));
    ASSERT_NE(popup, nullptr);
    run(0.5);
    EXPECT_EQ(popup->getCurrent(), nullptr) << "the screen allows popups after a second";
    const host::Pixels before = frame("groups_before_popup.png");
    // It rests over the status bar's counters (24..464 x 0..96), clear of the panes' headings
    // and the bar's buttons: its gold frame along its lower edge, over the groups counter's
    // orange icon.
    constexpr float kLeft = 24, kRight = 464, kBottom = 96;
    // This count has to be zero without the popup, or the gold found later would prove nothing. In
    // the same way the orange count below shows that the icon is detectable, so its later absence
    // means that it is covered.
    EXPECT_EQ(count(before, kLeft, kBottom - 8, kRight, kBottom, gold), 0);
    EXPECT_GT(count(before, 168, 28, 208, 68, orange), 40) << "the groups counter's icon";

    // This brings the time since showing to 1.1 seconds, just past the delay. The next run reaches
    // 1.6 seconds, with the notification marked and the animation still going, and the last one
    // reaches 4.6.
    run(0.6);
    ASSERT_NE(popup->getCurrent(), nullptr);
    run(0.5);
    EXPECT_EQ(log.marked, std::vector<std::string>{"GAME_MAIN_GAME_1"});
    EXPECT_TRUE(ends.heard_.empty()) << "the animation lasts longer than the half second to the mark";
    const host::Pixels shown = frame("groups_popup.png");
    EXPECT_GT(count(shown, kLeft, kBottom - 8, kRight, kBottom, gold), 100) << "the popup's frame";
    EXPECT_EQ(count(shown, 168, 28, 208, 68, orange), 0) << "the popup drawn over the counters";
    // White where the counters left none: the message.
    int message = 0;
    // A step of 1 / kScale is two virtual units, or one window pixel, so no pixel is counted
    // twice. Comparing with the earlier frame removes the white digits of the counters, which lie
    // in the same area.
    for (float y = 10; y < kBottom; y += 1 / kScale)
        for (float x = 116; x < kRight; x += 1 / kScale)
            message += white(rgbAt(shown, x, y)) && !white(rgbAt(before, x, y)) ? 1 : 0;
    EXPECT_GT(message, 10) << "the message in the popup";
    run(3.0);
    EXPECT_EQ(ends.heard_.size(), 1u);
    EXPECT_EQ(popup->getCurrent(), nullptr);
    EXPECT_EQ(count(frame("groups_after_popup.png"), kLeft, kBottom - 8, kRight, kBottom, gold), 0) << "gone again";
}

// Regression: a screen left while its popup rested kept the popup there, its icon released,
// over the counters at every later showing until another notification came.
TEST_F(PlayScreenDraw, PopupLeftWithItsScreenIsGoneWhenTheScreenComesBack)
{
    log.add("GAME_MAIN_GAME_1");
    show("Groups");
    auto* popup = dynamic_cast<NotificationWidget*>(screen->findChild("notification", true));
    ASSERT_NE(popup, nullptr);
    const ofPoint waiting = popup->getPosition();
    run(2.0);
    // These are assertions rather than expectations because the rest of the test means something
    // only if the popup was really down, and its notification already marked, when the screen was
    // left.
    ASSERT_NE(popup->getCurrent(), nullptr);
    ASSERT_NE(popup->getPosition().y, waiting.y) << "dropped in";
    ASSERT_EQ(log.marked, std::vector<std::string>{"GAME_MAIN_GAME_1"});

    screen->onHide();
    screen->onShow();
    screen->onActivate();
    // Two seconds go well past the one second delay, so a notification wrongly shown a second time
    // would be on the screen by now, as well as a popup that had stayed.
    run(2.0);
    EXPECT_EQ(popup->getCurrent(), nullptr);
    EXPECT_EQ(popup->getPosition(), waiting);
    const host::Pixels back = frame("groups_back_after_popup.png");
    EXPECT_EQ(count(back, 24, 88, 464, 96, gold), 0) << "no popup over the counters";
    EXPECT_GT(count(back, 168, 28, 208, 68, orange), 40) << "the groups counter's icon";
}

TEST_F(PlayScreenDraw, SliderDroppedOnItsTargetAsksAndYesRestarts)
{
    // This local hides the fixture's application within the test, so the name means the command
    // log from here on.
    CommandLog application;
    Game& garden = *flow->getGame("main_game_1");
    // An opened element gives the garden some progress to lose; without it the check after the
    // restart would pass even if nothing had happened.
    garden.openElement("Steam", 0, false);
    ASSERT_TRUE(garden.isElementOpened("Steam"));
    show("Groups");
    auto* slider = dynamic_cast<DragResetWidget*>(screen->findChild("reset_slider", true));
    ASSERT_NE(slider, nullptr);

    // A finger on the handle, moved onto the circular arrow, let go there.
    ASSERT_TRUE(screen->touchDown(ofPoint(56, 712)));
    // Steps of 15 from 56 end at 281, since 296 would be past the limit. The separate move after
    // the loop brings the finger exactly to 292 before it is lifted.
    for (float x = 56; x <= 292; x += 15)
        screen->touchMoved(ofPoint(x, 712));
    screen->touchMoved(ofPoint(292, 712));
    screen->touchUp(ofPoint(292, 712));
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes.front().message, "MESSAGEBOX_RESET_CONFIRM");
    // Gives the dialog manager time to take the box from its queue and attach it to the screen,
    // which the parent check below confirms.
    run(0.5);
    ASSERT_NE(progress.shownBox, nullptr);
    ASSERT_EQ(progress.shownBox->getParent(), screen);
    frame("groups_reset_box.png");

    // What the answer asks for (the screen asked for its music when it was shown).
    application.commands.clear();
    application.parameters.clear();
    progress.shownBox->getButton("left")->click();
    run(0.5);
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Idle);
    // The game is looked up by name again instead of through the garden reference, so the check
    // holds whether or not the restart put a new object in its place.
    EXPECT_FALSE(flow->getGame("main_game_1")->isElementOpened("Steam")) << "the garden starts over";
    ASSERT_EQ(application.commands, std::vector<std::string>{"play_episode"});
    EXPECT_EQ(application.parameters.front(), (std::vector<std::string>{"main_game_1", "", "1"}));
}

// Regression: both gardens share the play screen, whose slider restarted the first garden
// from the second. It restarts the garden being played.
TEST_F(PlayScreenDraw, SliderInTheSecondGardenRestartsTheSecondGardenOnly)
{
    CommandLog application;
    // The element opened in the first garden is the marker: it must still be open after the second
    // garden was restarted.
    flow->getGame("main_game_1")->openElement("Steam", 0, false);
    flow->switchToGame("main_game_2");
    show("Groups");
    ASSERT_TRUE(screen->touchDown(ofPoint(56, 712)));
    for (float x = 56; x <= 292; x += 15)
        screen->touchMoved(ofPoint(x, 712));
    screen->touchMoved(ofPoint(292, 712));
    screen->touchUp(ofPoint(292, 712));
    run(0.5);
    ASSERT_NE(progress.shownBox, nullptr);
    application.commands.clear();
    application.parameters.clear();
    progress.shownBox->getButton("left")->click();
    run(0.5);
    EXPECT_TRUE(flow->getGame("main_game_1")->isElementOpened("Steam")) << "the first garden is untouched";
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_2");
    ASSERT_EQ(application.commands, std::vector<std::string>{"play_episode"});
    EXPECT_EQ(application.parameters.front(), (std::vector<std::string>{"main_game_2", "", "1"}));
}

TEST_F(PlayScreenDraw, PuzzleNamesItsTargetAndTheEndScreenThanks)
{
    flow->switchToGame("puzzle_1");
    show("GroupsPuzzle");
    // "Make: Rainbow" in the goal's text beside the (empty) icon.
    EXPECT_GT(count(frame("groups_puzzle.png"), 80, 24, 500, 84, [](Rgb c) { return c.r > 200 && c.g > 180; }), 10);
    // show() does not hide the screen it replaces and TearDown hides just the last one, so the
    // puzzle screen is hidden here.
    screen->onHide();

    show("GameOver");
    host::Pixels end = frame("game_over.png");
    // The limit on blue keeps plain white text from passing for the golden title.
    EXPECT_GT(count(end, 112, 300, 912, 380, [](Rgb c) { return c.r > 200 && c.g > 180 && c.b < 180; }), 20)
        << "the golden title";
}

TEST_F(PlayScreenDraw, PuzzleGoalShowsItsElementFromTheAtlas)
{
    struct Case {
        const char* name;
        bool rainbowInAtlas;
        float width;
    };
    // The icon is 56 high; our cells are 88 × 64.
    const std::vector<Case> cases = {{"in the atlas", true, 56.0f * 88.0f / 64.0f}, {"missing", false, 0.0f}};
    // An atlas description with the same cell size but with Fire as its single element, so that
    // looking up Rainbow in it finds nothing.
    device->setFile(elementsPath("without_rainbow.xml"), R"(<Background><Size width="88" height="64"/>
        <Layer name="Fire" path="elements_main.png" x="5" y="1"/></Background>)");
    ElementImagesManager2 partial;
    partial.load(elementsPath("without_rainbow.xml"));
    const std::uint32_t key = testsupport::keyColours(elementsPath("elements.xml")).at("Rainbow");
    const auto rainbow = [key](Rgb c) {
        // The key colour holds red in bits 16 to 23, one byte lower than the pixels that rgbAt()
        // unpacks. The tolerance of 30 per channel allows for scaling and blending.
        return std::abs(c.r - static_cast<int>(key >> 16 & 0xFF)) < 30 &&
               std::abs(c.g - static_cast<int>(key >> 8 & 0xFF)) < 30 &&
               std::abs(c.b - static_cast<int>(key & 0xFF)) < 30;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The atlas is chosen before the puzzle is entered and the screen shown, so the icon is
        // set up from the right one.
        atlasFrame.atlas = c.rainbowInAtlas ? &atlas : &partial;
        flow->switchToGame("puzzle_1");
        show("GroupsPuzzle");
        auto* icon = dynamic_cast<ZImage*>(screen->findChild("icon", true));
        ASSERT_NE(icon, nullptr);
        EXPECT_FLOAT_EQ(icon->getRect().width, c.width);
        EXPECT_FLOAT_EQ(icon->getRect().height, 56.0f);
        const host::Pixels pixels = frame(c.rainbowInAtlas ? "groups_puzzle_icon.png" : nullptr);
        // The icon's place: the goal at (12, 12), the icon at (0, 8) in it.
        const int plate = count(pixels, 12, 20, 12 + 77, 76, rainbow);
        if (c.rainbowInAtlas) {
            EXPECT_GT(plate, 300) << "the Rainbow plate around its picture";
        } else {
            EXPECT_EQ(plate, 0);
        }
        screen->onHide();
        // The screen is already hidden, and a null pointer keeps TearDown from hiding it a second
        // time.
        screen = nullptr;
    }
    // The partial atlas is a local and ends with this test, so the frame must not keep pointing at
    // it.
    atlasFrame.atlas = &atlas;
}

TEST_F(PlayScreenDraw, LogButtonListsTheGamesReactionsNewestAtTheBottom)
{
    Game& garden = *flow->getGame("main_game_1");
    // Starts from an empty list, so that the row count below depends on nothing but the entries
    // added here.
    garden.getLastReactions().clear();
    const auto add = [&](const char* a, const char* b, const char* result, std::int64_t time) {
        ReactionResult results;
        results.add(result);
        LogicReactionInfo reaction(ReactionSource(a, b), results, {});
        reaction.setTime(time);
        garden.getLastReactions().push_back(reaction);
    };
    add("Air", "Fire", "Smoke", 10);
    add("Fire", "Water", "Steam", 20);
    add("Earth", "Water", "Mud", 30);
    // The time 25 falls between Steam at 20 and Mud at 30. Counted from the bottom, the rows are
    // therefore Mud, the notification, Steam and Smoke.
    log.add("GAME_MAIN_GAME_1", "", "", "", "", 25);
    show("Groups");
    run(0.2);
    screen->touchDown(ofPoint(696, 48));
    screen->touchUp(ofPoint(696, 48));
    run(0.5);
    auto* list = dynamic_cast<ReactionLogWidget*>(screen->findChild("reaction_log", true));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getChildren().size(), 4u) << "three reactions and the notification";
    const host::Pixels pixels = frame("groups_log.png");

    const auto near = [](std::uint32_t key) {
        return [key](Rgb c) {
            return std::abs(c.r - static_cast<int>(key >> 16 & 0xFF)) < 24 &&
                   std::abs(c.g - static_cast<int>(key >> 8 & 0xFF)) < 24 &&
                   std::abs(c.b - static_cast<int>(key & 0xFF)) < 24;
        };
    };
    // The list's bottom edge at 544, rows of 72; the result slot "3" at 192 in a row.
    const auto resultSlot = [&](int fromBottom, std::uint32_t key) {
        // Row 0 is the bottom one. For row 2 the lower edge is 544 - 144 = 400, so the slot is
        // searched from 328 to 400, an area of 32 x 36 window pixels.
        const float bottom = 544.0f - 72.0f * static_cast<float>(fromBottom);
        return count(pixels, 24 + 192, bottom - 72.0f, 24 + 256, bottom, near(key));
    };
    const auto keys = testsupport::keyColours(elementsPath("elements.xml"));
    const std::uint32_t kMud = keys.at("Mud"), kSteam = keys.at("Steam"), kSmoke = keys.at("Smoke");
    EXPECT_GT(resultSlot(0, kMud), 100) << "the newest reaction in the bottom row";
    EXPECT_EQ(resultSlot(0, kSteam), 0);
    EXPECT_GT(resultSlot(2, kSteam), 100) << "the notification between";
    EXPECT_GT(resultSlot(3, kSmoke), 100) << "the oldest on top";
    // Sources: Earth and Water in the bottom row.
    EXPECT_GT(count(pixels, 24 + 8, 472, 24 + 72, 544, near(keys.at("Earth"))), 100);
    EXPECT_GT(count(pixels, 24 + 96, 472, 24 + 160, 544, near(keys.at("Water"))), 100);
    EXPECT_EQ(log.resets, 1) << "opening the log clears the count of new notifications";

    // The button again closes it.
    screen->touchDown(ofPoint(696, 48));
    screen->touchUp(ofPoint(696, 48));
    run(0.5);
    // The same slot held more than 100 pixels of this colour while the log was open, so zero now
    // shows that the list is no longer drawn.
    EXPECT_EQ(count(frame(), 24 + 192, 472, 24 + 256, 544, near(kMud)), 0);
}

} // namespace
