/*
 * Runs a StatisticsManager against a test server through real HTTP and Networking objects.
 * sendEvent puts a form into the queue, update sends the front one, and the answer either removes
 * it or leaves it for another try after a wait. Tests hand in the length of each frame, so these
 * waits pass without sleeping, and then compare the forms still queued with the requests the
 * server recorded. The queue's file is checked by closing or destroying a manager and by making a
 * new one, which loads it.
 */
#include "online/StatisticsManager.h"

#include "../goods/GoodsFixture.h"
#include "HttpTestSupport.h"
#include "core/config/ConfigKeys.h"
#include "core/localization/Localization.h"
#include "core/text/StringUtils.h"
#include "online/Networking.h"
#include "online/ofxHttpUtils.h"
#include "support/GameServer.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testsupport::GameServer;

// Read when a manager is made, so a test that wants a saved queue writes this file first and calls
// make() afterwards.
constexpr char kFile[] = "docs/statistics.xml";

class StatisticsManagerTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        // The server gets the shared key and with it judges each request's signature, which tests
        // read as signatureValid.
        server = std::make_unique<GameServer>(Config::sharedKey());
        config().setString(cfg::kServerStatsUrl, server->url());
        networking = std::make_unique<Networking>(http, config());
        stats = make();
    }
    void TearDown() override
    {
        // HTTP stops first so that no answer can arrive for a manager that is gone. The rest goes
        // in reverse order of making, as each object uses the ones made before it. The manager may
        // still write its queue when it ends, so the device has to be there until then.
        http.shutdown();
        stats.reset();
        networking.reset();
        server.reset();
        GoodsTest::TearDown();
    }
    // Makes a manager as at the start of the game. In "stats = make()" the new one loads the file
    // before the old one is destroyed, and the old one may write its waiting events as it goes; a
    // test that needs an empty start has to drop the old one beforehand.
    std::unique_ptr<StatisticsManager> make()
    {
        StatisticsManager::Sources sources;
        // These fixed answers turn up in each request as elements=4 and episode=main%20game.
        sources.openedElements = [] { return std::size_t{4}; };
        sources.currentGame = [] { return std::string("main game"); };
        sources.goodsJson = [this] { return manager.toJson(); };
        return std::make_unique<StatisticsManager>(*networking, config(), kFile, std::move(sources));
    }
    // One frame of the given length, then the answer of what it sent, if anything.
    void frame(double seconds)
    {
        // Tests pass 0 to send what is due without letting time run on.
        stats->update(ZTime::fromSeconds(seconds));
        // A failed ASSERT leaves this helper alone, and the calling test goes on.
        ASSERT_TRUE(pumpUntil(http, [&] { return !stats->isInFlight(); }));
    }
    // Names in the order the server received them. A form that is sent again appears again, which
    // is how tests see a retry.
    std::vector<std::string> events() const
    {
        std::vector<std::string> names;
        for (const GameServer::Request& request : server->requests("stat"))
            names.push_back(GameServer::queryValue(request.target, "event"));
        return names;
    }
    // Gives an empty string for a missing file as well as for an empty one; tests that must tell
    // them apart look into the device's files.
    std::string fileText() const
    {
        const auto found = device->files().find(kFile);
        return found != device->files().end() ? found->second : std::string();
    }

    std::unique_ptr<GameServer> server;
    ofxHttpUtils http;
    std::unique_ptr<Networking> networking;
    std::unique_ptr<StatisticsManager> stats;
};

TEST_F(StatisticsManagerTest, TheRequestCarriesTheCommonKeysTheNameAndTheValue)
{
    config().setULong("initgame_params_mana", 12);
    config().setULong("initgame_params_mana_buy", 3);
    config().setULong(cfg::kSocialNetSessionNumber, 5);
    stats->sendEvent("STAT_TEST", "a b");
    // Compared as a whole, so the order of the keys counts. Blanks are encoded as %20, in the
    // episode as well as in the value.
    const std::string expected =
        "?cmd=stat&udid=00000000-0000-4000-8000-000000000000&version=1.0&platform=LINUX&store=sandbox&game_type=" +
        Device::instance()->getGameTypeName() + "&game_id=VimbleYorn&timestamp=" + std::to_string(now()) +
        "&timezone=0&mana=12&mana_buy=3&elements=4&episode=main%20game&session=5&event=STAT_TEST&amount=a%20b";
    ASSERT_EQ(stats->size(), 1u);
    EXPECT_EQ(stats->forms()[0].action, expected);
    EXPECT_EQ(stats->forms()[0].method, 1);
    EXPECT_EQ(stats->forms()[0].action.find("&lang="), std::string::npos) << "no localization yet";
    frame(0);
    const std::vector<GameServer::Request> sent = server->requests("stat");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].signatureValid);
    // The signature is made from the query starting at its question mark, without the path, and is
    // appended to it.
    EXPECT_EQ(sent[0].target, "/vimbleyorn/stats.php" + expected + networking->signature(expected));
    EXPECT_EQ(stats->size(), 0u);
}

TEST_F(StatisticsManagerTest, TheLanguageFollowsTheGameOnceTheLocalizationExists)
{
    Localization localization("localization", "DE");
    Localization::setInstance(&localization);
    stats->sendEvent("STAT_TEST", "1");
    // The form has taken its language by now, and the local object must not stay registered once
    // the test returns.
    Localization::setInstance(nullptr);
    // The request carries what resolveLanguage makes of the current language, so that is what is
    // expected, not the "DE" from above.
    const std::string language = localization.resolveLanguage(localization.currentLanguage());
    ASSERT_FALSE(language.empty());
    ASSERT_EQ(stats->size(), 1u);
    EXPECT_NE(stats->forms()[0].action.find("&game_id=VimbleYorn&lang=" + language + "&timestamp="), std::string::npos)
        << stats->forms()[0].action;
}

TEST_F(StatisticsManagerTest, ValuesAreEncodedOnceMoreAndTheAnalyticsGetThemDecodedOnce)
{
    struct Case {
        const char* value;
        const char* sent;
        const char* analytics;
    };
    // In "a%20b" the percent sign is encoded again, so the server sees a%2520b, while the
    // analytics decode it once to "a b". In "x+y&z" the plus must reach the analytics as a plus
    // and not as a blank.
    const Case cases[] = {
        {"a b", "a%20b", "a b"},
        {"a%20b", "a%2520b", "a b"},
        {"x+y&z", "x%2By%26z", "x+y&z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        device->statEvents.clear();
        // Drops the requests of the case before, so that index 0 below is this case's own.
        server->clear();
        stats->sendEvent("STAT_VALUE", c.value);
        ASSERT_EQ(device->statEvents.size(), 1u);
        EXPECT_EQ(device->statEvents[0].first, "STAT_VALUE");
        EXPECT_EQ(device->statEvents[0].second, c.analytics);
        // One second is longer than the 0.3 s wait that follows the answer of the case before.
        frame(1);
        ASSERT_EQ(server->requests("stat").size(), 1u);
        EXPECT_EQ(GameServer::queryValue(server->requests("stat")[0].target, "amount"), c.sent);
    }
}

TEST_F(StatisticsManagerTest, APostFormKeepsItsMethodAndFieldsOutsideTheSignature)
{
    HttpForm form;
    form.method = HttpForm::kPost;
    form.name = "purchase";
    // The value is encoded already and has to reach the body as it stands; encoding it again would
    // give abc%253D.
    form.addField("receipt", "abc%3D");
    stats->sendEvent("STAT_INAPP", "1", form);
    frame(0);
    const std::vector<GameServer::Request> sent = server->requests("stat");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].body, "receipt=abc%3D");
    EXPECT_TRUE(sent[0].signatureValid);
}

TEST_F(StatisticsManagerTest, TheWaitFollowsTheAnswer)
{
    struct Case {
        const char* name;
        GameServer::Script answer;
        double wait;
        std::vector<std::string> afterWait; // the events sent once the wait has run out
    };
    // Of each script the first value is the status, and true in the last place leaves the request
    // without an answer, whatever the status says.
    const Case cases[] = {
        {"200: the next after 0.3 s", {200, "", {}, false}, 0.3, {"STAT_A", "STAT_B"}},
        {"500: the same after 15 s", {500, "", {}, false}, 15.0, {"STAT_A", "STAT_A"}},
        {"no answer: the same after 15 s", {200, "", {}, true}, 15.0, {"STAT_A", "STAT_A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old manager has to go before the files are removed, because it may write its waiting
        // events as it ends and the new one would then load them.
        stats = nullptr;
        device->removeAllFiles();
        stats = make();
        server->clear();
        server->script("stat", c.answer);
        stats->sendEvent("STAT_A", "1");
        stats->sendEvent("STAT_B", "1");
        frame(0);
        EXPECT_EQ(events(), std::vector<std::string>{"STAT_A"});
        // Stops 0.1 s short of the wait, and the next frame goes 0.1 s past it. For the 15 s wait
        // these are 14.9 s and then 15.1 s in all.
        frame(c.wait - 0.1);
        EXPECT_EQ(events().size(), 1u) << "still waiting";
        frame(0.2);
        EXPECT_EQ(events(), c.afterWait);
        server->script("stat", {200, "", {}, false});
    }
}

TEST_F(StatisticsManagerTest, TheHundredAndFirstEventDropsTheOldestWaitingForm)
{
    for (int i = 0; i < 100; ++i)
        stats->sendEvent("STAT_" + std::to_string(i), "1");
    stats->sendEvent("STAT_100", "1");
    ASSERT_EQ(stats->size(), 100u);
    // STAT_0 was dropped, so STAT_1 is in front. The closing & matters: without it the search
    // would also match STAT_10.
    EXPECT_NE(stats->forms().front().action.find("&event=STAT_1&"), std::string::npos);
    EXPECT_NE(stats->forms().back().action.find("&event=STAT_100&"), std::string::npos);
}

// The limit used to drop the front form while it was out; its answer then removed a form
// that was never sent.
TEST_F(StatisticsManagerTest, TheFormInFlightIsNeverDroppedAndItsAnswerRemovesOnlyIt)
{
    // The delay keeps the first form out while another event is queued.
    server->script("stat", {200, "", 300ms, false});
    for (int i = 0; i < 100; ++i)
        stats->sendEvent("STAT_" + std::to_string(i), "1");
    // Called directly because frame() would wait for the answer.
    stats->update(ZTime());
    ASSERT_TRUE(stats->isInFlight());
    stats->sendEvent("STAT_100", "1");
    // STAT_0 is out and may not go, so STAT_1, the oldest of those waiting, makes room for
    // STAT_100.
    std::deque<HttpForm> forms = stats->forms();
    ASSERT_EQ(forms.size(), 100u);
    EXPECT_NE(forms[0].action.find("&event=STAT_0&"), std::string::npos) << "the form out stays";
    EXPECT_NE(forms[1].action.find("&event=STAT_2&"), std::string::npos) << "the oldest waiting one went";
    ASSERT_TRUE(pumpUntil(http, [&] { return !stats->isInFlight(); }));
    forms = stats->forms();
    // The answer takes STAT_0 away, so 99 of the 100 are left and STAT_2 moves to the front.
    ASSERT_EQ(forms.size(), 99u);
    EXPECT_NE(forms[0].action.find("&event=STAT_2&"), std::string::npos);
}

TEST_F(StatisticsManagerTest, ClosingWritesTheQueueWithTheCloseEventAndARestartResumes)
{
    // With the server failing, the first event stays queued and has to be in the file next to the
    // close event.
    server->script("stat", {500, "", {}, false});
    stats->sendEvent("STAT_FIRST", "1");
    EXPECT_TRUE(fileText().empty()) << "the foreground writes nothing";
    stats->onAppClose();
    // Writes may still be pending after onAppClose; the file is read once they are through.
    device->flushWrites();
    const std::string text = fileText();
    EXPECT_NE(text.find("<Queue>"), std::string::npos) << text;
    EXPECT_NE(text.find("&amp;event=STAT_FIRST&amp;"), std::string::npos) << text;
    // The goods text is encoded twice: once before it is handed over as the value, and once more
    // as each value is. In the file each & of the query stands as &amp;.
    EXPECT_NE(text.find("&amp;event=STAT_APPLICATION_CLOSE&amp;amount=" + urlEncode(urlEncode(manager.toJson()))),
              std::string::npos)
        << text;

    // An answer in the background rewrites the file.
    device->setFile(kFile, "");
    // The file was emptied just before, so the text found below was written because of this
    // answer. The answer is still a 500, so both events stay.
    frame(0);
    device->flushWrites();
    EXPECT_NE(fileText().find("STAT_APPLICATION_CLOSE"), std::string::npos);
    stats->onEnterForeground();

    server->script("stat", {200, "", {}, false});
    stats = make();
    ASSERT_EQ(stats->size(), 2u);
    server->clear();
    frame(0);
    // The wait after a good answer is 0.3 s, so the second event goes out with this frame.
    frame(0.3);
    EXPECT_EQ(events(), (std::vector<std::string>{"STAT_FIRST", "STAT_APPLICATION_CLOSE"}));
}

// Events queued while the server fails were lost when the game ended in front (a closed
// window, a quit signal): the manager writes them when it goes; with nothing queued and no
// file it writes nothing.
TEST_F(StatisticsManagerTest, EndingTheGameWritesTheWaitingEvents)
{
    stats.reset();
    EXPECT_FALSE(device->files().count(kFile)) << "nothing queued, no file: nothing written";

    server->script("stat", {500, "", {}, false});
    stats = make();
    stats->sendEvent("STAT_FIRST", "1");
    frame(0);
    EXPECT_TRUE(fileText().empty()) << "the foreground writes nothing";
    // The file is read without flushWrites here: what the manager writes as it ends is in the
    // device's files at once.
    stats.reset();
    EXPECT_NE(fileText().find("&amp;event=STAT_FIRST&amp;"), std::string::npos) << fileText();

    server->script("stat", {200, "", {}, false});
    stats = make();
    ASSERT_EQ(stats->size(), 1u);
    frame(0);
    frame(0.3);
    EXPECT_EQ(stats->size(), 0u);
    // With nothing left to send, the file that exists is still written again; otherwise the sent
    // event would be loaded and sent once more at the next start.
    stats.reset();
    EXPECT_EQ(fileText().find("STAT_FIRST"), std::string::npos) << "a sent event leaves the file";
}

TEST_F(StatisticsManagerTest, TheFileLoadsWhateverItsRootIsCalledAndMissingPartsTakeDefaults)
{
    const std::string file = "<Other>\n"
                             "\t<Form name=\"n\" method=\"2\"><IDs><ID>a</ID><ID/></IDs><Values><Val>1</Val><Val/>"
                             "</Values><Action>?cmd=stat&amp;event=X</Action></Form>\n"
                             "\t<Form/>\n"
                             "\t<Other/>\n"
                             "\t<Form method=\"seven\"><Action>?cmd=stat&amp;event=Y</Action></Form>\n"
                             "</Other>";
    device->setFile(kFile, file);
    stats = make();
    const std::deque<HttpForm> forms = stats->forms();
    // The root has four children, and the one that is not a Form is skipped. An empty Form still
    // counts.
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[0].name, "n");
    EXPECT_EQ(forms[0].method, 2);
    // Empty entries are kept as empty strings, so names and values stay paired by position.
    EXPECT_EQ(forms[0].IDs, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(forms[0].Values, (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(forms[0].action, "?cmd=stat&event=X");
    EXPECT_EQ(forms[1].name, "");
    EXPECT_EQ(forms[1].method, 0);
    EXPECT_EQ(forms[1].action, "");
    EXPECT_EQ(forms[2].method, 0) << "a bad method is refused";

    // The written text reads back the same.
    const std::string written = stats->saveText();
    EXPECT_NE(written.find("<Form name=\"\" method=\"0\">\n\t\t<IDs />\n\t\t<Values />\n\t\t<Action />"),
              std::string::npos)
        << written;
    // Loading takes the place of the queue instead of adding to it, or there would be six forms
    // below.
    ASSERT_TRUE(stats->loadText(written));
    const std::deque<HttpForm> again = stats->forms();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, forms[i].name);
        EXPECT_EQ(again[i].method, forms[i].method);
        EXPECT_EQ(again[i].IDs, forms[i].IDs);
        EXPECT_EQ(again[i].Values, forms[i].Values);
        EXPECT_EQ(again[i].action, forms[i].action);
    }
}

// Bytes that are not UTF-8 in a form's texts (the XML reader may take markup into them): the
// form is dropped, the others stay, and what is written reads back the same.
TEST_F(StatisticsManagerTest, FormsWithTextsThatAreNotUtf8AreDropped)
{
    // The literals are split after the raw bytes because a hex escape takes in each hex digit that
    // follows: "\xff" followed directly by "0b" would be read as one escape. The last form holds a
    // valid two-byte character and is the one that must survive.
    const std::string file = "<Queue><Form name=\"\" method=\"1\"><Action>?cmd=stat&amp;event=STAT_1&amp;amount=a%2"
                             "\xff\xff\xe8\xff"
                             "0b</Action></Form>"
                             "<Form name=\"p\" method=\"2\"><Values><Val>abc</Val></Values>"
                             "<Action>?cmd=stat&amp;udid\xe5"
                             "1&amp;amount=a%2\x1e"
                             "b</Action></Form>"
                             "<Form name=\"ok\" method=\"1\"><Action>?cmd=stat&amp;event=STAT_\xc3\xa9"
                             "</Action>"
                             "</Form></Queue>";
    device->setFile(kFile, file);
    stats = make();
    const std::deque<HttpForm> forms = stats->forms();
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0].name, "ok");
    EXPECT_EQ(forms[0].action, "?cmd=stat&event=STAT_\xc3\xa9");
    ASSERT_TRUE(stats->loadText(stats->saveText()));
    const std::deque<HttpForm> again = stats->forms();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].action, forms[0].action);
}

TEST_F(StatisticsManagerTest, AFormOfTheFileKeepsAtMostItsLimitOfFields)
{
    std::string ids;
    // Five entries more than the limit, numbered from f0, so the last one kept is numbered one
    // below the limit.
    for (std::size_t i = 0; i < StatisticsManager::kMaxFields + 5; ++i)
        ids += "<ID>f" + std::to_string(i) + "</ID>";
    device->setFile(kFile, "<Queue><Form><IDs>" + ids + "</IDs><Action>?cmd=stat</Action></Form></Queue>");
    stats = make();
    ASSERT_EQ(stats->size(), 1u);
    EXPECT_EQ(stats->forms()[0].IDs.size(), StatisticsManager::kMaxFields);
    EXPECT_EQ(stats->forms()[0].IDs.back(), "f" + std::to_string(StatisticsManager::kMaxFields - 1));
    // Entries past the limit are passed over without ending the form, so the Action behind them is
    // still read.
    EXPECT_EQ(stats->forms()[0].action, "?cmd=stat");
}

// A file that did not load whole is kept aside before the queue is written over it. A form
// that is not UTF-8 was dropped while the rest loaded, and the file was written over with no
// copy kept.
TEST_F(StatisticsManagerTest, AFileThatDidNotLoadWholeIsKeptAsideBeforeItIsWritten)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t loaded;
    };
    const std::string good = "<Form name=\"a\" method=\"1\"><Action>?cmd=stat&amp;event=A</Action></Form>";
    // In the first case the XML ends too early and nothing is loaded. In the second the XML is
    // complete and one good form loads, yet the file still counts as not loaded whole because a
    // form was dropped.
    const Case cases[] = {
        {"cut short", "<Queue><Form>", 0},
        {"a form not UTF-8", "<Queue>" + good + "<Form><Action>?cmd=stat&amp;event=\xff\xfe</Action></Form></Queue>",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)device->removeFile(std::string(kFile) + ".broken");
        // The copy of the case before has been removed, so a .broken file found below belongs to
        // this case.
        device->setFile(kFile, c.text);
        testing::internal::CaptureStdout();
        stats = make();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stats->size(), c.loaded);
        EXPECT_NE(log.find(kFile), std::string::npos) << log;
        stats->onAppClose();
        device->flushWrites();
        ASSERT_TRUE(device->files().count(std::string(kFile) + ".broken"));
        // The copy holds the file's bytes as they were, those that are not UTF-8 included.
        EXPECT_EQ(device->files().at(std::string(kFile) + ".broken"), c.text);
        EXPECT_NE(fileText().find("STAT_APPLICATION_CLOSE"), std::string::npos);
    }
}

TEST_F(StatisticsManagerTest, AWholeFileIsWrittenOverWithNoCopy)
{
    const std::string text =
        "<Queue><Form name=\"a\" method=\"1\"><Action>?cmd=stat&amp;event=A</Action></Form></Queue>";
    device->setFile(kFile, text);
    stats = make();
    EXPECT_EQ(stats->size(), 1u);
    stats->onAppClose();
    device->flushWrites();
    // The file loaded without loss, so nothing would be gained by a copy and none may appear.
    EXPECT_FALSE(device->files().count(std::string(kFile) + ".broken"));
}

} // namespace
