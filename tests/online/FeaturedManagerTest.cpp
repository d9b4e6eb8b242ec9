// The featured banners' list: order, rests, stored click times, the banner file's round trip,
// the picture downloads with their scale suffix and fallback, and refused file names.
#include "online/FeaturedManager.h"

#include "core/text/StringUtils.h"
#include "online/ofxHttpResponse.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::FakeDevice;

// Seconds, like the offsets the tests add to it, so a day is 86400.
constexpr std::int64_t kNow = 1'700'000'000;

class FeaturedManagerTest : public ::testing::Test {
protected:
    // Replaces the manager, so references from an earlier call are dead afterwards. The device and
    // its files stay, which lets a test play a restart: one manager saves, the next one loads. The
    // clock is read from the fixture at each call, while the scale is copied and stays fixed for
    // that manager.
    FeaturedManager& make(float scale = 1.0f)
    {
        FeaturedManager::Sources sources;
        sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
        sources.imageSetPath = [](const std::string& name) { return "/res/set/" + name; };
        sources.now = [this] { return now; };
        sources.contentScale = [scale] { return scale; };
        manager = std::make_unique<FeaturedManager>(device, std::move(sources));
        manager->setFileName("/cache/feature.xml");
        return *manager;
    }

    // Asking is not free of effect: each getNextBanner call moves the search on and makes its
    // banner the current one. An empty id stands for no banner to show.
    std::vector<std::string> nextIds(int count)
    {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(manager->getNextBanner().id);
        return ids;
    }

    // Declared before the manager and so destroyed after it, since the manager works on this
    // device until its end.
    FakeDevice device;
    std::int64_t now = kNow;
    std::unique_ptr<FeaturedManager> manager;
};

TEST_F(FeaturedManagerTest, PriorityFiveGoesBeforeTheDefaultWhateverTheOrder)
{
    FeaturedManager& m = make();
    m.parse(R"(<result><banner id="plain" image="a.png"/><banner id="first" image="b.png" priority="5"/></result>)",
            false);
    // The third ask starts again at the front: the list goes round and does not run out.
    EXPECT_EQ(nextIds(3), (std::vector<std::string>{"first", "plain", "first"}));
    EXPECT_EQ(m.find("plain")->priority, FeaturedManager::kDefaultPriority);
}

TEST_F(FeaturedManagerTest, AClickedBannerRestsUntilADayHasPassed)
{
    struct Case {
        std::int64_t offset;
        std::string expected;
    };
    // Seconds since the click. At exactly 86400 the banner still rests; it returns from 86401 on,
    // so the comparison is strict.
    const Case cases[] = {{1, ""}, {86400, ""}, {86401, "only"}};
    for (const Case& c : cases) {
        FeaturedManager& m = make();
        m.parse(R"(<Banners><banner id="only" image="a.png" url="https://x/y"/></Banners>)", false);
        // onBannerClicked takes no id and applies to the banner handed out last, so this ask must
        // come first.
        ASSERT_EQ(m.getNextBanner().id, "only");
        m.onBannerClicked();
        EXPECT_EQ(m.find("only")->clickTime, static_cast<std::uint64_t>(kNow));
        now = kNow + c.offset;
        EXPECT_EQ(m.getNextBanner().id, c.expected) << "at t + " << c.offset;
        // Set back because the next round expects its click to be stamped with kNow again.
        now = kNow;
    }
}

TEST_F(FeaturedManagerTest, EveryBannerRestingOrMissingGivesNothingAndTheSearchStartStays)
{
    FeaturedManager& m = make();
    m.parse(
        R"(<Banners><banner id="a" image="a.png"/><banner id="b" image="b.png"/><banner id="c" image="c.png"/></Banners>)",
        false);
    EXPECT_EQ(m.getNextBanner().id, "a");
    // Like a click, this applies to the banner handed out last. In the end a and c are marked
    // missing and b is resting, so nothing is left to show.
    m.markImageMissing();
    EXPECT_EQ(m.getNextBanner().id, "b");
    m.onBannerClicked();
    EXPECT_EQ(m.getNextBanner().id, "c");
    m.markImageMissing();
    // Asked twice, as a search that finds nothing must leave the next one able to do the same.
    EXPECT_TRUE(m.getNextBanner().id.empty());
    EXPECT_TRUE(m.getNextBanner().id.empty());
    // The day ends only the rest of b. Time does not lift the missing marks of a and c, so b comes
    // twice in a row.
    now = kNow + 86401;
    EXPECT_EQ(nextIds(2), (std::vector<std::string>{"b", "b"}));
}

TEST_F(FeaturedManagerTest, AServerAnswerKeepsTheStoredClickTimes)
{
    FeaturedManager& m = make();
    // The stored list is a row of banner elements without a root around them, and load() takes the
    // click time from it.
    device.setFile("/cache/feature.xml", "<banner id=\"kept\" image=\"a.png\" click=\"1234\"/>\n");
    m.load();
    ASSERT_NE(m.find("kept"), nullptr);
    EXPECT_EQ(m.find("kept")->clickTime, 1234u);
    // In a server answer the click attribute is ignored: 999 does not replace the stored 1234, and
    // the new banner starts at 0, not 77. The other attributes are taken over, as the new image
    // shows.
    m.parse(
        R"(<result><banner id="kept" image="new.png" click="999"/><banner id="fresh" image="b.png" click="77"/></result>)",
        false);
    EXPECT_EQ(m.find("kept")->clickTime, 1234u);
    EXPECT_EQ(m.find("kept")->image, "new.png");
    EXPECT_EQ(m.find("fresh")->clickTime, 0u);
}

TEST_F(FeaturedManagerTest, ASavedListReadsBackWholeWithEscapedValues)
{
    FeaturedManager& m = make();
    // The quote, the ampersand and the angle brackets must be escaped again on saving, or the next
    // load could not read the file.
    m.parse(R"(<Banners>
      <banner id="q&quot;uote" url="https://x/?a=1&amp;b=&lt;2&gt;" image="it's.png" target="_blank" reward="7" priority="3"/>
      <banner id="twice" image="t.png" url="u1"/>
      <banner id="twice" image="t.png" url="u2"/>
    </Banners>)",
            false);
    // Priority 3 brings this banner to the front, which makes it the one the click is stored for.
    ASSERT_EQ(m.getNextBanner().id, "q\"uote");
    // The click itself writes the file; no save() is called before it is read below.
    m.onBannerClicked();
    std::string text;
    ASSERT_TRUE(device.readFile("/cache/feature.xml", text));
    // This text would appear if the quote within the id had been written raw, ending the attribute
    // early.
    EXPECT_EQ(text.find("id=\"q\"uote\""), std::string::npos) << text;

    // A second manager on the same device knows only what the file holds.
    make();
    manager->load();
    const FeaturedManager::BannerInfo* quote = manager->find("q\"uote");
    ASSERT_NE(quote, nullptr) << text;
    EXPECT_EQ(quote->url, "https://x/?a=1&b=<2>");
    EXPECT_EQ(quote->image, "it's.png");
    EXPECT_EQ(quote->target, "_blank");
    EXPECT_EQ(quote->reward, 7);
    EXPECT_EQ(quote->clickTime, static_cast<std::uint64_t>(kNow));
    // The priority is not kept in the file, so the 3 given above comes back as the default.
    EXPECT_EQ(quote->priority, FeaturedManager::kDefaultPriority);
    // One record for the id given twice, the later attributes winning, but listed twice.
    EXPECT_EQ(manager->displayOrder(), (std::vector<std::string>{"q\"uote", "twice", "twice"}));
    EXPECT_EQ(manager->find("twice")->url, "u2");
}

TEST_F(FeaturedManagerTest, ABannerThatIsNotUtf8TextIsNotTakenAndTheRestReadsBack)
{
    FeaturedManager& m = make();
    // Such bytes are no text; a lead byte among them can swallow a quote of the saved list.
    testing::internal::CaptureStdout();
    // 0x80 is a continuation byte with no lead byte before it, and 0xff occurs nowhere in UTF-8.
    // One stands in an id and the other in a url, so a bad value in either attribute costs the
    // banner. The good banner between them shows that reading goes on.
    m.parse("<Banners><banner id=\"bad\x80\" image=\"b.png\"/><banner id=\"ok\" image=\"o.png\"/>"
            "<banner id=\"url\" url=\"x\xff\" image=\"u.png\"/></Banners>",
            false);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("not UTF-8"), std::string::npos) << log;
    EXPECT_EQ(m.displayOrder(), (std::vector<std::string>{"ok"}));
    // The saved list must be readable again, which the second manager below proves.
    m.save();

    make();
    manager->load();
    EXPECT_EQ(manager->displayOrder(), (std::vector<std::string>{"ok"}));
}

// A stored list, loaded and saved, is written as UTF-8 text that a second manager loads to the
// same banners and writes again the same; a list of UTF-8 text is written as it was stored.
// Bytes that are not UTF-8 (raw, or through a character reference) cost their banner (a lead
// byte that takes the closing quote with it, the whole file), each logged with the file.
TEST_F(FeaturedManagerTest, AStoredListIsWrittenAsUtf8TextThatReadsBackAsWritten)
{
    // Both loads must give the ids in order. writtenAsStored marks a file that comes back byte for
    // byte and logs nothing.
    struct StoredCase {
        const char* name;
        std::string file;
        std::vector<std::string> order;
        bool writtenAsStored;
    };
    // Written just as save() writes a banner, with the same attribute order and line end and no
    // priority, so the saved file can be compared as plain text.
    const std::string ok = "<banner url=\"https://x/y?a=1&amp;b=2\" image=\"ok.png\" id=\"ok\" target=\"_blank\" "
                           "reward=\"3\" click=\"12\"/>\n";
    // 0xc5 announces a second byte. After the unquoted id a space follows, the sequence is broken
    // and only that banner falls. Before a closing quote the reader takes the quote as that second
    // byte, the value runs on past its end, and even the good banner ahead of it is lost.
    // Surrogates and values past U+10FFFF have no valid UTF-8 form, so references to them fail
    // too.
    const std::vector<StoredCase> cases = {
        {"UTF-8 text",
         ok + "<banner url=\"\" image=\"i.png\" id=\"q&quot;&lt;\xc3\xa9&apos;\" target=\"\" reward=\"0\" "
              "click=\"0\"/>\n",
         {"ok", "q\"<\xc3\xa9'"},
         true},
        {"unquoted id ending in a lead byte",
         "<banner url=\"u\" image=\"a.png\" id=s.ion\xc5 target=\"\" reward=\"0\" click=\"5\"/>\n" + ok,
         {"ok"},
         false},
        {"reference to a surrogate", ok + "<banner url=\"u\" image=\"a.png\" id=\"a&#xD800;\"/>\n", {"ok"}, false},
        {"reference past U+10FFFF", "<banner url=\"&#x110000;\" image=\"a.png\" id=\"b\"/>\n" + ok, {"ok"}, false},
        {"lone continuation byte", ok + "<banner image=\"a.png\" id=\"c\" target=\"x\x80y\"/>\n", {"ok"}, false},
        {"lead byte before the closing quote", ok + "<banner image=\"a.png\" id=\"d\xc5\"/>\n", {}, false},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.setFile("/cache/feature.xml", c.file);
        testing::internal::CaptureStdout();
        // A new manager for each case, so no banner or click time carries over from the one
        // before.
        make().load();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(manager->displayOrder(), c.order);
        // Compares two truths: the file's path is absent from the log exactly when the file was
        // written back as stored.
        EXPECT_EQ(log.find("/cache/feature.xml") == std::string::npos, c.writtenAsStored) << log;
        manager->save();
        std::string written;
        ASSERT_TRUE(device.readFile("/cache/feature.xml", written));
        EXPECT_TRUE(isValidUtf8(written)) << written;
        if (c.writtenAsStored)
            EXPECT_EQ(written, c.file);

        make().load();
        EXPECT_EQ(manager->displayOrder(), c.order);
        manager->save();
        std::string again;
        ASSERT_TRUE(device.readFile("/cache/feature.xml", again));
        EXPECT_EQ(again, written);
    }
}

TEST_F(FeaturedManagerTest, ADamagedBannerFileIsLoggedAndGivesAnEmptyList)
{
    FeaturedManager& m = make();
    // Fills the list first, so the empty list at the end shows that a failed load clears what was
    // there.
    m.parse(R"(<Banners><banner id="a" image="a.png"/></Banners>)", false);
    // The text breaks off inside a tag, before the attribute has its value.
    device.setFile("/cache/feature.xml", "<Banners><banner id=\"a\" image=");
    testing::internal::CaptureStdout();
    m.load();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("/cache/feature.xml"), std::string::npos) << log;
    EXPECT_TRUE(m.isEmpty());
    EXPECT_TRUE(m.getNextBanner().id.empty());
}

TEST_F(FeaturedManagerTest, AnAnswerWithoutBannersEmptiesTheList)
{
    FeaturedManager& m = make();
    m.parse(R"(<Banners><banner id="a" image="a.png"/></Banners>)", false);
    // A readable answer replaces the whole list, so one with no banners leaves none of the old
    // ones.
    m.parse("<result/>", false);
    EXPECT_TRUE(m.isEmpty());
}

TEST_F(FeaturedManagerTest, PicturePathsComeFromTheCacheOrTheImageSet)
{
    // At 2.5 the suffix is @2x. A picture with a web address is looked for in the cache under its
    // last segment and that suffix; one with a relative path keeps the path and gets no suffix.
    FeaturedManager& m = make(2.5f);
    m.parse(
        R"(<Banners><banner id="a" image="https://cdn.example/pics/b.png"/><banner id="b" image="pics/banner.png"/></Banners>)",
        false);
    EXPECT_EQ(m.getNextBanner().image, "/cache/b@2x.png");
    EXPECT_EQ(m.getNextBanner().image, "/res/set/pics/banner.png");
}

TEST_F(FeaturedManagerTest, ScaleSuffix)
{
    struct Case {
        float scale;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {{2.5f, "https://h/a/b.png", "https://h/a/b@2x.png"},
                          {2.0f, "b.png", "b@2x.png"},
                          {3.0f, "b.x.png", "b.x@3x.png"},
                          {1.0f, "https://h/b.png", "https://h/b.png"},
                          {2.0f, "https://h/b", "https://h/b"}};
    for (const Case& c : cases)
        EXPECT_EQ(FeaturedManager::addScaleSuffix(c.path, c.scale), c.expected) << c.path << " at " << c.scale;
}

TEST_F(FeaturedManagerTest, OnlyAPlainLastSegmentNamesACacheFile)
{
    struct Case {
        std::string url;
        std::string expected; // empty: refused
    };
    // The last segment becomes a file name in the cache folder, so a name that is empty, starts
    // with a dot, or holds a percent sign, a question mark, a space or a zero byte is refused. The
    // length 17 in the last row keeps that zero byte in the string, which would otherwise end
    // after 11 characters.
    const Case cases[] = {{"https://h/p/b@2x.png", "b@2x.png"},
                          {"https://h/p/b_1-2.PNG", "b_1-2.PNG"},
                          {"https://h/p/..", ""},
                          {"https://h/p/.hidden.png", ""},
                          {"https://h/p/", ""},
                          {"https://h/p/a%2F..%2Fb.png", ""},
                          {"https://h/p/b.png?size=2", ""},
                          {"https://h/p/a b.png", ""},
                          {std::string("https://h/a\0b.png", 17), ""}};
    for (const Case& c : cases)
        EXPECT_EQ(FeaturedManager::plainLastSegment(c.url).value_or(""), c.expected) << c.url;
}

TEST_F(FeaturedManagerTest, ARefusedScaledPictureFallsBackToThePlainOne)
{
    FeaturedManager& m = make(2.5f);
    m.parse(
        R"(<Banners><banner id="a" image="https://cdn.example/b.png"/><banner id="bad" image="https://cdn.example/x/..%2Fc.png"/></Banners>)",
        false);
    ASSERT_EQ(m.getNextBanner().id, "a");
    // Marks the banner so that the end of the test can see the mark lifted once the picture is
    // there.
    m.markImageMissing();
    m.requestImages();
    // The URL without a plain file name is never asked for.
    ASSERT_EQ(m.pendingDownloads().size(), 1u);
    // Waiting downloads are keyed by the URL asked for, here the scaled one, since the manager
    // runs at 2.5.
    EXPECT_EQ(m.pendingDownloads().begin()->first, "https://cdn.example/b@2x.png");

    ofxHttpResponse refused;
    refused.status = 404;
    refused.url = "https://cdn.example/b@2x.png";
    // The refusal swaps the scaled entry for the plain URL, so the count stays at one while the
    // key changes.
    m.newResponse(refused);
    ASSERT_EQ(m.pendingDownloads().size(), 1u);
    EXPECT_EQ(m.pendingDownloads().begin()->first, "https://cdn.example/b.png");
    // The plain URL refused too: it stays waiting, nothing more is asked.
    refused.url = "https://cdn.example/b.png";
    m.newResponse(refused);
    EXPECT_EQ(m.pendingDownloads().size(), 1u);

    ofxHttpResponse answer;
    answer.status = 200;
    answer.url = "https://cdn.example/b.png";
    answer.responseBody = "picture bytes";
    m.newResponse(answer);
    EXPECT_TRUE(m.pendingDownloads().empty());
    std::string stored;
    ASSERT_TRUE(device.readFile("/cache/b.png", stored));
    EXPECT_EQ(stored, "picture bytes");
    // Written through the save writer; the banner may show it from the next update, once landed.
    EXPECT_EQ(device.laterWrites, std::vector<std::string>{"/cache/b.png"});
    // The write alone does not lift the mark; the next update() does.
    EXPECT_TRUE(m.find("a")->imageMissing);
    m.update();
    EXPECT_FALSE(m.find("a")->imageMissing);
}

// The start-game answer is read on a thread of its own: the call that hears it changes
// nothing, and the first update after the read is done merges it, keeps it in the file
// (through the save writer) and asks for its pictures.
TEST_F(FeaturedManagerTest, TheServerAnswerIsReadOffTheFrameAndAppliedAtTheNextUpdate)
{
    FeaturedManager& m = make(1.0f);
    m.parse(R"(<Banners><banner id="old" image="pics/o.png"/></Banners>)", false);
    m.readAnswer(R"(<Banners><banner id="a" image="https://cdn.example/b.png" priority="5"/></Banners>)");
    EXPECT_TRUE(m.isReadingAnswer());
    EXPECT_EQ(m.displayOrder(), std::vector<std::string>{"old"});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the reading alone and calls no update(), so that the reading and the applying can
    // be checked apart.
    while (answerReadsPending() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(answerReadsPending());
    EXPECT_EQ(m.displayOrder(), std::vector<std::string>{"old"}) << "read, not applied before the update";
    // Nothing may be written before the answer is applied either.
    EXPECT_TRUE(device.laterWrites.empty());
    m.update();
    EXPECT_FALSE(m.isReadingAnswer());
    EXPECT_EQ(m.displayOrder(), std::vector<std::string>{"a"});
    EXPECT_EQ(device.laterWrites, std::vector<std::string>{"/cache/feature.xml"});
    std::string kept;
    ASSERT_TRUE(device.readFile("/cache/feature.xml", kept));
    EXPECT_NE(kept.find("id=\"a\""), std::string::npos) << kept;
    // At scale 1 the picture is asked for without a suffix. The old banner's relative picture
    // never needed a download.
    ASSERT_EQ(m.pendingDownloads().size(), 1u);
    EXPECT_EQ(m.pendingDownloads().begin()->first, "https://cdn.example/b.png");
}

TEST_F(FeaturedManagerTest, AtScaleOneThePictureIsAskedForUnchangedAndAServerErrorKeepsItWaiting)
{
    FeaturedManager& m = make(1.0f);
    m.parse(
        R"(<Banners><banner id="a" image="https://cdn.example/b.png"/><banner id="s" image="pics/s.png"/></Banners>)",
        false);
    m.requestImages();
    // Only the picture with a web address is asked for; pics/s.png comes from the image set.
    ASSERT_EQ(m.pendingDownloads().size(), 1u);
    EXPECT_EQ(m.pendingDownloads().begin()->first, "https://cdn.example/b.png");
    ofxHttpResponse failed;
    failed.status = 503;
    failed.url = "https://cdn.example/b.png";
    // At scale 1 the plain URL was asked for from the start, so there is no other one to fall back
    // to. The entry stays and no file is written.
    m.newResponse(failed);
    EXPECT_EQ(m.pendingDownloads().size(), 1u);
    EXPECT_FALSE(device.fileExists("/cache/b.png"));
}

} // namespace
