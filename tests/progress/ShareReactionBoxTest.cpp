// The share box of one reaction over recording social handlers: which toggles start on, what a
// tap does to a toggle, and which networks the left button shares to.
#include "ProgressFixture.h"

#include "core/app/FactoryRegistry.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "progress/log/MessageBoxShareReaction.h"
#include "progress/log/ReactionLogItem.h"
#include "render/widgets/ZButton.h"
#include "support/RecordingSocialHandlers.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using progresstest::ProgressTest;

// The tests look the children up by name: a toggle's state shows through its ON and OFF images,
// and the marker at (250, 60) gives the point for the row's centre. The row itself has a size but
// no position, so where it ends up is decided by the box and not by this layout.
constexpr const char* kShareReactionBox = R"(<Dialog name="box" width="500" height="300">
  <Widget name="reaction_line_center" x="250" y="60"/>
  <ReactionLogItem name="reaction_line" width="400" height="50">
    <Widget name="1" x="0" width="40" height="40"/>
    <Widget name="2" x="50" width="40" height="40"/>
    <Widget name="3" x="100" width="40" height="40"/>
  </ReactionLogItem>
  <Button name="facebook_button" width="100" height="40"><Image name="ON"/><Image name="OFF"/></Button>
  <Button name="twitter_button" width="100" height="40"><Image name="ON"/><Image name="OFF"/></Button>
  <Button name="googleplus_button" width="100" height="40"><Image name="ON"/></Button>
  <Button name="left" width="100" height="40"/>
  <Button name="right" width="100" height="40"/>
</Dialog>)";

// Serves the layout above under the box's own template path, so a test can build the box without
// arguments and still know each child's name and size.
class ShareReactionBox : public ProgressTest {
protected:
    void SetUp() override
    {
        // The base comes first because the next line already uses its device and application.
        ProgressTest::SetUp();
        device->setFile(application->aspectPath(MessageBoxShareReaction::kTemplate), kShareReactionBox);
        // The layout contains a ReactionLogItem tag, so the type has to be known to the factory
        // before a box is built from it.
        FactoryRegistry::instance().registerType<ReactionLogItem>("ReactionLogItem");
        ReactionResult made;
        made.add("Steam");
        fireWater = LogicReactionInfo(ReactionSource("Fire", "Water"), made, {});
    }
    // Shown once, given the reaction and the network, and shown again as the callers do.
    std::unique_ptr<MessageBoxShareReaction> showBox(const std::string& network)
    {
        auto box = std::make_unique<MessageBoxShareReaction>();
        // The reaction and the network go in before onShow, because the tests read the row and the
        // toggles' start states straight after it.
        box->setReactionItem(fireWater);
        box->setNetwork(network);
        box->onShow();
        return box;
    }
    // Keeps the order in which the shares were started, so comparing with a list also catches a
    // swapped or doubled network: twitter before facebook does not equal {"facebook", "twitter"}.
    static std::vector<std::string> sharedNetworks(const testsupport::RecordingSocialHandlers& social)
    {
        std::vector<std::string> networks;
        for (const ShareInfo& info : social.started)
            networks.push_back(info.network);
        return networks;
    }
    // Answers the box in two steps, the click on the named button and then the notice that the
    // dialog closed. The recorded shares are read after both, so a test does not depend on which
    // of the two starts them.
    static void close(MessageBoxShareReaction& box, const char* button)
    {
        box.onButtonClicked(box.getButton(button));
        box.dialogClosed(&box, 0);
    }

    LogicReactionInfo fireWater;
};

// One start situation with its expected outcome. The field twitterOn holds the toggle as it would
// be on a device with Twitter; the check combines it with twitterSupport.
struct ShareToggleCase {
    const char* name;
    std::string network;
    std::set<std::string> connected;
    bool twitterSupport;
    bool facebookOn;
    bool twitterOn;
    std::vector<std::string> shared;
};

TEST_F(ShareReactionBox, TogglesStartFromThePreselectedNetworkAndTheConnectionsAndLeftShares)
{
    // With no preselected network the toggles start on. With one, a toggle starts on if its
    // network is the preselected or a connected one: "twitter" with facebook connected gives both,
    // and without the connection twitter alone.
    const std::vector<ShareToggleCase> cases = {
        {"nothing preselected: every toggle on", "", {}, true, true, true, {"facebook", "twitter"}},
        {"twitter preselected, facebook signed out", "twitter", {}, true, false, true, {"twitter"}},
        {"twitter preselected, facebook connected", "twitter", {"facebook"}, true, true, true, {"facebook", "twitter"}},
        {"facebook preselected", "facebook", {}, true, true, false, {"facebook"}},
        {"no Twitter on the device", "", {}, false, true, true, {"facebook"}},
    };
    for (const ShareToggleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New handlers for each case, so the shares recorded for one row do not show up in the
        // next.
        testsupport::RecordingSocialHandlers social;
        social.connected = c.connected;
        // The connections and the device support must be in place before the box is shown, since
        // the start states depend on them.
        device->twitterSupport = c.twitterSupport;
        std::unique_ptr<MessageBoxShareReaction> box = showBox(c.network);
        EXPECT_EQ(box->isToggleOn("facebook"), c.facebookOn);
        EXPECT_EQ(box->findChild("twitter_button", true)->isVisible(), c.twitterSupport);
        // In the last row twitterOn is true but the device has no Twitter, so the toggle must
        // report off as well as being hidden.
        EXPECT_EQ(box->isToggleOn("twitter"), c.twitterOn && c.twitterSupport);
        EXPECT_FALSE(box->findChild("googleplus_button", true)->isVisible()) << "no Google+ on the device";
        ASSERT_NE(box->getReactionLine(), nullptr);
        EXPECT_EQ(box->getReactionLine()->getReaction().toString(), "Fire,Water = Steam");
        EXPECT_FALSE(box->getReactionLine()->isEnabled()) << "the row is no button here";
        close(*box, "left");
        // The left button shares to the networks whose toggles are on, facebook before twitter.
        // The toggles were not touched, so this list follows from the start states checked above.
        EXPECT_EQ(sharedNetworks(social), c.shared);
    }
}

TEST_F(ShareReactionBox, ATapFlipsAToggleAndASecondRestoresIt)
{
    // Declared before the box so that it is destroyed after it.
    testsupport::RecordingSocialHandlers social;
    // Twitter is preselected and nothing is connected, which is what makes facebook start off and
    // gives the first tap something to turn on.
    std::unique_ptr<MessageBoxShareReaction> box = showBox("twitter");
    auto* facebook = dynamic_cast<ZButton*>(box->findChild("facebook_button", true));
    ASSERT_NE(facebook, nullptr);
    EXPECT_FALSE(box->isToggleOn("facebook"));
    box->onButtonClicked(facebook);
    EXPECT_TRUE(box->isToggleOn("facebook"));
    // The OFF image is the visible side of the state, so it has to change together with
    // isToggleOn.
    EXPECT_FALSE(facebook->findChild("OFF", false)->isVisible());
    EXPECT_FALSE(box->isClosing()) << "a toggle does not answer the box";
    box->onButtonClicked(facebook);
    EXPECT_FALSE(box->isToggleOn("facebook"));
    EXPECT_TRUE(facebook->findChild("OFF", false)->isVisible());
}

TEST_F(ShareReactionBox, AnyOtherAnswerSharesNothing)
{
    testsupport::RecordingSocialHandlers social;
    // With an empty network the toggles start on, so the empty list below is due to the button and
    // not to toggles that were off.
    std::unique_ptr<MessageBoxShareReaction> box = showBox("");
    close(*box, "right");
    EXPECT_TRUE(social.started.empty());
}

TEST_F(ShareReactionBox, TheRowIsCentredOnItsMarker)
{
    testsupport::RecordingSocialHandlers social;
    std::unique_ptr<MessageBoxShareReaction> box = showBox("");
    const ofRectangle& line = box->getReactionLine()->getRect();
    // With the layout's size of 400 by 50 the row has to start at (50, 35): 50 + 200 = 250 and 35
    // + 25 = 60.
    EXPECT_FLOAT_EQ(line.x + line.width * 0.5f, 250.0f);
    EXPECT_FLOAT_EQ(line.y + line.height * 0.5f, 60.0f);
}

} // namespace
