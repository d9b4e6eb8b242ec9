// The one queue of social requests and the posts it builds: recording handlers registered
// for the networks a case names, our texts through a real Localization on a fake device.
#include "online/SocialShareHelper.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "core/text/StringUtils.h"
#include "core/time/Random.h"
#include "game/LogicReactionInfo.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "online/CloudServices.h"
#include "online/UrlTable.h"
#include "support/FakeDevice.h"
#include "support/RecordingSocialHandlers.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Gives each test a new fake device and text table, while social refers to the one shared helper.
// Tests register handlers through a local RecordingSocialHandlers and read from its started list
// what the helper sent out, in order.
class SocialShareHelperTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->bundle = {{"BannerHost", "http://banners.test"},
                          {"SocialAppPage", "http://apps.test/game"},
                          {"OpenGraphHost", "graph.test"}};
        device->shortGameId = "vo";
        device->platform = "LINUX";
        // Has to come after the device is installed, because useTexts writes its table into the
        // device's files.
        useTexts({});
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the global pointer is
        // cleared here, before the Localization it points to goes.
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    // Replaces the whole text table: writes it as the EN file and loads a new Localization from
    // that. Keys and texts go into the XML unescaped, so they must not hold characters such as &
    // or <.
    void useTexts(const std::map<std::string, std::string>& texts)
    {
        std::string table = "<Localization>";
        for (const auto& [key, text] : texts)
            table += "<String name=\"" + key + "\">" + text + "</String>";
        device->setFile("loc/EN/interface.xml", table + "</Localization>");
        // The assignment on the next line destroys the Localization of the call before, so the
        // global pointer must let go of it first. The new one is registered once its language is
        // set.
        Localization::setInstance(nullptr);
        localization = std::make_unique<Localization>("loc", "EN");
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
    }
    // Builds a reaction of two sources, which may be the same name twice, and any number of
    // results. A reaction with one source has to be put together by hand.
    static LogicReactionInfo reaction(const std::string& a, const std::string& b, std::vector<std::string> results)
    {
        ReactionResult made;
        for (const std::string& name : results)
            made.add(name);
        return LogicReactionInfo(ReactionSource(a, b), made, {});
    }
    // Appends the error code of each call, so the length tells how often the callback ran and the
    // values how the requests ended. The callback keeps a reference, so the vector must outlive
    // the request.
    SocialCallback counting(std::vector<int>& errors)
    {
        return [&errors](const ShareInfo&, int error, const std::string&) { errors.push_back(error); };
    }

    testsupport::FakeDevice* device = nullptr;
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
    SocialShareHelper& social = SocialShareHelper::instance();
};

// Requests of all networks share one queue: the second waits until the first finished.
TEST_F(SocialShareHelperTest, TheSecondShareWaitsForTheFirst)
{
    testsupport::RecordingSocialHandlers handlers;
    // Held starts stay open until releaseOne is called; without this the first share would be
    // finished before the second is even made.
    handlers.holdStarts = true;
    std::vector<int> first;
    std::vector<int> second;
    social.perform(ShareInfo("twitter", "one"), counting(first));
    social.perform(ShareInfo("facebook", "two"), counting(second));
    ASSERT_EQ(handlers.started.size(), 1u);
    EXPECT_EQ(handlers.started[0].text, "one");
    // The count covers waiting requests alone; the one that has started is not in it.
    EXPECT_EQ(social.waitingCount(), 1u);
    EXPECT_TRUE(first.empty());

    // The argument is the error code the request ends with, not an index. This one call runs the
    // first callback with 0 and also starts the waiting request, as the checks below need no
    // further step.
    ASSERT_TRUE(handlers.releaseOne(0));
    EXPECT_EQ(first, std::vector<int>{0});
    ASSERT_EQ(handlers.started.size(), 2u) << "the second starts once the first finished";
    EXPECT_EQ(handlers.started[1].network, "facebook");
    EXPECT_EQ(social.waitingCount(), 0u);
    // Error 1 reaches the callback of the second request, and a failed request frees the queue
    // just as a successful one does.
    ASSERT_TRUE(handlers.releaseOne(1, "some error"));
    EXPECT_EQ(second, std::vector<int>{1});
    EXPECT_EQ(social.activeHandler(), nullptr);
}

// A handler that finishes inside its start leaves the queue free within the call, and the
// next request starts at once.
TEST_F(SocialShareHelperTest, AHandlerFinishingInsideItsStartFreesTheQueue)
{
    testsupport::RecordingSocialHandlers handlers;
    std::vector<int> answers;
    for (int i = 0; i < 3; ++i) {
        // If a finish inside the start were missed, the first handler would stay active, the
        // second pass would merely queue its request and the started count would stop at 1.
        social.perform(ShareInfo("facebook", "post " + std::to_string(i)), counting(answers));
        EXPECT_EQ(social.activeHandler(), nullptr);
        EXPECT_EQ(handlers.started.size(), static_cast<std::size_t>(i + 1));
    }
    EXPECT_EQ(answers, (std::vector<int>{0, 0, 0}));
}

// A network without a handler takes requests and does nothing: no start, no callback, not
// connected, no user id, no log-out.
TEST_F(SocialShareHelperTest, UnregisteredNetworksDoNothing)
{
    testsupport::RecordingSocialHandlers handlers({"facebook", "twitter"});
    // googleplus is listed as connected and has a user id although it is not registered, so the
    // "not connected" and the empty id below come from the missing handler and not from missing
    // data.
    handlers.connected = {"facebook", "twitter", "googleplus"};
    handlers.userIds = {{"facebook", "1001"}, {"googleplus", "7"}};
    bool called = false;
    const SocialCallback mark = [&called](const ShareInfo&, int, const std::string&) { called = true; };
    social.perform(ShareInfo("googleplus", "hello"), mark);
    social.connect("googleplus", mark);
    social.callHandler("googleplus", mark);
    EXPECT_FALSE(called);
    EXPECT_TRUE(handlers.started.empty());
    EXPECT_TRUE(handlers.logouts.empty());
    EXPECT_FALSE(social.hasHandler("googleplus"));
    EXPECT_FALSE(social.isConnected("googleplus"));
    EXPECT_EQ(social.getUserId("googleplus"), "");
    EXPECT_TRUE(social.isConnected("facebook"));
    EXPECT_EQ(social.getUserId("facebook"), "1001");
    // The same callback on a registered network does set the flag, which shows that the earlier
    // check of it could have failed.
    social.callHandler("twitter", mark);
    EXPECT_EQ(handlers.logouts, std::vector<std::string>{"twitter"});
    EXPECT_TRUE(called);
}

TEST_F(SocialShareHelperTest, ConnectIsAQueuedRequestOfItsOwnAction)
{
    testsupport::RecordingSocialHandlers handlers;
    // An empty callback is accepted; the request still starts.
    social.connect("facebook", {});
    ASSERT_EQ(handlers.started.size(), 1u);
    EXPECT_EQ(handlers.started[0].action, "connect");
    EXPECT_EQ(handlers.started[0].network, "facebook");
}

// The cloud's login hears success only from a real one: a refused login answers 0 "disconnected".
TEST_F(SocialShareHelperTest, TheCloudsLoginSucceedsOnlyWhenConnected)
{
    struct Case {
        int error;
        std::string message;
        bool success;
    };
    // Error 0 alone is not enough: with the message "disconnected" it must be heard as false, with
    // no message as true.
    for (const Case& c : {Case{0, "", true}, Case{0, "disconnected", false}, Case{1, "some error", false}}) {
        testsupport::RecordingSocialHandlers handlers;
        handlers.holdStarts = true;
        // Empty until the callback runs, so a callback that never came is told apart from one that
        // answered false.
        std::optional<bool> heard;
        CloudServices::instance().connectFacebook([&heard](bool success) { heard = success; });
        ASSERT_TRUE(handlers.releaseOne(c.error, c.message)) << c.message;
        EXPECT_EQ(heard, std::optional<bool>(c.success)) << c.error << " " << c.message;
    }
}

// The open graph actions: the JSON of the action and its object's URL, on Facebook.
TEST_F(SocialShareHelperTest, OpenGraphActionsNameTheirObjects)
{
    testsupport::RecordingSocialHandlers handlers;
    social.postDiscoveredElement("Hot Water");
    social.postCreatedArtifact("Old Lamp");
    social.postCompleted("episode", "garden_1");
    social.postAchievement("first_steps");
    social.postScore(42);
    // OpenGraphHost is a bare host name in the bundle; the scheme and the path are added around
    // it.
    const std::string object = "http://graph.test/release/assets/open_graph.php?";
    // Compact as the JSON writer has it: no line breaks.
    const auto json = [&](const std::string& action, const std::string& member, const std::string& query) {
        return "{ \"action\" : \"" + action + "\", \"params\" : { \"" + member + "\" : \"" + object + query + "\" } }";
    };
    // The blank of an element's name becomes an underscore, Hot Water to Hot_Water, but an
    // artifact keeps its blank in the id. An artifact goes out under the same action as an element
    // and differs in the member name and the type.
    const std::vector<std::string> expected = {
        json("vimble-yorn:discover_elements", "element", "type=element&id=Hot_Water"),
        json("vimble-yorn:discover_elements", "artifact", "type=artifact&id=Old Lamp"),
        json("vimble-yorn:complete", "episode", "type=episode&id=garden_1"),
        json("achievements", "achievement", "type=game.achievement&id=first_steps"),
    };
    ASSERT_EQ(handlers.started.size(), 5u);
    // Covers the four open graph posts. The score is the fifth request and is checked on its own,
    // as it has an action of its own and no JSON.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(handlers.started[i].network, "facebook");
        EXPECT_EQ(handlers.started[i].action, "opengraph");
        EXPECT_EQ(handlers.started[i].text, expected[i]);
    }
    EXPECT_EQ(handlers.started[4].action, "score");
    // The score travels as decimal text in result.
    EXPECT_EQ(handlers.started[4].result, "42");
}

// Blanks become "_" and letters are lowered in the picture's file name, under the language.
TEST_F(SocialShareHelperTest, ElementPictureUrl)
{
    // The parts are the BannerHost, the short game id and the language EN in lower case, then the
    // file name.
    EXPECT_EQ(social.elementIconUrl("Hot Water"), "http://banners.test/vo/elements/en/hot_water.png");
    EXPECT_EQ(social.elementIconUrl("Fire"), "http://banners.test/vo/elements/en/fire.png");
}

// One share and what must come of it. The loop reads sources[0] and sources[1] and the first and
// last result, so a case needs two sources and at least one result.
struct ShareCase {
    const char* name;
    const char* network;
    std::vector<std::string> sources;
    std::vector<std::string> results;
    std::map<std::string, std::string> texts;
    // The text shared; empty: nothing shared.
    std::string expected;
    // Works as a flag: any text means that the share-post URL is expected, an empty one that the
    // link must be empty. The URL itself is built once, in post.
    const char* link;
};

// Sharing one reaction: the items are the sources' texts in name order and the results'
// texts joined; Twitter fills its template's conversions, Facebook its {1} to {3} and then
// the user name.
TEST_F(SocialShareHelperTest, SharingOneReaction)
{
    const std::map<std::string, std::string> templates = {
        {"SOCIAL_TEMPLATE_0", "{1} + {2} = {3}, says %s"},
        {"SOCIAL_TEMPLATE_1", "{1} + {2} = {3}, says %s"},
        {"SOCIAL_TEMPLATE_2", "{1} + {2} = {3}, says %s"},
        {"SOCIAL_TEMPLATE_3", "{1} + {2} = {3}, says %s"},
        {"SOCIAL_TEMPLATE_4", "Many: {3} from {1}|{2} by %s"},
        {"SOCIAL_TWITTER_TEMPLATE", "%s and %s make %s"},
        {"SOCIAL_USERNAME_DUMMY", "Player"},
        {"Fire", "Fi|re"},
        {"Water", "Water"},
        {"Steam", "Steam"},
        {"Mud", "Mud"},
    };
    // insert leaves keys that are already there alone, so the texts handed in win over the common
    // ones. With "Fire" given as "100%s {2}", the common "Fi|re" is not taken.
    const auto with = [&](std::map<std::string, std::string> more) {
        more.insert(templates.begin(), templates.end());
        return more;
    };
    // The game type is asked of the device instead of written out, so the expected link holds
    // whatever the device answers.
    const std::string post = "http://apps.test/game?post_type=vo_linux_" + toLower(device->getGameTypeName());
    // Traced for two results: Steam and Mud are put in name order, so {3} becomes "Mud, Steam".
    // The bars in template 4 and in "Fi|re" vanish, which joins the sources to "FireWater", and %s
    // takes "Player". In the case of names that look like formats, the "%s" and "{2}" inside a
    // name must stay as they are, or the name would swallow what belongs to the template.
    const ShareCase cases[] = {
        {"twitter", "twitter", {"Water", "Fire"}, {"Steam"}, templates, "Fire and Water make Steam", "post"},
        {"facebook, one result",
         "facebook",
         {"Fire", "Water"},
         {"Steam"},
         templates,
         "Fire + Water = Steam, says Player",
         "post"},
        {"facebook, two results: template 4",
         "facebook",
         {"Fire", "Water"},
         {"Steam", "Mud"},
         templates,
         "Many: Mud, Steam from FireWater by Player",
         "post"},
        {"ms_share: no link",
         "ms_share",
         {"Fire", "Water"},
         {"Steam"},
         templates,
         "Fire + Water = Steam, says Player",
         ""},
        {"{1} twice",
         "facebook",
         {"Fire", "Water"},
         {"Steam"},
         with({{"SOCIAL_TEMPLATE_0", "{1}, {1} and {2}"},
               {"SOCIAL_TEMPLATE_1", "{1}, {1} and {2}"},
               {"SOCIAL_TEMPLATE_2", "{1}, {1} and {2}"},
               {"SOCIAL_TEMPLATE_3", "{1}, {1} and {2}"}}),
         "Fire, Fire and Water",
         "post"},
        {"one element with itself",
         "twitter",
         {"Fire", "Fire"},
         {"Steam"},
         templates,
         "Fire and Fire make Steam",
         "post"},
        {"names are never formats",
         "facebook",
         {"Fire", "Water"},
         {"Steam"},
         with({{"Fire", "100%s {2}"}}),
         "100%s {2} + Water = Steam, says Player",
         "post"},
        {"googleplus as twitter",
         "googleplus",
         {"Fire", "Water"},
         {"Steam"},
         templates,
         "Fire and Water make Steam",
         "post"},
        {"other networks: nothing", "myspace", {"Fire", "Water"}, {"Steam"}, templates, "", ""},
    };
    for (const ShareCase& c : cases) {
        SCOPED_TRACE(c.name);
        useTexts(c.texts);
        testsupport::RecordingSocialHandlers handlers;
        // Makes the template pick repeatable. Templates 0 to 3 have the same text within a case,
        // so the expected text does not depend on which one is picked.
        Random::seed(7);
        social.share(c.network, reaction(c.sources[0], c.sources[1], c.results));
        if (c.expected.empty()) {
            EXPECT_TRUE(handlers.started.empty());
            continue;
        }
        ASSERT_EQ(handlers.started.size(), 1u);
        const ShareInfo& shared = handlers.started[0];
        EXPECT_EQ(shared.network, c.network);
        EXPECT_EQ(shared.action, "share");
        EXPECT_EQ(shared.text, c.expected);
        // The picture shows the result that comes first in name order: for Steam and Mud it is
        // Mud. With a single result, front and back are the same entry. Comparing the two ends is
        // enough because no case has more than two results.
        EXPECT_EQ(shared.picture,
                  social.elementIconUrl(c.results.front() < c.results.back() ? c.results.front() : c.results.back()));
        EXPECT_EQ(shared.link, *c.link != '\0' ? post : "");
    }
}

// With one result Facebook picks one of the four single templates by the random source's two
// low bits; each comes up.
TEST_F(SocialShareHelperTest, OneResultPicksEachSingleTemplate)
{
    // The texts have no placeholders and differ from each other, so a shared text tells which
    // template was picked. "four" must not turn up, as it belongs to reactions with several
    // results.
    useTexts({{"SOCIAL_TEMPLATE_0", "zero"},
              {"SOCIAL_TEMPLATE_1", "one"},
              {"SOCIAL_TEMPLATE_2", "two"},
              {"SOCIAL_TEMPLATE_3", "three"},
              {"SOCIAL_TEMPLATE_4", "four"}});
    testsupport::RecordingSocialHandlers handlers;
    // With a fixed seed the 64 picks are the same in each run, so the test cannot fail by chance
    // now and then.
    Random::seed(1);
    for (int i = 0; i < 64; ++i)
        social.share("facebook", reaction("Fire", "Water", {"Steam"}));
    std::set<std::string> seen;
    for (const ShareInfo& shared : handlers.started)
        seen.insert(shared.text);
    EXPECT_EQ(seen, (std::set<std::string>{"zero", "one", "two", "three"}));
}

// The shared text is cut to 511 bytes, never inside a UTF-8 character.
TEST_F(SocialShareHelperTest, LongTextsAreCutTo511Bytes)
{
    // 509 letters and two characters of two bytes each make 513 bytes. The first of these
    // characters ends exactly at byte 511, so it is kept whole and the second is dropped.
    const std::string longName = std::string(509, 'a') + "\xC3\xA4\xC3\xA4";
    for (const char* network : {"twitter", "facebook"}) {
        SCOPED_TRACE(network);
        // Fire comes first by name and both templates start with the first source, so the cut
        // falls within its long text and the expected result is a plain prefix of it.
        useTexts({{"SOCIAL_TWITTER_TEMPLATE", "%s%s%s"},
                  {"SOCIAL_TEMPLATE_4", "{1}{2}{3}%s"},
                  {"SOCIAL_USERNAME_DUMMY", "P"},
                  {"Fire", longName}});
        testsupport::RecordingSocialHandlers handlers;
        // Two results make Facebook use template 4, the one single-purpose Facebook template with
        // a text here. Twitter uses its own template whatever the number of results.
        social.share(network, reaction("Fire", "Water", {"Steam", "Mud"}));
        ASSERT_EQ(handlers.started.size(), 1u);
        EXPECT_EQ(handlers.started[0].text, longName.substr(0, 511));
    }
}

// A reaction of one source cannot be shared: Twitter logs it, Facebook shares nothing.
TEST_F(SocialShareHelperTest, AReactionWithOneSourceIsNotShared)
{
    testsupport::RecordingSocialHandlers handlers;
    // Put together by hand because the fixture's reaction() takes two sources.
    ReactionSource one;
    one.add("Fire");
    ReactionResult steam;
    steam.add("Steam");
    const LogicReactionInfo single(one, steam, {});
    testing::internal::CaptureStdout();
    social.share("twitter", single);
    social.share("facebook", single);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(handlers.started.empty());
    EXPECT_NE(said.find("reaction parsed wrong"), std::string::npos) << said;
}

// Our texts in each language: every template, filled in, holds both sources, the results and
// the player's name, and nothing of a placeholder is left.
TEST_F(SocialShareHelperTest, OurTemplatesCarryEveryItem)
{
    // The texts go into a folder of their own on the fake device, apart from the "loc" table that
    // SetUp wrote.
    device->addFilesFrom(testsupport::resourcesDir() / "localization", "ourloc");
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        Localization::setInstance(nullptr);
        localization = std::make_unique<Localization>("ourloc", language);
        localization->setLanguage(language, charset);
        Localization::setInstance(localization.get());
        const std::string user = Localization::translate("SOCIAL_USERNAME_DUMMY");
        // Getting the key back would mean that the language has no such text, and the search for
        // the player's name below would then look for the key.
        ASSERT_NE(user, "SOCIAL_USERNAME_DUMMY");
        testsupport::RecordingSocialHandlers handlers;
        Random::seed(3);
        // 32 shares with one result are meant to bring up all four single templates; the two calls
        // after the loop add the template for several results and the Twitter one.
        for (int i = 0; i < 32; ++i)
            social.share("facebook", reaction("Fire", "Water", {"Steam"}));
        social.share("facebook", reaction("Fire", "Water", {"Steam", "Mud"}));
        social.share("twitter", reaction("Fire", "Water", {"Steam"}));
        std::set<std::string> texts;
        for (const ShareInfo& shared : handlers.started) {
            texts.insert(shared.text);
            // Only names found in each shared reaction are looked for; Mud is in one of them
            // alone.
            for (const char* item : {"Fire", "Water", "Steam"})
                EXPECT_NE(shared.text.find(Localization::translate(item)), std::string::npos) << shared.text;
            // Braces would be left from {1} to {3}, a percent sign from %s and a bar from the mark
            // that is dropped from texts. None of our templates or names may therefore use these
            // characters for themselves.
            EXPECT_EQ(shared.text.find_first_of("{}%|"), std::string::npos) << shared.text;
            // The Twitter text is left out, as its template is filled with sources and results
            // alone.
            if (shared.network == "facebook")
                EXPECT_NE(shared.text.find(user), std::string::npos) << shared.text;
        }
        // 4 + 1 + 1 = 6. The set merges equal texts, so two templates with the same wording in a
        // language would fail here as well.
        EXPECT_EQ(texts.size(), 6u) << "four single templates, the many one and the short one";
    }
}

// The share-post URL: the social app page, the short game id, the platform and the game
// type, both lowered, nothing escaped.
TEST_F(SocialShareHelperTest, SharePostUrl)
{
    const struct {
        const char* shortId;
        const char* platform;
        // Holds the URL up to the game type, which the loop adds from the device. An empty short
        // id still leaves its underscore in place.
        std::string expected;
    } cases[] = {
        {"vo", "LINUX", "http://apps.test/game?post_type=vo_linux_"},
        {"", "LINUX", "http://apps.test/game?post_type=_linux_"},
        {"vo", "LINUX_DEV", "http://apps.test/game?post_type=vo_linux_dev_"},
        {"vo", "UNIVERSAL", "http://apps.test/game?post_type=vo_universal_"},
    };
    for (const auto& c : cases) {
        device->shortGameId = c.shortId;
        device->platform = c.platform;
        EXPECT_EQ(buildSharePostUrl(), c.expected + toLower(device->getGameTypeName()));
    }
    device->bundle.clear();
    // A missing bundle entry gives an empty string.
    EXPECT_EQ(UrlTable::socialAppPage(), "");
}

} // namespace
