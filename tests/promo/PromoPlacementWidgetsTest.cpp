// The main menu's promo picture and the episode lists' promo tile, driven frame by frame under
// a manual clock with the installed promotion manager: the main menu's cycle (2/1/3/3/7/1 s),
// where its slides start, taps through the root widget, pictures looked for once a second; the
// tiles' tab filter, the shown report after half a second in one go, and the manager's lock
// balanced whether or not there is a promo.
#include "PromoAnswers.h"

#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "core/time/ZTime.h"
#include "promo/EpisodePromoOperator.h"
#include "promo/EpisodePromoWidget.h"
#include "promo/MainMenuPromoOperator.h"
#include "promo/MainMenuPromoWidget.h"
#include "promo/PromoManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::ServedPromo;

constexpr double kFrameSeconds = 1.0 / 60.0;
// One frame is about 16.67 ms, so a whole second is 60 updates.
const ZTime kFrame = ZTime::fromMilliseconds(1000.0 * kFrameSeconds);
constexpr char kMenuImage[] = "main_menu_promo_image";
constexpr char kTileImage[] = "episode_promo_image";

// A picture of 240 x 120 that needs no GL.
class Picture : public ScalingImage {
public:
    // The expected slide starts of -240 and -120 follow from this width and height: the picture
    // begins just outside the left or top edge.
    float getWidth() override { return 240.0f; }
    float getHeight() override { return 120.0f; }
};

// One call of the manager's sendStat callback, kept in call order.
struct Stat {
    std::string name;
    std::string value;
};

// A promotion manager installed for the test with pictures that load only where the test put
// them, a clock it drives, and the statistics and looked-up paths recorded.
class PromoPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Random::seed(3);
        registerWidgetTypes();
        device = &testsupport::FakeDevice::install();
        // The slides from the right and from below start at exactly these values, x 1024 and y
        // 768.
        screen.virtualWidth = 1024.0f;
        screen.virtualHeight = 768.0f;
    }
    // The widgets of the derived fixtures are members and die only after this has run. Their
    // destructors therefore execute with no manager installed, even when they are still shown.
    void TearDown() override
    {
        PromoManager::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // The callbacks capture the fixture, which is sound because TearDown() removes the manager
    // while the fixture still exists. With an empty list no answer is set at all, which gives a
    // manager without promos.
    void install(const std::vector<ServedPromo>& promos)
    {
        PromoManager::Context context;
        context.cacheFolder = "/cache";
        context.resourceFolder = "/res";
        context.loadImage = [this](const std::string& path) -> ScalingImage* {
            // Recorded before the result is known, so failed looks are counted too; the
            // once-a-second test relies on that.
            lookups.push_back(path);
            // The set is consulted at each call, so a test can make a picture appear after
            // install(). Whatever the path, the same picture object is returned, which lets tests
            // compare a texture with its address.
            return loadable.count(path) != 0 ? &picture : nullptr;
        };
        context.sendStat = [this](const std::string& name, const std::string& value) {
            stats.push_back({name, value});
        };
        PromoManager::setInstance(std::make_unique<PromoManager>(context));
        if (!promos.empty())
            manager().setAnswer(testsupport::promoAnswer(promos), false);
    }
    // Valid only after install(), as it dereferences the installed instance.
    static PromoManager& manager() { return *PromoManager::instance(); }

    // The id runs through everything derived from it: promo 3 gets the file p3.png and a link
    // ending in game3. The 1 in the file item is the folder level that downloaded() and
    // shippedCopy() repeat.
    static ServedPromo promo(int id, const std::string& type, const std::string& role)
    {
        ServedPromo served{id, type};
        served.files.push_back({"http://promo.invalid/", "p" + std::to_string(id) + ".png", 1, role});
        served.link = "http://promo.invalid/game" + std::to_string(id);
        return served;
    }
    // Has to agree with the cacheFolder given in install() and the file made by promo(): id 3
    // gives /cache/promo_resources/3/1/p3.png.
    static std::string downloaded(int id)
    {
        return "/cache/promo_resources/" + std::to_string(id) + "/1/p" + std::to_string(id) + ".png";
    }
    // The same relative path as the download, but under the resource folder: id 3 gives
    // /res/promo_local/promo_resources/3/1/p3.png.
    static std::string shippedCopy(int id)
    {
        return "/res/promo_local/promo_resources/" + std::to_string(id) + "/1/p" + std::to_string(id) + ".png";
    }

    int countStats(const std::string& name) const
    {
        int count = 0;
        for (const Stat& stat : stats)
            count += stat.name == name ? 1 : 0;
        return count;
    }

    // Returns void because a fatal ASSERT needs it. Such a failure leaves only this function, so
    // the calling test carries on with an unread widget. The XML document is a local and is gone
    // once the call returns.
    static void read(Widget& widget, const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        ASSERT_NE(doc.RootElement(), nullptr) << xml;
        widget.loadFromXml("layouts/test.xml", doc.RootElement());
    }

    testsupport::FakeDevice* device = nullptr;
    testsupport::FakeWidgetServices screen;
    ManualClock clock;
    // Handed out by raw pointer as a texture. Members of derived fixtures are destroyed before
    // those of this base, so the picture outlives the widgets that show it.
    Picture picture;
    // Paths that loadImage answers with the picture. It is separate from the files set on the fake
    // device: the main menu tests need only this set, while a tile chooses its promo by the
    // device's files.
    std::set<std::string> loadable;
    std::vector<std::string> lookups;
    std::vector<Stat> stats;
};

// ---- main menu

class MainMenuPromoTest : public PromoPlacementTest {
protected:
    // The widget at (x, y) inside a root, shown.
    MainMenuPromoWidget& showMenu(const std::string& attributes = "x=\"100\" y=\"200\"")
    {
        root = std::make_unique<Widget>("root");
        root->setSize(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        auto made = std::make_unique<MainMenuPromoWidget>();
        read(*made, "<MainMenuPromoWidget name=\"promo\" " + attributes +
                        "><Image name=\"promo_image\"/></MainMenuPromoWidget>");
        // Ownership passes to the root: the unique_ptr lets go, the widget is marked as owned by
        // its parent, and the raw pointer kept here is valid as long as the root is.
        widget = made.release();
        widget->setOwnedByParent(true);
        root->addChild(widget);
        // Shown through the root, so the call reaches the widget the way it does for any child.
        root->onShow();
        return *widget;
    }
    void frame()
    {
        // The cast drops the fraction, so the clock moves 16 ms per frame while update() is given
        // 16.67 ms; 60 frames are 960 ms on the clock. It moves first, so the update already sees
        // the new time.
        clock.advance(static_cast<std::int64_t>(1000.0 * kFrameSeconds));
        root->update(kFrame);
    }
    // Runs frames until the state is entered; the seconds it took, or -1 after 30 s.
    double secondsUntil(int state)
    {
        // The limit of 1800 frames covers a full cycle, 2 + 1 + 3 + 3 + 7 + 1 = 17 s. The state is
        // looked at only after a frame, so the shortest result is one frame and a positive value
        // means the state was reached.
        for (int frames = 1; frames <= 30 * 60; ++frames) {
            frame();
            if (widget->getState() == state)
                return frames * kFrameSeconds;
        }
        return -1.0;
    }

    std::unique_ptr<Widget> root;
    MainMenuPromoWidget* widget = nullptr;
};

TEST_F(MainMenuPromoTest, ACycleWaitsSlidesShowsPulsesShowsAndSlidesOutOnTime)
{
    loadable.insert(downloaded(1));
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu();
    EXPECT_FALSE(promoWidget.isVisible());
    // A single frame is enough to take a promo and leave the idle state; the wait is timed from
    // here.
    frame();
    ASSERT_EQ(promoWidget.getState(), MainMenuPromoWidget::kWaiting);
    EXPECT_EQ(promoWidget.getBounds().width, picture.getWidth()) << "sized to the picture";

    // The state to wait for, how long the state before it lasts, and the visibility once the new
    // one is entered. The entry {kPulsing, 3.0, true} therefore says that kShowing takes three
    // seconds.
    struct Step {
        int state;
        double seconds;
        bool visible;
    };
    // On entering kSlidingIn the widget is still hidden, although the slide itself is seen; on
    // returning to kIdle it is hidden again.
    const Step steps[] = {
        {MainMenuPromoWidget::kSlidingIn, 2.0, false}, {MainMenuPromoWidget::kShowing, 1.0, true},
        {MainMenuPromoWidget::kPulsing, 3.0, true},    {MainMenuPromoWidget::kShowingAfterPulse, 3.0, true},
        {MainMenuPromoWidget::kSlidingOut, 7.0, true}, {MainMenuPromoWidget::kIdle, 1.0, false},
    };
    for (const Step& step : steps) {
        // The tolerance is 25 ms, one and a half frames, because a sum of 1/60 s steps can cross a
        // limit one frame early or late. A failed wait returns -1 and misses every step's time.
        EXPECT_NEAR(secondsUntil(step.state), step.seconds, 1.5 * kFrameSeconds) << "state " << step.state;
        EXPECT_EQ(promoWidget.isVisible(), step.visible) << "state " << step.state;
        // The shown report goes out when the picture has arrived, and it must have been sent once
        // by then.
        if (step.state == MainMenuPromoWidget::kShowing) {
            EXPECT_EQ(promoWidget.getPosition().x, 100.0f) << "home";
            EXPECT_EQ(countStats("promo_2_0_main_menu_promo_showed"), 1);
        }
    }
    // The next cycle takes the promo again at once.
    frame();
    EXPECT_EQ(promoWidget.getState(), MainMenuPromoWidget::kWaiting);
    // A whole cycle sends one report and nothing else.
    ASSERT_EQ(stats.size(), 1u);
    // The link is percent-encoded, so its colon and slashes cannot be mixed up with the separators
    // of the list. Fields without a value keep their name, as in promo_target_store=.
    EXPECT_EQ(stats[0].value, "link=http%3A%2F%2Fpromo.invalid%2Fgame1&promo_target_platform=LINUX&promo_target_store="
                              "&promo_target_gameType=&promo_target_gameID=game1");
}

TEST_F(MainMenuPromoTest, ThePulseSwingsAtMostFivePercentAndEndsAtFullSize)
{
    loadable.insert(downloaded(1));
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu();
    ASSERT_GT(secondsUntil(MainMenuPromoWidget::kPulsing), 0.0);
    auto* image = childAs<ZImage>(&promoWidget, "promo_image");
    float smallest = 1.0f;
    float largest = 1.0f;
    // The scale is read after each frame, including the one that leaves the pulse, so the image's
    // last reading is the size it is left with.
    while (promoWidget.getState() == MainMenuPromoWidget::kPulsing) {
        frame();
        smallest = std::min(smallest, image->getScale().x);
        largest = std::max(largest, image->getScale().x);
    }
    // The outer limits cap the swing at 5 percent. The inner ones, 1.04 and 0.96, prove that it
    // really swings both ways without requiring a frame to fall exactly on a peak.
    EXPECT_GT(largest, 1.04f);
    EXPECT_LE(largest, 1.05f);
    EXPECT_LT(smallest, 0.96f);
    EXPECT_GE(smallest, 0.95f);
    EXPECT_EQ(image->getScale().x, 1.0f);
}

// Attributes for the layout and the top left corner where the slide is expected to begin.
struct SlideCase {
    const char* name;
    const char* attributes;
    float startX;
    float startY;
};

class MainMenuSlideTest : public MainMenuPromoTest, public ::testing::WithParamInterface<SlideCase> { };

// The picture is 240 x 120 on a virtual screen of 1024 x 768.
TEST_P(MainMenuSlideTest, TheSlideStartsOffTheScreenAndEndsAtHome)
{
    loadable.insert(downloaded(1));
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu(GetParam().attributes);
    ASSERT_EQ(picture.getWidth(), 240.0f);
    ASSERT_EQ(picture.getHeight(), 120.0f);
    // The slide's start is read after this frame because the promo is taken, and the widget sized
    // to its picture, in the first update.
    frame();
    const ofPoint start = promoWidget.getSlideStart();
    EXPECT_EQ(start.x, GetParam().startX);
    EXPECT_EQ(start.y, GetParam().startY);
    ASSERT_GT(secondsUntil(MainMenuPromoWidget::kSlidingIn), 0.0);
    const ofPoint home(promoWidget.getOriginalRect().x, promoWidget.getOriginalRect().y, 0.0f);
    // Thirty frames are half of the one-second slide. From -240 to a home of 100 the middle is
    // -70. Even at constant speed one frame covers 340 / 60, about 5.7 units, so the tolerance of
    // 2 also catches a slide that is a frame off.
    for (int i = 0; i < 30; ++i)
        frame();
    // Half way in time is half way in space (the ease is symmetric).
    EXPECT_NEAR(promoWidget.getPosition().x, (start.x + home.x) / 2.0f, 2.0f);
    EXPECT_NEAR(promoWidget.getPosition().y, (start.y + home.y) / 2.0f, 2.0f);
    ASSERT_GT(secondsUntil(MainMenuPromoWidget::kShowing), 0.0);
    // Compared exactly, not within a tolerance: the widget must be set to its home, as leftover
    // easing error would stay visible for the whole show.
    EXPECT_EQ(promoWidget.getPosition().x, home.x);
    EXPECT_EQ(promoWidget.getPosition().y, home.y);
}

// Without show_animation the side follows the widget's place: x 100 starts at -240, x 700 at 1024.
// A named direction wins over the place, as with x 700 and SlideFromLeft, and an unknown name
// falls back to the automatic choice. The coordinate across the slide stays that of home.
const SlideCase kSlideCases[] = {
    {"LeftThirdFromTheLeft", "x=\"100\" y=\"200\"", -240.0f, 200.0f},
    {"RightThirdFromTheRight", "x=\"700\" y=\"200\"", 1024.0f, 200.0f},
    {"UnknownValueIsAutomatic", "x=\"700\" y=\"50\" show_animation=\"Spin\"", 1024.0f, 50.0f},
    {"FromLeft", "x=\"700\" y=\"200\" show_animation=\"SlideFromLeft\"", -240.0f, 200.0f},
    {"FromRight", "x=\"10\" y=\"200\" show_animation=\"SlideFromRight\"", 1024.0f, 200.0f},
    {"FromTop", "x=\"300\" y=\"400\" show_animation=\"SlideFromTop\"", 300.0f, -120.0f},
    {"FromBottom", "x=\"300\" y=\"400\" show_animation=\"SlideFromBottom\"", 300.0f, 768.0f},
};
INSTANTIATE_TEST_SUITE_P(Starts, MainMenuSlideTest, ::testing::ValuesIn(kSlideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuPromoTest, TheShippedCopyStandsInForAPictureNotYetDownloaded)
{
    // Only the path under the resource folder loads, so the picture can come from nowhere else.
    loadable.insert(shippedCopy(1));
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu();
    frame();
    EXPECT_EQ(promoWidget.getState(), MainMenuPromoWidget::kWaiting);
    EXPECT_EQ(childAs<ZImage>(&promoWidget, "promo_image")->getTexture(), &picture);
}

// Without a picture the widget stays hidden in state 0 and asks again every frame, but the
// disk is asked once a second.
TEST_F(MainMenuPromoTest, WithoutAPictureItStaysHiddenAndLooksForTheFileOnceASecond)
{
    // The promo is served but no path is loadable, so each look fails.
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu();
    for (int i = 0; i < 3 * 60; ++i) {
        frame();
        ASSERT_EQ(promoWidget.getState(), MainMenuPromoWidget::kIdle);
        ASSERT_FALSE(promoWidget.isVisible());
    }
    // Each look: the download, then the shipped copy.
    EXPECT_GE(lookups.size(), 6u);
    // Three looks at two paths each make 6, and a fourth would make 8. Asking on each of the 180
    // frames would make 360.
    EXPECT_LE(lookups.size(), 8u);
    loadable.insert(downloaded(1)); // the download lands
    // The file is not noticed before the next look is due, so the frames go on until the widget
    // leaves idle or 61 have passed.
    for (int i = 0; i < 61 && promoWidget.getState() == MainMenuPromoWidget::kIdle; ++i)
        frame();
    EXPECT_EQ(promoWidget.getState(), MainMenuPromoWidget::kWaiting);
}

// Points in root coordinates, and how many links the tap should open.
struct TapCase {
    const char* name;
    ofPoint down;
    ofPoint up;
    int opened;
};

class MainMenuTapTest : public MainMenuPromoTest, public ::testing::WithParamInterface<TapCase> { };

// Through the root, with the picture at home (100, 200) and 240 x 120 in size.
TEST_P(MainMenuTapTest, ATapInsideOpensTheLinkAndTheCycleKeepsItsTiming)
{
    loadable.insert(downloaded(1));
    install({promo(1, "main_menu", kMenuImage)});
    showMenu();
    ASSERT_GT(secondsUntil(MainMenuPromoWidget::kShowing), 0.0);
    // The touches come between two frames, so no time passes for them and the timing checked below
    // starts at kShowing.
    root->touchDown(GetParam().down);
    root->touchUp(GetParam().up);
    EXPECT_EQ(static_cast<int>(device->openedUrls.size()), GetParam().opened);
    EXPECT_EQ(countStats("promo_2_0_main_menu_promo_click"), GetParam().opened);
    if (GetParam().opened > 0)
        EXPECT_EQ(device->openedUrls[0], "http://promo.invalid/game1");
    // From kShowing there remain 3 s of showing, 3 s of pulse and 7 s of showing again. The sum of
    // 13 s holds for all three cases, so a tap neither restarts nor shortens the cycle.
    EXPECT_NEAR(secondsUntil(MainMenuPromoWidget::kSlidingOut), 3.0 + 3.0 + 7.0, 1.5 * kFrameSeconds);
}

// The picture covers x 100 to 340 and y 200 to 320, so (200, 250) and (210, 260) lie inside and
// (600, 600) outside. Both ends of a touch must be inside to count.
const TapCase kTapCases[] = {
    {"InsideAndUpInside", {200, 250, 0}, {210, 260, 0}, 1},
    {"DownInsideUpOutside", {200, 250, 0}, {600, 600, 0}, 0},
    {"DownOutside", {600, 600, 0}, {200, 250, 0}, 0},
};
INSTANTIATE_TEST_SUITE_P(Taps, MainMenuTapTest, ::testing::ValuesIn(kTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuPromoTest, AnAnswerArrivingWhileShownWaitsForTheHide)
{
    loadable.insert(downloaded(1));
    install({promo(1, "main_menu", kMenuImage)});
    MainMenuPromoWidget& promoWidget = showMenu();
    ASSERT_GT(secondsUntil(MainMenuPromoWidget::kShowing), 0.0);
    // Kept only to compare addresses. The entry is replaced once the widget is hidden, so it must
    // not be dereferenced after that.
    const PromoEntry* shown = promoWidget.getCurrent();
    manager().setAnswer(testsupport::promoAnswer({promo(2, "main_menu", kMenuImage)}), true);
    EXPECT_TRUE(manager().hasPendingAnswer());
    // The same address proves that the entries were not reloaded under the widget, which still
    // points at one of them.
    EXPECT_EQ(MainMenuPromoOperator::instance()->getEntries().front().get(), shown);
    // Hiding gives back the widget's lock, the only one here, and that lets the waiting answer in
    // at once.
    root->onHide();
    EXPECT_FALSE(manager().hasPendingAnswer());
    EXPECT_EQ(MainMenuPromoOperator::instance()->getEntries().front()->promo->getId(), 2);
    // The widget has dropped its pointer, so it holds none into the replaced entries.
    EXPECT_EQ(promoWidget.getCurrent(), nullptr);
}

// ---- locks of both widgets

struct LockCase {
    const char* name;
    bool mainMenu;
    bool withPromo;
    bool withManager;
};

class PromoLockTest : public PromoPlacementTest, public ::testing::WithParamInterface<LockCase> {
protected:
    // The main menu widget needs no layout for this test. The tile is given a promo_type because
    // that decides which promos it may take.
    std::unique_ptr<Widget> make() const
    {
        if (GetParam().mainMenu)
            return std::make_unique<MainMenuPromoWidget>("promo");
        auto tile = std::make_unique<EpisodePromoWidget>("tile");
        read(*tile, "<EpisodePromoWidget promo_type=\"episodes_quests\"/>");
        return tile;
    }
};

// Shows and hides in every order leave the lock count where it was, with or without a promo;
// a hide without a show, a second hide and a destroyed shown widget free no one else's lock.
TEST_P(PromoLockTest, LocksAreBalanced)
{
    loadable.insert(downloaded(1));
    // Each widget gets its picture by the route it checks: promo 1 for the main menu through
    // loadImage, promo 2 for the tile as a file on the device.
    device->setFile(downloaded(2), "png");
    if (GetParam().withManager)
        install(GetParam().withPromo ? std::vector<ServedPromo>{promo(1, "main_menu", kMenuImage),
                                                                promo(2, "episodes_quests", kTileImage)}
                                     : std::vector<ServedPromo>{});
    const int base = GetParam().withManager ? 1 : 0; // another promo on screen holds one
    // With a foreign lock held, a release too many shows up as 0 instead of 1.
    if (GetParam().withManager)
        manager().lock();
    // Reads as 0 without a manager, so the same checks run in those cases with a base of 0.
    const auto count = [] {
        return PromoManager::instance() != nullptr ? PromoManager::instance()->getLockCount() : 0;
    };
    std::unique_ptr<Widget> widget = make();
    widget->onHide();
    EXPECT_EQ(count(), base) << "a hide without a show";
    widget->onShow();
    // The main menu widget takes its lock on any show while there is a manager, even with no promo
    // to show. The tile takes one only when it has found a promo.
    const bool holds = GetParam().withManager && (GetParam().mainMenu || GetParam().withPromo);
    EXPECT_EQ(count(), base + (holds ? 1 : 0));
    // An update between the two shows gives the main menu widget the chance to take its promo, so
    // the second show meets a widget in use.
    widget->update(kFrame);
    widget->onShow();
    EXPECT_EQ(count(), base + (holds ? 1 : 0)) << "a second show takes no second lock";
    widget->onHide();
    widget->onHide();
    EXPECT_EQ(count(), base);
    widget->onShow();
    // Destroyed without onHide(), so the destructor itself has to give the lock back.
    widget.reset();
    EXPECT_EQ(count(), base) << "destroyed while shown";
}

const LockCase kLockCases[] = {
    {"MainMenuWithPromo", true, true, true},   {"MainMenuWithoutPromo", true, false, true},
    {"MainMenuNoManager", true, false, false}, {"TileWithPromo", false, true, true},
    {"TileWithoutPromo", false, false, true},  {"TileNoManager", false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Widgets, PromoLockTest, ::testing::ValuesIn(kLockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- episode lists

class EpisodePromoTest : public PromoPlacementTest {
protected:
    // Downloaded pictures for the ids.
    void download(std::initializer_list<int> ids)
    {
        for (int id : ids)
            device->setFile(downloaded(id), "png");
    }
    // Unlike showMenu(), this leaves the tile unshown, so that tests decide when and how often
    // root->onShow() runs.
    EpisodePromoWidget& tile(const std::string& attributes)
    {
        root = std::make_unique<Widget>("root");
        root->setSize(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        auto made = std::make_unique<EpisodePromoWidget>();
        // The button has a size but no position, so it starts at the tile's own corner and covers
        // 100 to 180 by 100 to 140 in the root. The tap at (110, 110) in the text test depends on
        // that.
        read(*made, "<EpisodePromoWidget name=\"tile\" x=\"100\" y=\"100\" width=\"200\" height=\"100\" " + attributes +
                        "><Image name=\"promo_image\"/><Text name=\"promo_header\" text=\"HEADER_KEY\"/>"
                        "<Text name=\"promo_body\" text=\"BODY_KEY\"/>"
                        "<Button name=\"promo_button\" width=\"80\" height=\"40\"/></EpisodePromoWidget>");
        widget = made.release();
        widget->setOwnedByParent(true);
        root->addChild(widget);
        return *widget;
    }

    std::unique_ptr<Widget> root;
    EpisodePromoWidget* widget = nullptr;
};

// The tab number expected from the attributes, and the promo types that should turn up over many
// shows.
struct TabCase {
    const char* name;
    const char* attributes;
    int tab;
    std::set<std::string> shown;
};

class EpisodeTabTest : public EpisodePromoTest, public ::testing::WithParamInterface<TabCase> { };

TEST_P(EpisodeTabTest, ATileShowsItsListsPromosAndThoseForAllLists)
{
    download({1, 2, 3, 4});
    install({promo(1, "episodes_all", kTileImage), promo(2, "episodes_episodes", kTileImage),
             promo(3, "episodes_quests", kTileImage), promo(4, "episodes_puzzles", kTileImage)});
    EpisodePromoWidget& shownTile = tile(GetParam().attributes);
    EXPECT_EQ(shownTile.getTab(), GetParam().tab);
    std::set<std::string> types;
    // One show reveals one promo, so the types are gathered over twelve, three times the number of
    // promos installed. Hiding in between makes the next show pick again.
    for (int i = 0; i < 12; ++i) {
        root->onShow();
        ASSERT_NE(shownTile.getCurrent(), nullptr);
        EXPECT_TRUE(shownTile.isVisible());
        types.insert(shownTile.getCurrent()->promo->getType());
        root->onHide();
    }
    // Compared as whole sets, so a type from another list fails the test just as a missing one
    // does.
    EXPECT_EQ(types, GetParam().shown);
}

// A missing promo_type gives the same tab 0 as episodes_all. Such a tile shows the promos meant
// for all lists and not those of the single lists.
const TabCase kTabCases[] = {
    {"Quests", "promo_type=\"episodes_quests\"", 3, {"episodes_all", "episodes_quests"}},
    {"Episodes", "promo_type=\"episodes_episodes\"", 2, {"episodes_all", "episodes_episodes"}},
    {"Puzzles", "promo_type=\"episodes_puzzles\"", 4, {"episodes_all", "episodes_puzzles"}},
    {"All", "promo_type=\"episodes_all\"", 0, {"episodes_all"}},
    {"NoType", "", 0, {"episodes_all"}},
};
INSTANTIATE_TEST_SUITE_P(Tabs, EpisodeTabTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EpisodePromoTest, AShippedCopyIsNotEnoughForATile)
{
    device->setFile(shippedCopy(3), "png");
    // The copy is present both as a file and as a loadable picture, so the tile stays hidden
    // because of where the copy lies and not because it cannot be read.
    loadable.insert(shippedCopy(3));
    install({promo(3, "episodes_quests", kTileImage)});
    EpisodePromoWidget& shownTile = tile("promo_type=\"episodes_quests\"");
    root->onShow();
    EXPECT_FALSE(shownTile.isVisible());
    EXPECT_EQ(manager().getLockCount(), 0);
}

TEST_F(EpisodePromoTest, TextsAreShownAsTheyComeAndAnEmptyOneLeavesTheLayoutsText)
{
    download({3});
    // The device file makes the promo eligible; this entry is what provides the texture checked
    // below.
    loadable.insert(downloaded(3));
    ServedPromo served = promo(3, "episodes_quests", kTileImage);
    // The header is served empty, so the layout's HEADER_KEY must survive, while the body replaces
    // BODY_KEY.
    served.texts = {{"episode_promo_header", ""}, {"episode_promo_body", "TRY_IT now"}};
    install({served});
    EpisodePromoWidget& shownTile = tile("promo_type=\"episodes_quests\"");
    root->onShow();
    EXPECT_EQ(childAs<ZImage>(&shownTile, "promo_image")->getTexture(), &picture);
    auto* header = childAs<Label>(&shownTile, "promo_header");
    auto* body = childAs<Label>(&shownTile, "promo_body");
    EXPECT_EQ(header->getText(), "HEADER_KEY");
    EXPECT_EQ(body->getText(), "TRY_IT now");
    // Served text is meant to appear word for word, so it must not be looked up as a key, even
    // though it begins like one.
    EXPECT_FALSE(body->isTextKey());
    // The button opens the link.
    ASSERT_TRUE(root->touchDown({110, 110, 0}));
    root->touchUp({110, 110, 0});
    ASSERT_EQ(device->openedUrls.size(), 1u);
    EXPECT_EQ(device->openedUrls[0], "http://promo.invalid/game3");
    EXPECT_EQ(countStats("promo_2_0_episode_promo_click"), 1);
}

// Stretches of time in and out of view, played in order, and the reports expected at their end.
struct ViewCase {
    const char* name;
    // Each span: where the tile's centre is, and for how long.
    std::vector<std::pair<bool, double>> spans;
    int reports;
};

class EpisodeShownTest : public EpisodePromoTest, public ::testing::WithParamInterface<ViewCase> { };

// The tile (200 x 100) sits at x 100 on screen, or at x -150 with its centre off the screen.
TEST_P(EpisodeShownTest, TheShownReportNeedsHalfASecondInViewInOneGo)
{
    download({3});
    install({promo(3, "episodes_quests", kTileImage)});
    EpisodePromoWidget& shownTile = tile("promo_type=\"episodes_quests\"");
    root->onShow();
    ASSERT_NE(shownTile.getCurrent(), nullptr);
    for (const auto& [inView, seconds] : GetParam().spans) {
        // At x -150 the centre is at -150 + 100 = -50, off the screen, while the tile's right 50
        // units are still on it. The case thus tests the centre and not mere overlap.
        shownTile.setPosition(inView ? 100.0f : -150.0f, 100.0f);
        // Adding 0.5 rounds to the nearest frame count: 0.45 s is 27 frames and 0.5 s is 30. Only
        // update() is called and the clock stands still, so the time in view has to come from the
        // frame steps.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            root->update(kFrame);
    }
    EXPECT_EQ(countStats("promo_2_0_episode_promo_showed"), GetParam().reports);
    // Hiding and showing starts the count afresh. One second in view then brings exactly one more
    // report, whether the first show had sent one or not.
    root->onHide();
    shownTile.setPosition(100.0f, 100.0f);
    root->onShow();
    for (int i = 0; i < 60; ++i)
        root->update(kFrame);
    EXPECT_EQ(countStats("promo_2_0_episode_promo_showed"), GetParam().reports + 1) << "again after a new show";
}

// BrokenUp is in view for 0.6 s in total but never longer than 0.3 s at a stretch, so it reports
// nothing. ThenInOneGo reports once because its last stretch reaches 0.5 s by itself. LongStayOnce
// shows that the report is not repeated every half second.
const ViewCase kViewCases[] = {
    {"HalfASecond", {{true, 0.5}}, 1},
    {"JustUnder", {{true, 0.45}}, 0},
    {"LongStayOnce", {{true, 3.0}}, 1},
    {"CentreOffScreen", {{false, 3.0}}, 0},
    {"BrokenUp", {{true, 0.3}, {false, 0.1}, {true, 0.3}}, 0},
    {"ThenInOneGo", {{true, 0.3}, {false, 0.1}, {true, 0.5}}, 1},
};
INSTANTIATE_TEST_SUITE_P(Views, EpisodeShownTest, ::testing::ValuesIn(kViewCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
