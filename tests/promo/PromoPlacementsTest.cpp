// The reaction result and artifacts menu placements: their operators' readiness and countdown,
// and the widgets that show their promos, hold the manager's lock and open the links.
#include "PromoAnswers.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/time/Random.h"
#include "promo/ArtefactPromoOperator.h"
#include "promo/ArtefactPromoWidget.h"
#include "promo/PromoManager.h"
#include "promo/ReactionResultPromoOperator.h"
#include "promo/ReactionResultPromoWidget.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ServedPromo;

// The .invalid top-level domain is reserved and never resolves, so an address that slips past the
// fake device reaches no real host. The two links differ so that a test can tell which promo is on
// show.
constexpr char kLinkA[] = "http://promo.invalid/a";
constexpr char kLinkB[] = "http://promo.invalid/b";

// A promo of the placement with its picture under the role; picture "<id>.png", version 1.
ServedPromo placementPromo(int id, const std::string& type, const std::string& role, const std::string& link)
{
    ServedPromo promo{id, type};
    // The file name and the version 1 must agree with what download() passes to contentPath;
    // otherwise the file it puts in the cache is not the one this promo waits for.
    promo.files.push_back({"http://promo.invalid/", std::to_string(id) + ".png", 1, role});
    promo.link = link;
    return promo;
}

// An application with its configuration on the fake device, the promotion manager installed
// over the cache folder "/cache", its statistics and the pictures it was asked for recorded.
class PromoPlacementTest : public ::testing::Test {
protected:
    // The fixed seed makes the draws from Random repeat from run to run. The application is made
    // current and gets its services and documents folder before its configuration is created, and
    // the manager is installed last, over all of these.
    void SetUp() override
    {
        Random::seed(5);
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setServices(&appServices);
        application->setDocumentsFolder("docs");
        application->createConfig();
        PromoManager::Context context;
        // The same folder that download() writes into; change both together.
        context.cacheFolder = "/cache";
        context.resourceFolder = "/res";
        // Just the name of a statistic is kept and its value is dropped, so the tests can check
        // how often one was sent but not what it carried.
        context.sendStat = [this](const std::string& name, const std::string& value) { stats.push_back(name); };
        // No picture is loaded: the path is written down and null goes back. The tests can
        // therefore check which file was asked for, but not what is drawn.
        context.loadImage = [this](const std::string& path) -> ScalingImage* {
            pictures.push_back(path);
            return nullptr;
        };
        PromoManager::setInstance(std::make_unique<PromoManager>(context));
    }
    // The manager goes first because its callbacks hold this fixture's address. The application is
    // owned here and installed as a plain pointer, so the global pointer is cleared before the
    // object is destroyed.
    void TearDown() override
    {
        PromoManager::setInstance(nullptr);
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    PromoManager& manager() { return *PromoManager::instance(); }
    Config& config() { return *application->getConfig(); }
    // The picture of the promo as the download manager leaves it in the cache.
    void download(int id)
    {
        // For id 1 this is the cache path of "1.png" in version 1. The content "png" is no real
        // image, which is enough because loadImage never opens the file.
        device->setFile("/cache/" + PromoManager::contentPath(id, 1, std::to_string(id) + ".png"), "png");
    }
    int count(const std::string& stat) const { return static_cast<int>(std::count(stats.begin(), stats.end(), stat)); }

    testsupport::FakeDevice* device = nullptr;
    testsupport::FakeApplicationServices appServices;
    testsupport::FakeWidgetServices widgets;
    std::unique_ptr<Application> application;
    // Names in the order they were sent. Tests that run several cases in one body clear this
    // between cases, or the counts would add up.
    std::vector<std::string> stats;
    std::vector<std::string> pictures;
};

// ---- reaction result

class ReactionResultPromoTest : public PromoPlacementTest {
protected:
    void SetUp() override
    {
        PromoPlacementTest::SetUp();
        button = std::make_unique<ReactionResultPromoWidget>();
        // Covers x from 10 to 110 and y from 10 to 50; the points in kTapCases are chosen against
        // these edges.
        button->setRect(ofRectangle(10, 10, 100, 40));
        button->addOwnedChild(std::make_unique<ZImage>("promo_image"));
    }
    // The button is destroyed while the manager still exists, since a widget that is still showing
    // gives its lock back on destruction.
    void TearDown() override
    {
        button.reset();
        PromoPlacementTest::TearDown();
    }
    void serve(const std::vector<ServedPromo>& promos) { manager().setAnswer(testsupport::promoAnswer(promos), false); }
    // Ready means both halves are there: the answer names the promo and its picture lies in the
    // cache. Serving without the download gives a promo that is known but cannot be shown.
    void serveReadyPromo()
    {
        serve({placementPromo(1, "reactionresult", ReactionResultPromoOperator::kImageRole, kLinkA)});
        download(1);
    }
    // One result page: shown, activated, hidden; whether the promo was on it.
    bool resultPage()
    {
        button->onShow();
        button->onActivate();
        // Read before the hide, while the page is still up.
        const bool shown = button->isVisible();
        button->onHide();
        // This event steps the countdown down by one. It comes after the show, so a due page first
        // restarts the countdown at the period and then loses one: with period 4 the stored value
        // ends at 3.
        dispatchNamedEvent("event_return_to_game_from_reaction", nullptr);
        return shown;
    }
    unsigned long countdown() { return config().getULong(cfg::kPromoReactionCountdown); }

    std::unique_ptr<ReactionResultPromoWidget> button;
};

// With period 3, page 1 is due, restarts the countdown at 3 and leaves 2; pages 2 and 3 leave 1
// and 0; page 4 is due again. That gives 1, 4 and 7 within nine pages.
TEST_F(ReactionResultPromoTest, ShowsOnOneResultInThePeriodFromTheFirst)
{
    serveReadyPromo();
    config().setULong(cfg::kPromoReactionPeriod, 3);
    std::vector<int> shownOn;
    for (int result = 1; result <= 9; ++result) {
        if (resultPage())
            shownOn.push_back(result);
        EXPECT_EQ(manager().getLockCount(), 0) << "result " << result;
    }
    EXPECT_EQ(shownOn, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(count(ReactionResultPromoWidget::kShownStat), 3);
    // Stops the test here if no picture was requested, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.back(), "/cache/" + PromoManager::contentPath(1, 1, "1.png"));
}

struct CountdownCase {
    const char* name;
    unsigned long period;
    // The stored countdown before the first page; 0 means the promo is due. A value above the
    // period is cut to it: 7 with period 2 becomes 2, and the page's step leaves 1.
    unsigned long before;
    bool ready;
    int pages;
    unsigned long after;
    // How many pages had the promo on them. The shown statistic must have been sent equally often.
    int shown;
};

// Each page shows the widget (a due page restarts the countdown) and then steps it down.
const CountdownCase kCountdownCases[] = {
    {"period 0 never shows and never counts", 0, 0, true, 5, 0, 0},
    {"a lowered period caps the countdown", 2, 7, true, 1, 1, 0},
    {"due without a ready promo restarts all the same", 4, 0, false, 1, 3, 0},
    {"due with a ready promo", 4, 0, true, 1, 3, 1},
    {"not yet due", 4, 2, true, 2, 0, 0},
};

// One button and one manager serve all the rows, so each row puts back everything an earlier one
// may have changed: statistics, files, answer, period and countdown.
TEST_F(ReactionResultPromoTest, CountdownTable)
{
    for (const CountdownCase& c : kCountdownCases) {
        SCOPED_TRACE(c.name);
        stats.clear();
        // Without this, the picture from an earlier ready row would still be in the cache and the
        // row without a ready promo would show one.
        device->removeAllFiles();
        serve({placementPromo(1, "reactionresult", ReactionResultPromoOperator::kImageRole, kLinkA)});
        if (c.ready)
            download(1);
        config().setULong(cfg::kPromoReactionPeriod, c.period);
        config().setULong(cfg::kPromoReactionCountdown, c.before);
        int shown = 0;
        for (int page = 0; page < c.pages; ++page)
            shown += resultPage() ? 1 : 0;
        EXPECT_EQ(countdown(), c.after);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(count(ReactionResultPromoWidget::kShownStat), c.shown);
        EXPECT_EQ(manager().getLockCount(), 0);
    }
}

// The first expectation also needs the operator of an earlier test to be gone: one still listening
// would take the countdown from 2 to 1.
TEST_F(ReactionResultPromoTest, TheCountdownStartsWithTheOperator)
{
    config().setULong(cfg::kPromoReactionPeriod, 3);
    config().setULong(cfg::kPromoReactionCountdown, 2);
    dispatchNamedEvent("event_return_to_game_from_reaction", nullptr);
    EXPECT_EQ(countdown(), 2u) << "no operator listens before the widget's first show";
    // The call matters as much as the check. No widget is shown in this test, so asking for the
    // instance is what creates the operator, and from here on the event is counted.
    ASSERT_NE(ReactionResultPromoOperator::instance(), nullptr);
    dispatchNamedEvent("event_return_to_game_from_reaction", nullptr);
    EXPECT_EQ(countdown(), 1u);
}

TEST_F(ReactionResultPromoTest, HoldsOneLockWhileShownAndHidesTheNamedButton)
{
    serveReadyPromo();
    config().setULong(cfg::kPromoReactionPeriod, 2);
    Widget screen("screen");
    Widget* wiki = screen.addOwnedChild(std::make_unique<Widget>("wiki"));
    // The screen is a local object, so the fake's pointer to it is cleared at the end of the test,
    // before the screen goes out of scope.
    widgets.currentLayout = &screen;
    TiXmlElement element("ReactionResultPromoWidget");
    element.SetAttribute("replace_button_with_name", "wiki");
    button->loadFromXml("", &element);
    EXPECT_EQ(button->getReplaceButtonName(), "wiki");

    button->onShow();
    // A second show with the promo due again takes no second lock.
    config().setULong(cfg::kPromoReactionCountdown, 0);
    button->onShow();
    button->onActivate();
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(wiki->isVisible());
    // Two shows took one lock, so the single hide below is enough to bring the count back to 0.
    EXPECT_EQ(manager().getLockCount(), 1);
    // An answer meanwhile waits: the entry on show stays valid.
    serve({});
    EXPECT_TRUE(manager().hasPendingAnswer());
    ASSERT_NE(button->getCurrent(), nullptr);
    EXPECT_EQ(button->getCurrent()->link, kLinkA);
    // Giving up the last lock lets the waiting answer in, which is why the pending flag clears
    // together with the count.
    button->onHide();
    EXPECT_EQ(manager().getLockCount(), 0);
    EXPECT_FALSE(manager().hasPendingAnswer());

    // No promo now: the widget hides and the named button comes back; no lock is taken.
    button->onShow();
    button->onActivate();
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(wiki->isVisible());
    button->onHide();
    EXPECT_EQ(manager().getLockCount(), 0);
    widgets.currentLayout = nullptr;
}

struct TapCase {
    const char* name;
    bool promo;
    ofPoint down;
    ofPoint up;
    int opened;
};

// The button spans x from 10 to 110, so 50 is inside and 150 outside. The release at x 110 lies
// exactly on the right edge, 10 + 100, and counts as outside.
const TapCase kTapCases[] = {
    {"inside", true, {50, 30}, {50, 30}, 1},
    {"released outside", true, {50, 30}, {150, 30}, 0},
    {"on the edge", true, {50, 30}, {110, 30}, 0},
    {"without a promo", false, {50, 30}, {50, 30}, 0},
};

TEST_F(ReactionResultPromoTest, ATapInsideOpensTheLink)
{
    serveReadyPromo();
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        device->openedUrls.clear();
        stats.clear();
        // The served promo stays ready for all rows; period 0 is what keeps it away in the row
        // without a promo. Period 1 with the countdown at 0 makes the show due.
        config().setULong(cfg::kPromoReactionPeriod, c.promo ? 1 : 0);
        config().setULong(cfg::kPromoReactionCountdown, 0);
        button->onShow();
        button->onActivate();
        button->touchDown(c.down);
        button->touchUp(c.up);
        EXPECT_EQ(device->openedUrls.size(), static_cast<std::size_t>(c.opened));
        if (c.opened > 0)
            EXPECT_EQ(device->openedUrls.front(), kLinkA);
        EXPECT_EQ(count(ReactionResultPromoWidget::kClickStat), c.opened);
        button->onHide();
    }
    // A widget destroyed while it shows gives its lock back.
    config().setULong(cfg::kPromoReactionCountdown, 0);
    config().setULong(cfg::kPromoReactionPeriod, 1);
    button->onShow();
    EXPECT_EQ(manager().getLockCount(), 1);
    // Destroyed without a hide, so the lock can only come back through the widget's destruction.
    button.reset();
    EXPECT_EQ(manager().getLockCount(), 0);
}

// ---- artifacts menu

class ArtefactPromoTest : public PromoPlacementTest {
protected:
    void SetUp() override
    {
        PromoPlacementTest::SetUp();
        widget = std::make_unique<ArtefactPromoWidget>();
        widget->addOwnedChild(std::make_unique<ZImage>("promo_image"));
        // The widget owns the label and the plain pointer is kept for the checks; it dangles once
        // TearDown has destroyed the widget.
        header = static_cast<Label*>(widget->addOwnedChild(std::make_unique<Label>("promo_header")));
        // Stands for the text a layout would give the header. A promo with an empty title must
        // leave it as it is.
        header->setText(true, "ART_PROMO_HEADER");
    }
    void TearDown() override
    {
        widget.reset();
        PromoPlacementTest::TearDown();
    }
    // The title travels as a text under the header role. It may be empty, which the turn-taking
    // test uses.
    ServedPromo artefact(int id, const std::string& link, const std::string& title)
    {
        ServedPromo promo = placementPromo(id, "artefact", ArtefactPromoOperator::kImageRole, link);
        promo.texts.push_back({ArtefactPromoOperator::kHeaderRole, title});
        return promo;
    }

    std::unique_ptr<ArtefactPromoWidget> widget;
    Label* header = nullptr;
};

TEST_F(ArtefactPromoTest, APromoIsThereOnceItsPictureIsDownloaded)
{
    manager().setAnswer(testsupport::promoAnswer({artefact(1, kLinkA, "Glide")}), false);
    ArtefactPromoOperator* promos = ArtefactPromoOperator::instance();
    ASSERT_NE(promos, nullptr);
    EXPECT_EQ(promos, ArtefactPromoOperator::instance());
    EXPECT_FALSE(promos->hasPromo());
    widget->onShow();
    EXPECT_EQ(widget->getCurrent(), nullptr);
    EXPECT_FALSE(widget->hasLock());
    // The widget is on show but has no promo, so the click must open nothing.
    widget->onClick();
    EXPECT_TRUE(device->openedUrls.empty());
    widget->onHide();
    EXPECT_EQ(manager().getLockCount(), 0);

    // The file alone makes the promo available; the answer is not set again.
    download(1);
    EXPECT_TRUE(promos->hasPromo());
    EXPECT_EQ(promos->getEntries().front()->promo->getId(), 1) << "asking leaves the order";
}

TEST_F(ArtefactPromoTest, ShowsTakeThePromosInTurnWithOneLock)
{
    manager().setAnswer(testsupport::promoAnswer({artefact(1, kLinkA, "Glide"), artefact(2, kLinkB, "")}), false);
    download(1);
    download(2);
    // The menu shows the widget when it fills the cell, and the screen's show follows.
    widget->onShow();
    ASSERT_NE(widget->getCurrent(), nullptr);
    // The link is copied, because the next show moves the widget on to the other promo.
    const std::string first = widget->getCurrent()->link;
    // The header is plain text; an empty one leaves the layout's.
    EXPECT_EQ(header->getText(), first == kLinkA ? "Glide" : "ART_PROMO_HEADER");
    widget->onShow();
    widget->onActivate();
    ASSERT_NE(widget->getCurrent(), nullptr);
    const std::string second = widget->getCurrent()->link;
    EXPECT_NE(first, second);
    EXPECT_EQ(manager().getLockCount(), 1);
    // Two shows and one activation send the shown statistic once.
    EXPECT_EQ(count(ArtefactPromoWidget::kShownStat), 1);
    // True in either order. If promo 1 came first, the empty title of promo 2 left "Glide"
    // standing; if promo 2 came first, promo 1 has just set it.
    EXPECT_EQ(header->getText(), "Glide");

    widget->onClick();
    ASSERT_EQ(device->openedUrls.size(), 1u);
    EXPECT_EQ(device->openedUrls.front(), second);
    EXPECT_EQ(count(ArtefactPromoWidget::kClickStat), 1);
    widget->onHide();
    EXPECT_EQ(manager().getLockCount(), 0);
    widget->onClick();
    EXPECT_EQ(device->openedUrls.size(), 1u) << "nothing on show after the hide";
}

} // namespace
