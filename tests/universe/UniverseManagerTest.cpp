/*
 * Checks how the manager turns a universe description into banner entries, cache names and a list
 * of images to fetch, with no network involved. The description comes either from configuration
 * strings or from a line-based resource file. Most tests fill one of these, build a manager from
 * the fixture's sources, call reload, and read copies back through getBanner; the naming rules are
 * tested directly on static functions. The fixture's device decides which cache files seem
 * present, and its scale decides which names are looked for.
 */
#include "universe/UniverseManager.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;

const char kDescription[] = "universe/universe.json";

std::string cachePath(const std::string& name)
{
    return "/cache/" + name;
}

class UniverseManagerTest : public testing::Test {
protected:
    FakeDevice device;
    Config config;
    // Read through a lambda when the manager asks, so a test may set it after the sources are
    // made.
    float scale = 1.0f;

    // Leaves the HTTP client unset, which is why the download test looks at pendingUris and not at
    // requests. The result points into the fixture, so a manager built from it must not outlive
    // the test.
    UniverseManager::Sources sources()
    {
        UniverseManager::Sources made;
        made.config = &config;
        made.device = &device;
        made.cachePath = cachePath;
        made.resourceFile = kDescription;
        made.contentScale = [this] { return scale; };
        return made;
    }
};

// Reduces the buttons to their ids in banner order, so one comparison covers selection, order and
// repeats.
std::vector<std::string> buttonIds(const UniverseBanner& banner)
{
    std::vector<std::string> ids;
    for (const UniverseButton& button : banner.buttons)
        ids.push_back(button.id);
    return ids;
}

// Offers buttons a, b and c in that order; which of them appear is up to the separate order text.
const char kThreeButtons[] = R"({"id":"g1","banner_uri":"banner.png","buttons":[{"type":0,"id":"a","click_uri":"ua"},)"
                             R"({"type":0,"id":"b","click_uri":"ub"},{"type":1,"id":"c","click_uri":"uc"}]})";

struct OrderCase {
    const char* name;
    // Stored under the entry's key plus _order, here g1_order.
    const char* orderText;
    std::vector<std::string> buttons;
};

class UniverseOrderTest : public UniverseManagerTest, public testing::WithParamInterface<OrderCase> { };

// The order text selects buttons as well as sorting them: a button it does not name is left out.
TEST_P(UniverseOrderTest, ButtonsFollowTheOrderText)
{
    config.setString(cfg::kUniverseBaners, R"({"ids":["g1"]})");
    config.setString("g1", kThreeButtons);
    config.setString("g1_order", GetParam().orderText);
    UniverseManager manager(sources());
    manager.reload();
    EXPECT_EQ(buttonIds(manager.getBanner("g1")), GetParam().buttons);
}

// With b and a named, c disappears; with c named twice, it appears twice; the unknown x is skipped
// and a is kept. A missing, broken or differently named list gives no buttons at all, not the
// entry's own order.
INSTANTIATE_TEST_SUITE_P(Orders, UniverseOrderTest,
                         testing::Values(OrderCase{"BThenA", R"({"banners":["b","a"]})", {"b", "a"}},
                                         OrderCase{"NamedTwice", R"({"banners":["c","c"]})", {"c", "c"}},
                                         OrderCase{"UnknownId", R"({"banners":["x","a"]})", {"a"}},
                                         OrderCase{"NoOrderText", "", {}},
                                         OrderCase{"OrderMemberIgnored", R"({"order":["a"]})", {}},
                                         OrderCase{"BrokenOrderText", R"({"banners":["a")", {}}),
                         [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(UniverseManagerTest, ConfigurationWithoutOrderTextsLoadsEntriesWithoutButtons)
{
    // The null is dropped, so the two real ids keep their places.
    config.setString(cfg::kUniverseBaners, R"({"ids":["g1","g2",null]})");
    config.setString("g1", kThreeButtons);
    config.setString("g2", R"({"id":"g2","banner_uri":"other.png"})");
    UniverseManager manager(sources());
    manager.reload();
    EXPECT_EQ(manager.getIds(), (std::vector<std::string>{"g1", "g2"}));
    for (const char* key : {"g1", "g2"}) {
        const UniverseBanner banner = manager.getBanner(key);
        EXPECT_TRUE(banner.valid) << key;
        // For g1 this matters most: its text has three buttons, but without g1_order none is
        // shown.
        EXPECT_TRUE(banner.buttons.empty()) << key;
    }
    EXPECT_EQ(manager.getBanner("g2").banner_uri.uri, "other.png");
}

struct EntryCase {
    const char* name;
    const char* text;
    // Whether the entry counts as usable once loaded from configuration.
    bool valid;
};

class UniverseEntryTest : public UniverseManagerTest, public testing::WithParamInterface<EntryCase> { };

// An entry listed in the configuration is valid only if its text parses to an object with a
// non-empty banner_uri.
TEST_P(UniverseEntryTest, ValidOnlyWithABannerPicture)
{
    config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
    config.setString("g", GetParam().text);
    UniverseManager manager(sources());
    manager.reload();
    EXPECT_EQ(manager.getBanner("g").valid, GetParam().valid);
}

// NotAnObject holds the right word inside an array, so finding the name in the text is not enough.
INSTANTIATE_TEST_SUITE_P(Entries, UniverseEntryTest,
                         testing::Values(EntryCase{"Empty", "", false}, EntryCase{"Broken", R"({"banner_uri":)", false},
                                         EntryCase{"NoBanner", R"({"id":"g","desc1":"x"})", false},
                                         EntryCase{"EmptyBanner", R"({"banner_uri":""})", false},
                                         EntryCase{"NotAnObject", R"(["banner_uri"])", false},
                                         EntryCase{"Banner", R"({"banner_uri":"b.png"})", true}),
                         [](const testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(UniverseManagerTest, ResourceFileEndingEarlyLeavesLaterKeysEmptyAndValid)
{
    // The file has the ids on its first line, then one order line per id, then one entry line per
    // id. Here both orders and the entry of g1 are present, and the line for g2 is missing.
    device.setFile(kDescription, "{\"ids\":[\"g1\",\"g2\"]}\n"
                                 "{\"banners\":[\"a\"]}\n"
                                 "{\"banners\":[]}\n" +
                                     std::string(kThreeButtons) + "\n");
    UniverseManager manager(sources());
    manager.reload();
    const UniverseBanner first = manager.getBanner("g1");
    EXPECT_TRUE(first.valid);
    // The first order line names just a, so b and c of the entry are left out.
    EXPECT_EQ(buttonIds(first), std::vector<std::string>{"a"});
    const UniverseBanner second = manager.getBanner("g2");
    // A line missing from the file leaves an empty entry that is still valid, unlike an empty
    // configuration text, which makes it invalid.
    EXPECT_TRUE(second.valid);
    EXPECT_TRUE(second.banner_uri.uri.empty());
    EXPECT_TRUE(second.buttons.empty());
}

TEST_F(UniverseManagerTest, BrokenIdsLineGivesAnEmptyUniverse)
{
    // The list is never closed on its line, so g1 is not taken from the readable part.
    device.setFile(kDescription, "{\"ids\":[\"g1\"\n{}\n{}\n");
    UniverseManager manager(sources());
    manager.reload();
    EXPECT_TRUE(manager.getIds().empty());
    const UniverseBanner banner = manager.getBanner("g1");
    // With no ids loaded, g1 is an unknown key and gets the empty valid entry.
    EXPECT_TRUE(banner.valid);
    EXPECT_TRUE(banner.banner_uri.uri.empty());
}

struct BrokenCase {
    const char* name;
    const char* file; // the description file, or null for the configuration form
    // The text of entry g for the configuration form, null when the file is used.
    const char* entry;
    // Text the log must contain to name the source: the file's path or the configuration key.
    const char* logged;
};

class UniverseBrokenTest : public UniverseManagerTest, public testing::WithParamInterface<BrokenCase> { };

// A broken description is named in the log and leaves entries without pictures, never a crash.
TEST_P(UniverseBrokenTest, LoggedWithTheSourceAndLeftEmpty)
{
    const BrokenCase& c = GetParam();
    // Each case fills a single source, so the name found in the log can only come from the one
    // that is broken.
    if (c.file != nullptr) {
        device.setFile(kDescription, c.file);
    } else {
        config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
        config.setString("g", c.entry);
    }
    UniverseManager manager(sources());
    // Capture starts just before reload and ends just after it, so the text searched below holds
    // only what loading printed.
    testing::internal::CaptureStdout();
    manager.reload();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find(c.logged), std::string::npos) << said;
    EXPECT_NE(said.find("OF_ERROR"), std::string::npos) << said;
    // With an empty id list this loop checks nothing, and the case rests on the log checks above.
    for (const std::string& key : manager.getIds())
        EXPECT_TRUE(manager.getBanner(key).banner_uri.uri.empty()) << key;
}

// The cases break the file at each stage: the ids line, a missing entry line, and an entry cut
// short after a good order line. The last one breaks an entry in the configuration.
INSTANTIATE_TEST_SUITE_P(
    Broken, UniverseBrokenTest,
    testing::Values(BrokenCase{"IdsLine", "{\"ids\":\n", nullptr, "universe/universe.json"},
                    BrokenCase{"EndsEarly", "{\"ids\":[\"g\"]}\n{}\n", nullptr, "universe/universe.json"},
                    BrokenCase{"EntryInFile", "{\"ids\":[\"g\"]}\n{}\n{\"banner_uri\":\n", nullptr,
                               "universe/universe.json"},
                    BrokenCase{"EntryInConfiguration", nullptr, "{\"banner_uri\":", "universe_baners"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Asking for a missing key must not add it: the id list is read after getBanner and is still
// empty.
TEST_F(UniverseManagerTest, UnknownKeyGivesAnEmptyValidEntryAndStaysUnknown)
{
    UniverseManager manager(sources());
    manager.reload();
    const UniverseBanner banner = manager.getBanner("nothing");
    EXPECT_TRUE(banner.valid);
    EXPECT_TRUE(banner.buttons.empty());
    EXPECT_TRUE(banner.scr.empty());
    EXPECT_TRUE(manager.getIds().empty());
}

TEST_F(UniverseManagerTest, ClickLinksComeFromTheLinkTable)
{
    // The link table is read through the installed device.
    FakeDevice& installed = FakeDevice::install();
    // Maps the key store to an address; the second button's link is not in the table.
    installed.setFile("data/links.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                          "<key>store</key><string>https://example.org/ours</string></dict></plist>");
    config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
    config.setString("g", R"({"banner_uri":"b.png","buttons":[{"type":2,"id":"s","click_uri":"store"},)"
                          R"({"type":0,"id":"t","click_uri":"https://example.org/plain"}]})");
    config.setString("g_order", R"({"banners":["s","t"]})");
    UniverseManager::Sources linked = sources();
    linked.device = &installed;
    UniverseManager manager(linked);
    manager.reload();
    const UniverseBanner banner = manager.getBanner("g");
    // Uninstalled before the ASSERT, which leaves the test on failure and would otherwise keep
    // this device installed for later tests.
    Device::setInstance(nullptr);
    ASSERT_EQ(banner.buttons.size(), 2u);
    // A click_uri found in the table is replaced by its address; one that is not found is kept as
    // written.
    EXPECT_EQ(banner.buttons[0].click_uri, "https://example.org/ours");
    EXPECT_EQ(banner.buttons[1].click_uri, "https://example.org/plain");
}

struct NameCase {
    const char* uri;
    // Empty when the address yields no usable file name.
    std::optional<std::string> name;
};

class UniverseCacheNameTest : public testing::TestWithParam<NameCase> { };

// Outside URIs name files of the cache folder: nothing in them may reach another folder.
TEST_P(UniverseCacheNameTest, LastSegmentWithoutQuery)
{
    EXPECT_EQ(UniverseManager::cacheFileName(GetParam().uri), GetParam().name);
}

// The query is cut before the last slash is looked for: a.png?v=2&x=/y gives a.png, not y. An
// empty segment, a dot, two dots or a backslash gives no name, since each could point at a folder
// or out of it.
INSTANTIATE_TEST_SUITE_P(
    Names, UniverseCacheNameTest,
    testing::Values(NameCase{"http://h.org/img/a.png", "a.png"}, NameCase{"http://h.org/img/a.png?v=2&x=/y", "a.png"},
                    NameCase{"http://h.org/img/a.png#top", "a.png"}, NameCase{"plain.png", "plain.png"},
                    NameCase{"http://h.org/img/", std::nullopt}, NameCase{"http://h.org/img/.", std::nullopt},
                    NameCase{"http://h.org/img/..", std::nullopt}, NameCase{"http://h.org/..?x=1", std::nullopt},
                    NameCase{"http://h.org/a\\..\\b", std::nullopt}, NameCase{"", std::nullopt}));

struct ScaleCase {
    const char* name;
    float scale;
    const char* scaled;
};

class UniverseScaledNameTest : public testing::TestWithParam<ScaleCase> { };

// The same rule serves web addresses and cache paths, as both end in a slash-separated segment.
TEST_P(UniverseScaledNameTest, SuffixBeforeTheExtensionOfTheLastSegment)
{
    EXPECT_EQ(UniverseManager::scaledName(GetParam().name, GetParam().scale), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Scales, UniverseScaledNameTest,
                         testing::Values(ScaleCase{"http://h.org/i/a.png", 2.0f, "http://h.org/i/a@2x.png"},
                                         ScaleCase{"http://h.org/i/a.b.png", 3.0f, "http://h.org/i/a.b@3x.png"},
                                         ScaleCase{"http://h.org/i/a.png", 1.0f, "http://h.org/i/a.png"},
                                         ScaleCase{"http://h.org/i/a", 2.0f, "http://h.org/i/a"},
                                         ScaleCase{"/cache/a.png", 2.0f, "/cache/a@2x.png"},
                                         ScaleCase{"/ca.che/a", 2.0f, "/ca.che/a"}));

TEST_F(UniverseManagerTest, CopiesPointAtTheScaledFileWhenPresentElseThePlainOne)
{
    scale = 2.0f;
    config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
    // Mixes remote addresses, a bundled name without a scheme, an address with no usable file
    // name, and a null.
    config.setString("g", R"({"banner_uri":"http://h.org/b.png","icon":"http://h.org/i.png","game_img":"logo.png",)"
                          R"("scr":["http://h.org/..",null,"http://h.org/s.png"]})");
    // Only the banner has a cached file, so the icon and the screenshot show what happens without
    // one.
    device.setFile("/cache/b@2x.png", "x");
    UniverseManager manager(sources());
    manager.reload();
    const UniverseBanner banner = manager.getBanner("g");
    EXPECT_EQ(banner.banner_uri.uri, "/cache/b@2x.png");
    EXPECT_TRUE(banner.banner_uri.local);
    // Neither icon file exists, yet the copy already names the plain cache path and is marked
    // local.
    EXPECT_EQ(banner.icon.uri, "/cache/i.png");
    EXPECT_TRUE(banner.icon.local);
    EXPECT_EQ(banner.game_img.uri, "logo.png");
    EXPECT_FALSE(banner.game_img.local);
    // The null is dropped, but the address ending in two dots keeps its place with an empty uri:
    // three items give two.
    ASSERT_EQ(banner.scr.size(), 2u);
    EXPECT_EQ(banner.scr[0].uri, "");
    EXPECT_EQ(banner.scr[1].uri, "/cache/s.png");
}

TEST_F(UniverseManagerTest, DownloadsOnlyMissingRemoteImages)
{
    scale = 2.0f;
    config.setString(cfg::kUniverseBaners, R"({"ids":["g"]})");
    // The bundled logo.png and the address ending in two dots must not become pending: one is not
    // remote, the other has no cache name.
    config.setString("g", R"({"banner_uri":"http://h.org/b.png","icon":"http://h.org/i.png","game_img":"logo.png",)"
                          R"("game_img2":"http://h.org/l2.png","scr":["http://h.org/s.png","http://h.org/t.png",)"
                          R"("http://h.org/.."]})");
    // At scale 2 a plain file is enough for a banner, but not for a screenshot, so s.png is still
    // wanted although its plain file exists.
    device.setFile("/cache/b.png", "x");     // plain present: not asked again
    device.setFile("/cache/l2@2x.png", "x"); // scaled present
    device.setFile("/cache/s.png", "x");     // a screenshot wants its scaled file
    device.setFile("/cache/t@2x.png", "x");
    UniverseManager manager(sources());
    manager.reload();
    manager.downloadImages();
    // Only the icon, with no file at all, and the first screenshot remain. They are listed under
    // their plain addresses, without @2x.
    EXPECT_EQ(manager.pendingUris(), (std::set<std::string>{"http://h.org/i.png", "http://h.org/s.png"}));
}

} // namespace
