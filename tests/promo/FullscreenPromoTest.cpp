/*
 * Drives the full-screen promo operator over a manager fed with made-up answers, while fakes
 * collect the boxes, files, opened links and statistics it produces. A test serves promos, puts
 * their files on the device, builds the operator, then asks for a box directly or through the
 * return event. The test itself reports the box as shown and presses its button, so every step
 * between request and close can be checked. Manager locks, the entry order and the playlist file
 * carry state from one step to the next. Serving comes before building the operator, since the
 * entries and the restored playlist are checked right after it is built.
 */
#include "PromoAnswers.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::ServedPromo;

// The event name and the Config keys have to match those the operator uses. The tests write the
// period and the countdown before the returns and read the countdown back afterwards.
constexpr char kReturn[] = "event_return_to_game_from_reaction";
constexpr char kPeriod[] = "count_element_to_show_promo_after_reaction";
constexpr char kCountdown[] = "count_el_last_show_promo_after_reaction";
// Lies under the cache folder that SetUp hands to the manager, so the two paths change together.
constexpr char kPlaylist[] = "/cache/fullscreen_promo_playlist.xml";

// The full-screen player of a device: what it was asked to play and for whom.
class RecordingPlayer : public Device::VideoPlayer {
public:
    // Accepts every request and plays nothing. The delegate is kept as a plain pointer so that a
    // test can report the start and the end of playback itself; it is usable only while the
    // operator behind it lives.
    bool playVideo(const std::string& file, VideoPlaybackDelegate* delegate, bool) override
    {
        played.push_back(file);
        listener = delegate;
        return true;
    }
    std::vector<std::string> played;
    VideoPlaybackDelegate* listener = nullptr;
};

// The folder "1" is the file version that fullscreen() serves, and the role doubles as the file
// name. For id 2 and the logo role this gives
// /cache/promo_resources/2/1/fullscreen_promo_logo_image.png.
std::string picture(int id, const std::string& role)
{
    return "/cache/promo_resources/" + std::to_string(id) + "/1/" + role + ".png";
}

// A "fullscreen" promo with its two pictures (and a video when asked), a link and a body.
ServedPromo fullscreen(int id, int vertical = 0, int horizontal = 0, bool video = false)
{
    ServedPromo served{id, "fullscreen", vertical, horizontal};
    const std::string path = "http://promo.test/";
    served.files = {{path, "fullscreen_promo_background_image.png", 1, "fullscreen_promo_background_image"},
                    {path, "fullscreen_promo_logo_image.png", 1, "fullscreen_promo_logo_image"}};
    // The video is served under a .png name too, which lets picture() build its path the same way
    // as for the two images.
    if (video)
        served.files.push_back({path, "fullscreen_promo_video.png", 1, "fullscreen_promo_video"});
    served.link = "http://promo.test/game" + std::to_string(id);
    served.texts = {{"body", "Body " + std::to_string(id)}};
    return served;
}

// Each test gets a new fixture, so nothing carries over between tests. Within one test the manager
// and the device's files stay while make() replaces the operator, which is how a later launch is
// played out.
class FullscreenPromoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed repeats the same draws on every run, so an order that depends on them can
        // be expected by value.
        Random::seed(7);
        device = &testsupport::FakeDevice::install();
        device->setVideoPlayer(&player);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        application->createConfig();
        PromoManager::Context context;
        context.cacheFolder = "/cache";
        context.resourceFolder = "/res";
        context.sendStat = [this](const std::string& name, const std::string& value) {
            stats.emplace_back(name, value);
        };
        // No picture is ever decoded: the path asked for is recorded and null is returned, so the
        // operator also has to cope with an image that did not load.
        context.loadImage = [this](const std::string& path) -> ScalingImage* {
            loadedImages.push_back(path);
            return nullptr;
        };
        manager = std::make_unique<PromoManager>(context);
    }
    void TearDown() override
    {
        // The operator goes first because it refers to the manager and gives back its remaining
        // locks when destroyed. The application is unregistered before it is freed, so the global
        // instance never points at a dead object.
        promoOperator.reset();
        manager.reset();
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    // Replaces the answer at once when nothing holds a lock. While a box is queued or up, the new
    // answer stays pending until the last unlock.
    void serve(const std::vector<ServedPromo>& promos) { manager->setAnswer(testsupport::promoAnswer(promos), false); }
    // Puts the files where the manager looks for version 1 of the promo. The contents are
    // placeholders; their presence alone makes an entry ready to be shown.
    void download(int id, bool video = false)
    {
        device->setFile(picture(id, "fullscreen_promo_background_image"), "png");
        device->setFile(picture(id, "fullscreen_promo_logo_image"), "png");
        if (video)
            device->setFile(picture(id, "fullscreen_promo_video"), "mp4");
    }
    // Stands for a new launch over the same manager and files. The old operator is dropped first,
    // because a plain assignment would build the new one while the old one still lived and held
    // its locks.
    FullscreenPromoOperator& make()
    {
        promoOperator.reset();
        FullscreenPromoOperator::Context context;
        // Reads the member at each call, so a test can switch games between two returns without
        // building the operator again.
        context.unlockedGame = [this] { return game; };
        promoOperator = std::make_unique<FullscreenPromoOperator>(*manager, std::move(context));
        return *promoOperator;
    }
    // The ids in rotation order, the next entry to show being first.
    std::vector<int> ids() const
    {
        std::vector<int> out;
        for (const auto& entry : promoOperator->getEntries())
            out.push_back(entry->promo->getId());
        return out;
    }
    std::vector<std::string> statNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : stats)
            names.push_back(name);
        return names;
    }
    // Null until a box has been requested. The box belongs to the fake services, not to the test.
    ZMessageBox* lastBox() { return goods.shown.empty() ? nullptr : goods.shown.back().box; }
    // Shows the last box to the operator, then closes it with the button.
    void showAndClose(const char* button)
    {
        promoOperator->dialogShown(lastBox(), 0);
        goods.answer(button);
    }
    Config& config() { return *application->getConfig(); }

    testsupport::FakeGoodsServices goods;
    testsupport::FakeDevice* device = nullptr;
    RecordingPlayer player;
    std::unique_ptr<Application> application;
    std::unique_ptr<PromoManager> manager;
    std::unique_ptr<FullscreenPromoOperator> promoOperator;
    // Begins as the same "a" that a test stores as the last game, so the first return does not
    // count as a switch of games. No value means a locked game.
    std::optional<std::string> game = "a";
    std::vector<std::pair<std::string, std::string>> stats;
    std::vector<std::string> loadedImages;
};

// Returns from the reaction result screen, each on the game named (empty: a locked game),
// against the returns that offer a box; every box is closed before the next return.
struct ReturnsCase {
    const char* name;
    unsigned long period;
    unsigned long countdown;
    std::vector<std::string> games;
    // Return numbers counted from 1: {1, 4, 7} stands for the first, fourth and seventh items of
    // games.
    std::vector<int> shownAt;
};

class FullscreenReturnsTest : public FullscreenPromoTest, public ::testing::WithParamInterface<ReturnsCase> { };

// A box is due when the countdown is 0, and showing it sets the countdown to the period less one.
// With period 3 and countdown 0, return 1 shows a box and leaves 2, returns 2 and 3 lower it to 1
// and 0, and return 4 shows the next one.
TEST_P(FullscreenReturnsTest, OffersABoxEveryPeriodOnOneGame)
{
    const ReturnsCase& c = GetParam();
    serve({fullscreen(1)});
    download(1);
    make();
    config().setULong(kPeriod, c.period);
    config().setULong(kCountdown, c.countdown);
    // Storing the first game as the last one seen keeps return 1 from being a switch, which would
    // restart the count and hide the countdown given by the case.
    config().setString("name_last_show_promo_after_reaction", c.games.front());
    std::vector<int> shownAt;
    for (std::size_t i = 0; i < c.games.size(); ++i) {
        game = c.games[i].empty() ? std::nullopt : std::optional<std::string>(c.games[i]);
        // A growth in the number of boxes is the sign of an offer, as the event itself returns
        // nothing to the test.
        const std::size_t before = goods.shown.size();
        dispatchNamedEvent(kReturn, nullptr);
        if (goods.shown.size() > before) {
            shownAt.push_back(static_cast<int>(i) + 1);
            showAndClose("close");
        }
    }
    EXPECT_EQ(shownAt, c.shownAt);
    EXPECT_EQ(manager->getLockCount(), 0);
}

// In the cut case 9 becomes 3, and three returns lower it to 2, 1 and 0, so the fourth one offers.
// With period 1 the countdown is back at 0 after each box, so every later return would be due;
// only the locked game holds the box back. Period 0 never offers although its countdown is 0 from
// the start.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullscreenReturnsTest,
    ::testing::Values(ReturnsCase{"PeriodThree", 3, 0, {"a", "a", "a", "a", "a", "a", "a"}, {1, 4, 7}},
                      // The first return on another game sets the count to 3 and lowers it to 2.
                      ReturnsCase{"GameSwitchRestartsTheCount", 3, 0, {"a", "b", "b", "b", "b", "a"}, {1, 5}},
                      ReturnsCase{"CountdownAboveThePeriodIsCut", 3, 9, {"a", "a", "a", "a"}, {4}},
                      ReturnsCase{"PeriodZeroNeverOffers", 0, 0, {"a", "a", "a"}, {}},
                      ReturnsCase{"LockedGameNeverOffers", 1, 0, {"a", "", "", ""}, {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// With the countdown at 0 and no files, a return neither shows a box nor starts a new period. The
// countdown stays at 0, so the first return after the files arrive offers at once instead of
// waiting for another three.
TEST_F(FullscreenPromoTest, ADueBoxWithNothingReadyIsTriedAgainOnEveryReturn)
{
    serve({fullscreen(1)});
    make();
    config().setULong(kPeriod, 3);
    config().setString("name_last_show_promo_after_reaction", "a");
    for (int i = 0; i < 3; ++i)
        dispatchNamedEvent(kReturn, nullptr);
    EXPECT_TRUE(goods.shown.empty());
    EXPECT_EQ(config().getULong(kCountdown), 0u);
    EXPECT_TRUE(stats.empty()) << "no statistic without a box";
    // The files are looked up when a box is wanted: the operator built before they existed finds
    // them without being made again.
    download(1);
    dispatchNamedEvent(kReturn, nullptr);
    ASSERT_EQ(goods.shown.size(), 1u);
    // The offer restarts the count at the period less one, 3 - 1 = 2.
    EXPECT_EQ(config().getULong(kCountdown), 2u);
    // Period 0 stops the automatic offer, not the box other screens ask for.
    config().setULong(kPeriod, 0);
    showAndClose("close");
    promoOperator->show();
    EXPECT_EQ(goods.shown.size(), 2u);
}

TEST_F(FullscreenPromoTest, TheBoxShowsTheEntryAndOnlyTheMiddleButtonClicks)
{
    struct Case {
        const char* button;
        bool clicked;
    };
    for (const Case& c : {Case{"middle", true}, Case{"close", false}, Case{"left", false}}) {
        SCOPED_TRACE(c.button);
        // The passes share one fixture, so whatever the previous button left behind is cleared
        // first.
        stats.clear();
        device->openedUrls.clear();
        // The previous pass saved the order 2, 1. Left in place, that playlist would be restored
        // and promo 2 would be shown instead of promo 1.
        device->removeFile(kPlaylist);
        // Promo 1 has vertical priority 2 against 1 for promo 2, and it heads the rotation.
        serve({fullscreen(1, 2), fullscreen(2, 1)});
        download(1);
        download(2);
        make();
        promoOperator->show();
        ZMessageBox* box = lastBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(goods.templates.back(), "message_box/fullscreen_promo.xml");
        EXPECT_EQ(box->getDialogId(), "FullscreenPromoOperator");
        // The operator fills the widgets by name, so they have to be in the box before it is
        // reported as shown. The box owns the label, and the plain pointer is read only before the
        // box is answered.
        auto* message = static_cast<Label*>(box->addOwnedChild(std::make_unique<Label>("message")));
        box->addOwnedChild(std::make_unique<ZImage>("promo_logo_image"));
        // Cleared just before the call so that the list holds only what showing the box loads: the
        // logo, and not the background.
        loadedImages.clear();
        promoOperator->dialogShown(box, 0);
        EXPECT_EQ(message->getText(), "Body 1");
        // The body is text from the server, to be drawn as it is rather than looked up as a key.
        EXPECT_FALSE(message->isTextKey());
        EXPECT_EQ(loadedImages, std::vector<std::string>{picture(1, "fullscreen_promo_logo_image")});
        goods.answer(c.button);
        std::vector<std::string> expected{"promo_2_0_fullscreen_promo_shown"};
        if (c.clicked)
            expected.push_back("promo_2_0_fullscreen_promo_click");
        EXPECT_EQ(statNames(), expected);
        // The first statistic is the one for showing, sent whichever button follows. Its link is
        // percent-encoded, while store and game type stay empty because the promo was served
        // without them.
        EXPECT_EQ(stats.front().second,
                  "link=http%3A%2F%2Fpromo.test%2Fgame1&promo_target_platform=LINUX&promo_target_store="
                  "&promo_target_gameType=&promo_target_gameID=game1");
        // Only the middle button opens the link; the other two leave the list of opened links
        // empty.
        EXPECT_EQ(device->openedUrls,
                  c.clicked ? std::vector<std::string>{"http://promo.test/game1"} : std::vector<std::string>{});
        // Clicked or not, the shown entry goes to the back.
        EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
        EXPECT_EQ(manager->getLockCount(), 0);
    }
}

// The flag of playbackClosed() tells whether the video was cut short: true reports nothing more,
// false adds the watched statistic. Two plays, one cut and one complete, therefore give two starts
// and a single watched.
TEST_F(FullscreenPromoTest, TheVideoReportsStartedAndWatchedOnlyWhenPlayedToTheEnd)
{
    serve({fullscreen(1, 0, 0, true)});
    download(1);
    make();
    promoOperator->show();
    EXPECT_TRUE(player.played.empty()) << "the video file is not downloaded: the box shows without it";
    EXPECT_EQ(goods.shown.size(), 1u);
    showAndClose("close");

    download(1, true);
    // With a single entry, moving it to the back leaves it in front, so promo 1 is offered again,
    // this time with its video file present.
    promoOperator->show();
    ASSERT_EQ(player.played, std::vector<std::string>{picture(1, "fullscreen_promo_video")});
    // The operator itself is the delegate, so the calls below go straight to it.
    ASSERT_EQ(player.listener, promoOperator.get());
    // Drops the statistics of the boxes so far, leaving only those of the playback to compare.
    stats.clear();
    player.listener->playbackStarted();
    player.listener->playbackClosed(true);
    EXPECT_EQ(statNames(), std::vector<std::string>{"promo_2_0_fullscreen_promo_video_started"});
    player.listener->playbackStarted();
    player.listener->playbackClosed(false);
    EXPECT_EQ(statNames(), (std::vector<std::string>{"promo_2_0_fullscreen_promo_video_started",
                                                     "promo_2_0_fullscreen_promo_video_started",
                                                     "promo_2_0_fullscreen_promo_video_watched"}));
    showAndClose("close");
    stats.clear();
    // A playback end may arrive late, after the box has gone; with no current entry there is
    // nothing to report it for.
    player.listener->playbackClosed(false);
    EXPECT_TRUE(stats.empty()) << "no entry is current once the box has closed";
}

// The fault: the lock was taken only once the box was up, so an answer arriving while the box
// waited in the queue freed the entry the box was about to show.
TEST_F(FullscreenPromoTest, AnAnswerWhileTheBoxIsQueuedFreesNothing)
{
    serve({fullscreen(1)});
    download(1);
    make();
    promoOperator->show();
    // The lock is already held although dialogShown() has not been called yet.
    EXPECT_EQ(manager->getLockCount(), 1);
    const PromoEntry* queued = promoOperator->current();
    ASSERT_NE(queued, nullptr);
    // This answer no longer has promo 1, so applying it now would free the entry that the queued
    // box is about to use. The lock keeps it pending, and the same entry pointer stays current.
    serve({fullscreen(5)});
    EXPECT_TRUE(manager->hasPendingAnswer());
    EXPECT_EQ(promoOperator->current(), queued);
    ZMessageBox* box = lastBox();
    auto* message = static_cast<Label*>(box->addOwnedChild(std::make_unique<Label>("message")));
    promoOperator->dialogShown(box, 0);
    EXPECT_EQ(message->getText(), "Body 1");
    // The click still opens the link of promo 1, although the waiting answer has dropped that
    // promo.
    goods.answer("middle");
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"http://promo.test/game1"});
    // The waiting answer applies at the close.
    EXPECT_FALSE(manager->hasPendingAnswer());
    // The close released the last lock and the entries were rebuilt from the new answer. Promo 5
    // is listed without its files, which are needed for showing but not for a place in the
    // rotation.
    EXPECT_EQ(ids(), std::vector<int>{5});
}

// Each requested box holds one lock of its own. The count goes to 2 with two boxes, to 1 when the
// first closes, stays there for a repeated close and for a null box, and reaches 0 when the
// operator is destroyed.
TEST_F(FullscreenPromoTest, LocksStayBalanced)
{
    serve({fullscreen(1)});
    download(1);
    make();
    promoOperator->show();
    promoOperator->show();
    EXPECT_EQ(goods.shown.size(), 2u) << "a second request while a box is up shows the same entry again";
    EXPECT_EQ(manager->getLockCount(), 2);
    ZMessageBox* first = goods.shown[0].box;
    promoOperator->dialogShown(first, 0);
    promoOperator->dialogClosed(first, 0);
    promoOperator->dialogClosed(first, 0);
    EXPECT_EQ(manager->getLockCount(), 1) << "a second close of one box unlocks nothing";
    promoOperator->dialogClosed(nullptr, 0);
    EXPECT_EQ(manager->getLockCount(), 1);
    // Gone with a box still queued: its lock goes with it.
    promoOperator.reset();
    EXPECT_EQ(manager->getLockCount(), 0);
}

TEST_F(FullscreenPromoTest, ThePlaylistKeepsTheRotationAcrossLaunches)
{
    serve({fullscreen(1), fullscreen(2, 0, 5), fullscreen(3, 0, 1)});
    for (int id : {1, 2, 3})
        download(id);
    make();
    // The order is taken as found rather than fixed here, because the checks below only compare
    // later orders with it.
    const std::vector<int> first = ids();
    std::string saved;
    ASSERT_TRUE(device->readFile(kPlaylist, saved));
    // Searching backwards from position 0 can match only at the start, so this checks how the text
    // begins: the root element first, with no XML declaration before it.
    EXPECT_EQ(saved.rfind("<FullscreenPromoPlaylist>\n\t<PromoItem id=\"", 0), 0u) << saved;
    EXPECT_EQ(saved.find("<?xml"), std::string::npos);

    // The next launch restores the order without shuffling: the cycle's end is unknown.
    Random::seed(99);
    // The changed seed would give a new shuffle other draws, so an equal order speaks for the
    // saved one having been read.
    make();
    EXPECT_EQ(ids(), first);
    EXPECT_EQ(promoOperator->getLastPromoId(), 0);

    promoOperator->show();
    showAndClose("close");
    // The front entry moves behind the others: a first order of 2, 3, 1 would become 3, 1, 2.
    const std::vector<int> rotated{first[1], first[2], first[0]};
    EXPECT_EQ(ids(), rotated);
    make();
    EXPECT_EQ(ids(), rotated) << "the shown entry's move to the back was saved";
}

// A stored playlist with bytes that are not UTF-8 (raw, or through a character reference) is
// refused with a logged line naming it and written anew as UTF-8 text, which the next launch
// restores, leaves as it is and would write again the same; a UTF-8 one is restored as stored.
TEST_F(FullscreenPromoTest, APlaylistThatIsNotUtf8IsWrittenAnewAsUtf8ThatReadsBack)
{
    struct StoredCase {
        const char* name;
        std::string file;
        bool writtenAnew;
    };
    // The file with the text given after the attributes of its second item.
    const auto stored = [](const std::string& tag) {
        return "<FullscreenPromoPlaylist>\n\t<PromoItem id=\"3\" verticalPriority=\"0\" horizontalPriority=\"0\" />\n"
               "\t<PromoItem id=\"1\" verticalPriority=\"0\" horizontalPriority=\"0\"" +
               tag +
               " />\n\t<PromoItem id=\"2\" verticalPriority=\"0\" horizontalPriority=\"0\" />\n"
               "</FullscreenPromoPlaylist>\n";
    };
    // The first case is valid both as raw bytes and as a reference. The others fail differently:
    // 0xC5 opens a two-byte sequence that never ends, a surrogate and a number above U+10FFFF are
    // no characters UTF-8 can hold, and 0xFF occurs in no UTF-8 text. The last tag closes its item
    // early and opens another element, which takes the ending that stored() appends.
    const std::vector<StoredCase> cases = {
        {"UTF-8 text", stored(" tag=\"s.i\xc3\xb3n &#xE9;\""), false},
        {"unquoted attribute ending in a lead byte", stored(" tag=s.ion\xc5"), true},
        {"reference to a surrogate", stored(" tag=\"a&#xD800;\""), true},
        {"reference past U+10FFFF", stored(" tag=\"&#x110000;\""), true},
        {"byte 0xFF in a comment", stored(" /><!-- \xff --><x"), true},
    };
    serve({fullscreen(1), fullscreen(2), fullscreen(3)});
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        device->setFile(kPlaylist, c.file);
        // The refusal shows only as a log line on standard output, so the output is captured
        // around the building of the operator alone.
        testing::internal::CaptureStdout();
        make();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find(kPlaylist) != std::string::npos, c.writtenAnew) << log;
        std::string written;
        ASSERT_TRUE(device->readFile(kPlaylist, written));
        EXPECT_TRUE(isValidUtf8(written)) << written;
        EXPECT_EQ(written != c.file, c.writtenAnew) << written;
        if (!c.writtenAnew)
            EXPECT_EQ(ids(), (std::vector<int>{3, 1, 2}));
        const std::vector<int> order = ids();
        // This is the text the operator would write now. For a restored playlist it lacks the
        // extra tag attribute, which is not kept, and so differs from the untouched file.
        EXPECT_EQ(promoOperator->playlistText(), c.writtenAnew ? written : stored(""));

        // The second launch reads what the first one left. A rewritten playlist has to pass as
        // valid now, keep the order and not be written again.
        make();
        EXPECT_EQ(ids(), order);
        std::string again;
        ASSERT_TRUE(device->readFile(kPlaylist, again));
        EXPECT_EQ(again, written) << "a restored playlist is not written";
        EXPECT_EQ(promoOperator->playlistText(), c.writtenAnew ? written : stored(""));
    }
}

struct PlaylistCase {
    const char* name;
    // The saved file; the served promos are 1, 2 and 3 with the priorities 0, 0.
    std::string file;
    // The order restored; empty: ordered afresh and written anew.
    std::vector<int> restored;
};

class FullscreenPlaylistTest : public FullscreenPromoTest, public ::testing::WithParamInterface<PlaylistCase> { };

TEST_P(FullscreenPlaylistTest, RestoresOnlyAPlaylistThatStillFits)
{
    device->setFile(kPlaylist, GetParam().file);
    serve({fullscreen(1), fullscreen(2), fullscreen(3)});
    make();
    std::string after;
    ASSERT_TRUE(device->readFile(kPlaylist, after));
    if (GetParam().restored.empty()) {
        // The restored orders in the table all begin with 3, so this order can only come from
        // ordering the promos afresh.
        EXPECT_EQ(ids(), (std::vector<int>{1, 2, 3}));
        EXPECT_NE(after, GetParam().file);
    } else {
        EXPECT_EQ(ids(), GetParam().restored);
        EXPECT_EQ(after, GetParam().file) << "a restored playlist is not written";
    }
}

// Lays the items out as the operator does, one tabbed line for each. Attributes go in as given, so
// a case can leave one out or spoil its value.
std::string playlist(const std::vector<std::string>& items)
{
    std::string text = "<FullscreenPromoPlaylist>\n";
    for (const std::string& item : items)
        text += "\t<PromoItem " + item + " />\n";
    return text + "</FullscreenPromoPlaylist>\n";
}

const char kItem3[] = R"(id="3" verticalPriority="0" horizontalPriority="0")";
const char kItem1[] = R"(id="1" verticalPriority="0" horizontalPriority="0")";
const char kItem9[] = R"(id="9" verticalPriority="0" horizontalPriority="0")";

// The first item decides whether a list is used at all: a vanished promo 9 in front refuses the
// whole list, while the same item further on is just passed over. Stored priorities have to equal
// the served 0, so 4 refuses the list, and so does a missing attribute, which reads as -1. An id
// of "3x" is not taken as 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullscreenPlaylistTest,
    ::testing::Values(
        PlaylistCase{"SavedOrder",
                     playlist({kItem3, kItem1, R"(id="2" verticalPriority="0" horizontalPriority="0")"}),
                     {3, 1, 2}},
        // Promo 2, new since, stays out of the rotation; a vanished later item is passed over.
        PlaylistCase{"NewPromoStaysOutAndVanishedLaterItemIsSkipped", playlist({kItem3, kItem9, kItem1}), {3, 1}},
        PlaylistCase{"VanishedFirstItem", playlist({kItem9, kItem3}), {}},
        PlaylistCase{"ChangedPriority", playlist({R"(id="3" verticalPriority="4" horizontalPriority="0")"}), {}},
        PlaylistCase{"MissingAttributeReadsMinusOne", playlist({R"(id="3" verticalPriority="0")"}), {}},
        PlaylistCase{"NotANumber", playlist({R"(id="3x" verticalPriority="0" horizontalPriority="0")"}), {}},
        PlaylistCase{"NoItems", "<FullscreenPromoPlaylist/>", {}},
        PlaylistCase{"OtherRoot", "<Playlist><PromoItem id=\"3\"/></Playlist>", {}},
        PlaylistCase{"Broken", "<FullscreenPromoPlaylist><PromoItem id=", {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
