// The rate prompt on the application's real dialog queue: the stars, the answers, the
// complaint box with its support page, the store's own prompt, and when each box is freed.
#include "CommandsFixture.h"

#include "core/app/CommandHandler.h"
#include "online/MessageBoxRateNew.h"

#include <memory>
#include <string>
#include <vector>

using namespace commandstest;

namespace {

constexpr char kRateBoxTemplate[] = "message_box/message_box_rate_new.xml";
// Only the beginning of the address. The pages are counted by this prefix, so whatever the box
// appends after the question mark does not matter.
constexpr char kRateSupportPage[] = "https://support.example.org/ticket/create.php?";

// Stands in for the box's own "blink" animation.
class BlinkRecorder : public CommandHandler {
public:
    // Notes the command with its first parameter. "play" with one empty parameter is kept as
    // "play()", and with no parameter at all as "play(none)", so the two can be told apart.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        commands.push_back(command + "(" + (params.empty() ? std::string("none") : params[0]) + ")");
        return true;
    }
    std::vector<std::string> commands;
};

class RateBox : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // Builds five star buttons next to each other, at x = 8, 16, 24, 32 and 40, each with a
        // full and an empty picture for the box to switch between.
        std::string stars;
        for (int i = 1; i <= 5; ++i)
            stars +=
                "<Button name=\"star" + std::to_string(i) + "\" x=\"" + std::to_string(i * 8) +
                R"(" width="8" height="8"><Image name="star_full" width="8" height="8"/><Image name="star_empty" width="8" height="8"/></Button>)";
        aspectFile(kRateBoxTemplate,
                   R"(<Dialog x="0" y="0" width="64" height="64"><Widget name="stars" width="64" height="8">)" + stars +
                       R"(</Widget>
              <Widget name="gray" y="10" width="8" height="8"/><Widget name="red" y="10" width="8" height="8"/>
              <Button name="rate" y="20" width="8" height="8"/><Button name="like" x="8" y="20" width="8" height="8"/>
              <Button name="dislike" x="16" y="20" width="8" height="8"/><Button name="complain" x="24" y="20" width="8" height="8"/>
              <Button name="close" x="32" y="20" width="8" height="8"/></Dialog>)");
        aspectFile(MessageBoxRateNew::kComplaintTemplate, R"(<Dialog x="0" y="0" width="64" height="64">
              <Button name="middle" width="8" height="8"/><Button name="complain" x="8" width="8" height="8"/>
              <Button name="close" x="16" width="8" height="8"/></Dialog>)");
        // The suggestion starts switched on, so a test can tell an answer that turns it off from
        // one that leaves it alone.
        config().setUInt(MessageBoxRateNew::kShouldSuggest, 1);
        CommandHandlerRegistry::instance().registerHandler("blink", &blink);
    }
    void TearDown() override
    {
        // The registry was given the address of a member of this fixture, so it has to let go of
        // it before the fixture is destroyed.
        CommandHandlerRegistry::instance().unregisterHandler("blink", &blink);
        CommandsTest::TearDown();
    }

    // Ownership goes to the application, and the returned pointer is valid only while the box
    // lives. Tests that go on after the box may have been freed watch its livenessToken() instead.
    MessageBoxRateNew* offer()
    {
        auto box = std::make_unique<MessageBoxRateNew>(kRateBoxTemplate);
        MessageBoxRateNew* raw = box.get();
        frame.messageBoxes().setupOwnedMessageBox(std::move(box), nullptr, 0, "", "", "");
        frames();
        return raw;
    }
    // Clicks the named button of the box that is up, as a release inside it does.
    void click(const std::string& name)
    {
        // A failed ASSERT leaves only this helper, not the calling test. The frames at the end let
        // the queue close the box and bring up the next, so shownBox() is up to date after each
        // click.
        ZMessageBox* box = shownBox();
        ASSERT_NE(box, nullptr) << "no box for " << name;
        auto* button = dynamic_cast<ZButton*>(box->findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        frames();
    }
    int supportPages() const
    {
        int pages = 0;
        for (const std::string& url : device->openedUrls)
            pages += url.starts_with(kRateSupportPage) ? 1 : 0;
        return pages;
    }
    // A widget that is not found counts as not visible.
    bool visible(Widget* box, const std::string& path)
    {
        Widget* widget = box->findChild(path, true);
        return widget != nullptr && widget->isVisible();
    }

    BlinkRecorder blink;
};

struct RateAnswerCase {
    const char* name;
    // A later click may land on another box: in {"star3", "rate", "complain"} the first two go to
    // the rate box and the third to the complaint box it opened.
    std::vector<std::string> clicks; // on whichever box is up
    const char* shownAfter;          // "rate", "complaint" or "none"
    int blinks;
    int reviewPages;
    int supportPages;
    bool offerStaysOn;
};

class RateBoxAnswers : public RateBox, public ::testing::WithParamInterface<RateAnswerCase> { };

// For FiveStarsRateReview, "star5" and "rate" must end with no box up, no blink, one review page,
// no support page and the suggestion switched off.
TEST_P(RateBoxAnswers, EachAnswerLeadsWhereItShould)
{
    const RateAnswerCase& c = GetParam();
    MessageBoxRateNew* rate = offer();
    ASSERT_EQ(shownBox(), rate);
    for (const std::string& name : c.clicks)
        click(name);
    // The null case comes first because the later ones call on the box. The result "other" matches
    // no row, so an unexpected box shows itself in the failure message.
    const std::string shown = shownBox() == nullptr                                               ? "none"
                              : shownBox() == rate                                                ? "rate"
                              : shownBox()->getXmlFile() == MessageBoxRateNew::kComplaintTemplate ? "complaint"
                                                                                                  : "other";
    EXPECT_EQ(shown, c.shownAfter);
    EXPECT_EQ(static_cast<int>(blink.commands.size()), c.blinks);
    for (const std::string& command : blink.commands)
        EXPECT_EQ(command, "play()");
    EXPECT_EQ(device->reviewPagesOpened, c.reviewPages);
    EXPECT_EQ(supportPages(), c.supportPages);
    EXPECT_EQ(config().getBool(MessageBoxRateNew::kShouldSuggest), c.offerStaysOn);
}

// Up to three stars lead to the complaint box and leave the suggestion on; four or five open the
// review page and turn it off. The last star clicked counts, as "star2" then "star4" shows.
// "dislike" leads to the complaint box even with five stars. In the complaint box "close" opens no
// support page, while "middle" and "complain" open one.
INSTANTIATE_TEST_SUITE_P(
    Table, RateBoxAnswers,
    ::testing::Values(
        RateAnswerCase{"NoStarRateBlinks", {"rate"}, "rate", 1, 0, 0, true},
        RateAnswerCase{"NoStarLikeBlinks", {"like", "like"}, "rate", 2, 0, 0, true},
        RateAnswerCase{"ThreeStarsRateComplaint", {"star3", "rate"}, "complaint", 0, 0, 0, true},
        RateAnswerCase{"OneStarLikeComplaint", {"star1", "like"}, "complaint", 0, 0, 0, true},
        RateAnswerCase{"FiveStarsRateReview", {"star5", "rate"}, "none", 0, 1, 0, false},
        RateAnswerCase{"FourStarsLikeReview", {"star2", "star4", "like"}, "none", 0, 1, 0, false},
        RateAnswerCase{"DislikeComplaintOfferOff", {"star5", "dislike"}, "complaint", 0, 0, 0, false},
        RateAnswerCase{"CloseOfferOff", {"close"}, "none", 0, 0, 0, false},
        RateAnswerCase{"ComplainInTheRateBox", {"complain"}, "rate", 0, 0, 1, true},
        RateAnswerCase{"ComplaintClosedByItsCloseButton", {"dislike", "close"}, "none", 0, 0, 0, false},
        RateAnswerCase{"ComplaintClosedByAnotherButton", {"star2", "rate", "middle"}, "none", 0, 0, 1, true},
        // Its own button and its closing are one complaint: one page.
        RateAnswerCase{"ComplainInTheComplaintBox", {"star3", "rate", "complain"}, "none", 0, 0, 1, true}),
    [](const ::testing::TestParamInfo<RateAnswerCase>& info) { return std::string(info.param.name); });

TEST_F(RateBox, StarsFillUpToTheRatingAndGrayTurnsRed)
{
    MessageBoxRateNew* rate = offer();
    ASSERT_EQ(shownBox(), rate);
    EXPECT_EQ(rate->getRating(), 0);
    EXPECT_TRUE(visible(rate, "gray"));
    EXPECT_FALSE(visible(rate, "red"));
    // The ratings go down as well as up, so stars filled earlier must be emptied again. For rating
    // 3, stars 1 to 3 are full and 4 and 5 empty; after 1, only the first is full.
    for (int rating : {3, 1, 5}) {
        click("star" + std::to_string(rating));
        EXPECT_EQ(rate->getRating(), rating);
        EXPECT_FALSE(visible(rate, "gray"));
        EXPECT_TRUE(visible(rate, "red"));
        for (int i = 1; i <= 5; ++i) {
            Widget* star = rate->findChild("star" + std::to_string(i), true);
            EXPECT_EQ(visible(star, "star_full"), i <= rating) << rating << " " << i;
            EXPECT_EQ(visible(star, "star_empty"), i > rating) << rating << " " << i;
        }
    }
}

TEST_F(RateBox, ThePlatformsOwnPromptStandsInForTheBox)
{
    // The flag has to be set before the box is queued, as the device's own prompt then replaces
    // it.
    device->storeReview = true;
    auto box = std::make_unique<MessageBoxRateNew>(kRateBoxTemplate);
    // Taken before the box is moved away. A weak token does not keep the box alive, and it expires
    // when the box is freed, so the test can ask about the box without touching it.
    const std::weak_ptr<void> alive = box->livenessToken();
    frame.messageBoxes().setupOwnedMessageBox(std::move(box), nullptr, 0, "", "", "");
    frames();
    EXPECT_EQ(device->storeReviewRequests, 1);
    EXPECT_EQ(shownBox(), nullptr);
    EXPECT_TRUE(frame.getDialogManager().isIdle());
    EXPECT_TRUE(alive.expired());
    // The queue goes on with the next box.
    ZMessageBox* next = frame.messageBoxes().showMessageBox(nullptr, 0, "NEXT", "OK", "");
    frames();
    EXPECT_EQ(shownBox(), next);
}

TEST_F(RateBox, TheRateBoxLivesWhileItsComplaintBoxReportsToIt)
{
    MessageBoxRateNew* rate = offer();
    const std::weak_ptr<void> rateAlive = rate->livenessToken();
    click("star1");
    click("rate");
    ZMessageBox* complaint = shownBox();
    ASSERT_NE(complaint, nullptr);
    ASSERT_NE(complaint, rate);
    const std::weak_ptr<void> complaintAlive = complaint->livenessToken();
    // The rate box's own dialog has gone, but the complaint box still reports to it.
    EXPECT_FALSE(rateAlive.expired());
    // One answer ends both lives: the complaint box reports to the rate box, which opens the
    // support page, and once that is done neither is needed any more.
    click("middle");
    EXPECT_EQ(supportPages(), 1);
    EXPECT_TRUE(rateAlive.expired());
    EXPECT_TRUE(complaintAlive.expired());
}

TEST_F(RateBox, AReplacedComplaintBoxIsFreedOnlyOnceTheQueueLetsItGo)
{
    MessageBoxRateNew* rate = offer();
    // Called directly while the rate box is still up, so both complaint boxes wait behind it. The
    // queue then holds the rate box, the first complaint box and the second, in that order.
    rate->openComplaintBox();
    ZMessageBox* first = rate->getComplaintBox();
    const std::weak_ptr<void> firstAlive = first->livenessToken();
    rate->openComplaintBox();
    ZMessageBox* second = rate->getComplaintBox();
    ASSERT_NE(first, second);
    EXPECT_FALSE(firstAlive.expired()) << "still queued";
    // This goes to the rate box, which is still the one shown, and makes room for the first
    // complaint box.
    click("close");
    // The replaced box still comes up in its turn and answers nobody.
    ASSERT_EQ(shownBox(), first);
    // The same button opens a support page when the current complaint box is answered. Here the
    // count must stay 0, because the rate box no longer listens to the box it replaced.
    click("middle");
    EXPECT_TRUE(firstAlive.expired());
    EXPECT_EQ(supportPages(), 0);
    // Then the replacement, which counts.
    ASSERT_EQ(shownBox(), second);
    click("middle");
    EXPECT_EQ(supportPages(), 1);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(RateBox, ClosingEverythingLeavesNothingBehind)
{
    MessageBoxRateNew* rate = offer();
    const std::weak_ptr<void> rateAlive = rate->livenessToken();
    click("dislike");
    ASSERT_NE(shownBox(), nullptr);
    const std::weak_ptr<void> complaintAlive = shownBox()->livenessToken();
    // Closes the complaint box without an answer from the player. Both boxes must be freed all the
    // same, and no support page may open.
    frame.getDialogManager().closeAll(true);
    frames();
    EXPECT_TRUE(rateAlive.expired());
    EXPECT_TRUE(complaintAlive.expired());
    EXPECT_EQ(supportPages(), 0);
}

} // namespace
