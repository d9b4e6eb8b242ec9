/*
 * Exercises the settings store Config from outside: parsing of key and value lines, which source
 * answers for a key, typed reads and writes, saving, autosaving and recovery from damaged files.
 * The fixture installs a fake device whose in-memory files take the place of the bundle file, the
 * per-user file and its backup. A typical test places files, builds a store, calls load, then
 * compares the getters, the stored values, the dirty mark and the file text. A restart is played
 * by building a second store over the same device. Time passes only through the argument of
 * update, which drives the autosave and its retry delay.
 */
#include "core/config/Config.h"

#include "core/config/ExternalConfig.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using testsupport::FakeDevice;

namespace {

constexpr char kBundle[] = "/res/data/config.txt";
constexpr char kUser[] = "/docs/config.txt";
// No test hands this path to the store. The damaged-file tests rely on the backup's name following
// from kUser, with "_bk" put before the extension.
constexpr char kUserBackup[] = "/docs/config_bk.txt";

// Answers for a fixed set of keys, as the platform's settings provider does.
class FakeProvider : public ExternalConfig {
public:
    // A key present here belongs to the provider, even when its value is empty. Several tests
    // claim a key by storing "" under it.
    std::map<std::string, std::string> values;
    int loaded = 0;
    int saved = 0;

    void onLoaded() override { ++loaded; }
    void onSaved() override { ++saved; }
    // Uses contains rather than the index operator, which would insert the key and so make the
    // provider claim every key it was merely asked about.
    bool has(const std::string& key) override { return values.contains(key); }
    void setString(const std::string& key, const std::string& value) override { values[key] = value; }
    // The index operator adds an empty entry for an absent key, after which has answers true for
    // it. Ask has first when the difference matters.
    std::string getString(const std::string& key) override { return values[key]; }
    void setBool(const std::string& key, bool value) override { values[key] = value ? "1" : "0"; }
    bool getBool(const std::string& key) override { return values[key] == "1"; }
};

// A device whose bundle settings the test chooses.
class BundleDevice : public FakeDevice {
public:
    std::map<std::string, std::string> bundle;
    // An unset name reads as empty text, and the lookup leaves an empty entry behind in the map.
    std::string getBundleValue(const std::string& key) override { return bundle[key]; }
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { device = &FakeDevice::install(); }
    // Takes the device away, so that files and switches set by one test, such as writesFail, do
    // not reach the next.
    void TearDown() override { Device::setInstance(nullptr); }

    // A store over the bundle and per-user paths of the fake device.
    static std::unique_ptr<Config> makeConfig()
    {
        // Does not call load. Defaults and the converter selector have to be in place first in the
        // tests that use them, so the caller decides when the files are read.
        auto config = std::make_unique<Config>();
        config->setFileName(kBundle);
        config->setUserFileName(kUser);
        return config;
    }

    std::string userFile() const
    {
        // A missing file must differ from an empty one: ProviderKeysBypassTheStore expects ""
        // after a save with nothing to store, while other tests expect no file at all.
        auto it = device->files().find(kUser);
        return it != device->files().end() ? it->second : "<missing>";
    }

    // Not owned by the fixture. The tests that put another instance, or null, in its place do not
    // use this pointer afterwards.
    FakeDevice* device = nullptr;
};

TEST_F(ConfigTest, ParsesKeyValueLines)
{
    struct Case {
        const char* name;
        const char* text;
        std::map<std::string, std::string> expected;
    };
    // The first run of blanks after the key is the separator, and it has to be found before
    // trailing blanks are cut. That is why "empty " stores an empty value while "lonely" is
    // ignored. A carriage return does not count as a separator, so "lonely\r\n" is ignored too.
    const Case cases[] = {
        {"plain line", "key value", {{"key", "value"}}},
        {"outer blanks and CR dropped, inner kept", "  key   value with  inner  \r\n", {{"key", "value with  inner"}}},
        {"tab separates", "key\tvalue", {{"key", "value"}}},
        {"key alone is ignored", "lonely\nother 1", {{"other", "1"}}},
        {"key alone with CR is ignored", "lonely\r\n", {}},
        {"key and blank store the empty value", "empty \nnext 2", {{"empty", ""}, {"next", "2"}}},
        {"blank and empty lines skipped", "\n   \n\r\n", {}},
        {"later line wins", "a 1\nb 2\n\na 3", {{"a", "3"}, {"b", "2"}}},
        {"no final line feed", "a 1\nb two words", {{"a", "1"}, {"b", "two words"}}},
    };
    for (const auto& c : cases) {
        // A new store for each case, because parse adds to the values already held.
        Config config;
        config.parse(c.text, true);
        EXPECT_EQ(config.storedValues(), c.expected) << c.name;
        // Reading a text does not count as a change, otherwise the autosave would rewrite the file
        // after a plain load.
        EXPECT_FALSE(config.isDirty()) << c.name;
    }
}

TEST_F(ConfigTest, PrecedenceOfProviderStoredValuesAndDefaults)
{
    // The key names tell which sources hold them. "both" is in the two files and also has a
    // default, so one key shows the whole order: user file, then bundle, then default.
    device->setFile(kBundle, "both bundle\nbundle_only bundle\n");
    device->setFile(kUser, "both user\nuser_only user\n");
    auto config = makeConfig();
    config->setDefault("both", "default");
    config->setDefault("bundle_only", "default");
    config->setDefault("default_only", "default");
    config->setDefault("provided", "default");
    config->load();

    EXPECT_EQ(config->getString("both"), "user");
    EXPECT_EQ(config->getString("bundle_only"), "bundle");
    EXPECT_EQ(config->getString("user_only"), "user");
    EXPECT_EQ(config->getString("default_only"), "default");
    EXPECT_EQ(config->getString("nowhere"), "");

    config->setString("both", "setter");
    EXPECT_EQ(config->getString("both"), "setter");

    // The bundle is a layer of its own: removing a stored value falls back to it.
    config->remove("both");
    EXPECT_EQ(config->getString("both"), "bundle");
    config->remove("both");
    // The second remove finds no stored value, and it cannot reach into the bundle layer, so the
    // answer stays the same.
    EXPECT_EQ(config->getString("both"), "bundle");

    FakeProvider provider;
    provider.values["provided"] = "provider";
    provider.values["both"] = "provider";
    // A provider set after load takes effect at once and wins even over values the files supplied.
    config->setExternalProvider(&provider);
    EXPECT_EQ(config->getString("both"), "provider");
    EXPECT_EQ(config->getString("provided"), "provider");
}

TEST_F(ConfigTest, HasLooksAtEverySourceButNeverTheEmptyKey)
{
    auto config = makeConfig();
    config->setDefault("", "[[10, 1000]]");
    config->setDefault("d", "1");
    config->parse("s 1", true);
    FakeProvider provider;
    provider.values["p"] = "";
    config->setExternalProvider(&provider);

    EXPECT_EQ(config->getString(""), "[[10, 1000]]");
    // A default under the empty key can be read back through getString, yet has refuses the empty
    // key whatever is stored there.
    EXPECT_FALSE(config->has(""));
    EXPECT_TRUE(config->has("d"));
    EXPECT_TRUE(config->has("s"));
    // The provider's value for "p" is empty: has asks whether a key is present, not whether it has
    // content.
    EXPECT_TRUE(config->has("p"));
    EXPECT_FALSE(config->has("x"));
}

TEST_F(ConfigTest, TypedGettersReadWholeNumbersOnly)
{
    struct Case {
        const char* value;
        unsigned long asULong;
        long asLong;
        bool asBool;
        std::pair<long, long> asPair;
    };
    // Blanks around a number are accepted, other trailing text is not, so "5x" gives 0.
    // 18446744073709551616 is 2 to the power 64, one more than a 64-bit unsigned number holds, and
    // reads as 0 instead of the largest value. In these rows getBool is true exactly when getULong
    // is not 0, so "-3" is false. A pair needs two whole numbers and nothing after them, so "-1 4
    // trailing" gives {0, 0}.
    const Case cases[] = {
        {"1", 1, 1, true, {0, 0}},          {"2", 2, 2, true, {0, 0}},
        {"0", 0, 0, false, {0, 0}},         {"", 0, 0, false, {0, 0}},
        {"true", 0, 0, false, {0, 0}},      {"yes", 0, 0, false, {0, 0}},
        {"5x", 0, 0, false, {0, 0}},        {" 7", 7, 7, true, {0, 0}},
        {"7 ", 7, 7, true, {0, 0}},         {"-3", 0, -3, false, {0, 0}},
        {"-5", 0, -5, false, {0, 0}},       {"18446744073709551616", 0, 0, false, {0, 0}},
        {"60 120", 0, 0, false, {60, 120}}, {"-1 4 trailing", 0, 0, false, {0, 0}},
        {"-1 4", 0, 0, false, {-1, 4}},     {"1 nan", 0, 0, false, {0, 0}},
        {"1e3 2", 0, 0, false, {0, 0}},     {"nan", 0, 0, false, {0, 0}},
    };
    for (const auto& c : cases) {
        Config config;
        config.setDefault("k", c.value);
        EXPECT_EQ(config.getULong("k"), c.asULong) << '"' << c.value << '"';
        EXPECT_EQ(config.getLong("k"), c.asLong) << '"' << c.value << '"';
        EXPECT_EQ(config.getBool("k"), c.asBool) << '"' << c.value << '"';
        EXPECT_EQ(config.getLongPair("k"), c.asPair) << '"' << c.value << '"';
    }
    Config empty;
    // An absent key reads like an empty text, so the typed getters return zero or false and report
    // no error.
    EXPECT_EQ(empty.getULong("absent"), 0u);
    EXPECT_FALSE(empty.getBool("absent"));
    EXPECT_EQ(empty.getLongPair("absent"), std::make_pair(0L, 0L));
}

TEST_F(ConfigTest, SettersStoreDecimalTextOnlyWhenTheValueChanges)
{
    Config config;
    config.setDefaultULong("count", 5);
    config.setDefaultUInt("flag", 1);
    config.setDefaultLongPair("pair", -2, 3);
    EXPECT_EQ(config.getString("count"), "5");
    EXPECT_EQ(config.getString("flag"), "1");
    EXPECT_EQ(config.getString("pair"), "-2 3");

    config.setULong("count", 5);
    // The setter compares with the value in effect, here the default 5, so an equal value is
    // neither stored nor marked as a change.
    EXPECT_TRUE(config.storedValues().empty());
    EXPECT_FALSE(config.isDirty());

    // From here the value in effect is the stored 6. Setting 5 again therefore counts as a change,
    // although 5 equals the default.
    config.setULong("count", 6);
    EXPECT_TRUE(config.isDirty());
    config.setULong("count", 5); // back to the default: the default text is stored
    EXPECT_EQ(config.storedValues().at("count"), "5");

    config.setLong("signed", -1);
    config.setUInt("flag", 0);
    EXPECT_EQ(config.getString("signed"), "-1");
    EXPECT_EQ(config.getLong("signed"), -1);
    EXPECT_EQ(config.getString("flag"), "0");
}

// Regression: a line break in a value wrote a line of its own that set another key
// (here the PIN) when the file was read again.
TEST_F(ConfigTest, ValuesWithLineBreaksCannotInjectKeys)
{
    auto config = makeConfig();
    // The line feed becomes a blank, so the saved line is "name player options_pin_code 1234".
    // Only the first blank separates key from value, and the rest stays part of the name.
    config->setString("name", "player\noptions_pin_code 1234");
    // A key with a blank would be read back as key "bad" with value "key x", so the setter ignores
    // it, as it does the empty key.
    config->setString("bad key", "x");
    config->setString("", "x");
    EXPECT_EQ(config->getString("name"), "player options_pin_code 1234");
    EXPECT_FALSE(config->has("bad key"));
    ASSERT_TRUE(config->save());

    // An injected key would show only after the file is parsed again, hence the second store.
    auto reread = makeConfig();
    reread->load();
    EXPECT_EQ(reread->getString("name"), "player options_pin_code 1234");
    EXPECT_FALSE(reread->has("options_pin_code"));
}

TEST_F(ConfigTest, RemoveErasesOnlyNonEmptyValues)
{
    Config config;
    config.setDefault("d", "default");
    config.parse("d stored\ns value", true);
    config.remove("s");
    EXPECT_FALSE(config.has("s"));
    // parse left the store clean, so the mark can only come from remove.
    EXPECT_TRUE(config.isDirty());

    // A stored empty value over a non-empty default reads as empty and stays.
    Config empty;
    empty.setDefault("k", "default");
    empty.setString("k", "");
    // remove passes over an entry whose value is empty. Had it erased the entry, "default" would
    // show through again.
    empty.remove("k");
    EXPECT_EQ(empty.getString("k"), "");
    EXPECT_EQ(empty.storedValues().count("k"), 1u);
}

TEST_F(ConfigTest, SaveWritesStoredValuesInByteOrder)
{
    auto config = makeConfig();
    config->setDefault("default_only", "never written");
    FakeProvider provider;
    provider.values["provided"] = "p";
    config->setExternalProvider(&provider);
    // The provider has this key, so the value goes to it and never reaches the file.
    config->setString("provided", "not stored");
    config->setString("b", "2");
    config->setString("a", "1  and  more");
    config->setString("Z", "upper");
    ASSERT_TRUE(config->save());
    // Byte order puts upper case first: "Z" is 0x5A and "a" is 0x61. The double blanks inside the
    // value of "a" are written unchanged.
    EXPECT_EQ(userFile(), "Z upper\na 1  and  more\nb 2\n");
    EXPECT_EQ(provider.saved, 1);
    // save does not clear the mark; the autosave does.
    EXPECT_TRUE(config->isDirty());
}

// Regression: a value set to the empty text was saved as "key " and then skipped on
// reading, so the default came back.
TEST_F(ConfigTest, EmptyValueSurvivesSaveAndLoad)
{
    auto config = makeConfig();
    config->setDefault("price_shop_discounts", "10");
    config->setString("price_shop_discounts", "");
    ASSERT_TRUE(config->save());
    // The blank after the key has to be written even with nothing behind it. Without it the line
    // would be a key alone, which the parser ignores.
    EXPECT_EQ(userFile(), "price_shop_discounts \n");

    auto reread = makeConfig();
    reread->setDefault("price_shop_discounts", "10");
    reread->load();
    EXPECT_EQ(reread->getString("price_shop_discounts"), "");
}

TEST_F(ConfigTest, AutosaveWritesOnlyWhenChanged)
{
    auto config = makeConfig();
    config->load();
    // Loading without files leaves the store clean, so this update must not create an empty
    // per-user file.
    config->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(userFile(), "<missing>");

    config->setString("k", "v");
    config->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(userFile(), "k v\n");
    EXPECT_FALSE(config->isDirty());

    // This text acts as a marker: any write by the clean store would replace it with "k v".
    device->setFile(kUser, "changed elsewhere\n");
    config->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(userFile(), "changed elsewhere\n");
}

// Regression: every change of a setting wrote the file and its backup on the main thread,
// four syncs in one frame. The device's writer takes it now.
TEST_F(ConfigTest, AutosaveHandsTheFileToTheDevicesWriter)
{
    auto config = makeConfig();
    config->setString("k", "v");
    config->update(ZTime::fromMilliseconds(16));
    // Exactly one entry: the store asks for the per-user file alone and queues no write of the
    // backup itself.
    EXPECT_EQ(device->laterWrites, std::vector<std::string>{kUser});
    EXPECT_EQ(userFile(), "k v\n");
}

// Regression: a failed write of the per-user file was taken as done; the change was
// lost unless another one followed.
TEST_F(ConfigTest, FailedSaveKeepsTheStoreDirtyAndRetries)
{
    auto config = makeConfig();
    config->setString("k", "v");
    device->writesFail = true;
    EXPECT_FALSE(config->save());
    EXPECT_TRUE(config->isDirty());

    config->update(ZTime::fromMilliseconds(16));
    EXPECT_TRUE(config->isDirty());
    EXPECT_EQ(userFile(), "<missing>");

    device->writesFail = false;
    // The delay is passed in two halves. After the first the file must still be missing although
    // writing works again. After the second the whole delay has passed, even when counted from the
    // update above.
    config->update(ZTime::fromMilliseconds(Config::kSaveRetryDelayMs / 2));
    EXPECT_EQ(userFile(), "<missing>") << "retried before the delay passed";
    config->update(ZTime::fromMilliseconds(Config::kSaveRetryDelayMs / 2));
    EXPECT_EQ(userFile(), "k v\n");
    EXPECT_FALSE(config->isDirty());
}

TEST_F(ConfigTest, FailedExplicitSaveIsRetriedByTheAutosave)
{
    auto config = makeConfig();
    config->parse("k v", true); // parsing does not mark the store
    device->writesFail = true;
    EXPECT_FALSE(config->save());
    device->writesFail = false;
    // The failed save itself makes the store due for another try. Without that the parsed value
    // would never be written, since parse leaves the store clean.
    config->update(ZTime::fromMilliseconds(Config::kSaveRetryDelayMs));
    EXPECT_EQ(userFile(), "k v\n");
}

// Regression: while an old per-user file waited for conversion, the first autosave
// replaced it with the bundle values, so a failed conversion lost every setting.
TEST_F(ConfigTest, HeldBackPerUserFileIsNotOverwrittenUntilConverted)
{
    const std::string oldFile = "max_episode 4\nhas_save_princess 1\npassed_save_princess 0\noptions_music 0\n";
    device->setFile(kBundle, "bundle 1\n");
    device->setFile(kUser, oldFile);
    auto config = makeConfig();
    // The selector gets the parsed per-user file as a store of its own, before anything is merged.
    // Returning true holds the file back, so it has to be set before load.
    config->setConverterSelector([](const Config& userFile) {
        return !userFile.has("version") && userFile.has("max_episode") && userFile.has("has_save_princess") &&
               userFile.has("passed_save_princess");
    });
    config->load();

    EXPECT_TRUE(config->hasPendingUserConfig());
    EXPECT_EQ(config->getString("max_episode"), "");
    EXPECT_EQ(config->getString("bundle"), "1");

    config->setString("options_sound", "0");
    // The device would accept this write. The save is refused because a file still waits for
    // conversion.
    EXPECT_FALSE(config->save());
    config->update(ZTime::fromMilliseconds(16));
    // A whole retry delay is passed as well, to show that the retry respects the hold and not just
    // the first autosave.
    config->update(ZTime::fromMilliseconds(Config::kSaveRetryDelayMs));
    EXPECT_EQ(userFile(), oldFile);
    EXPECT_TRUE(config->isDirty());

    auto pending = config->takePendingUserConfig();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->getString("options_music"), "0");
    // The caller copies what it wants to keep. After clearPendingUserConfig the next autosave may
    // replace the old file, so values not copied by then are gone from it, as "max_episode" is
    // below.
    config->setString("options_music", pending->getString("options_music"));
    config->clearPendingUserConfig();
    EXPECT_EQ(config->takePendingUserConfig(), nullptr);

    config->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(userFile(), "options_music 0\noptions_sound 0\n");
}

TEST_F(ConfigTest, PerUserFileOfTheCurrentVersionIsMerged)
{
    device->setFile(kUser, "version 2.0\nmax_episode 4\nhas_save_princess 1\npassed_save_princess 0\n");
    auto config = makeConfig();
    // The file holds a version, so the selector returns false and the lines are merged during
    // load.
    config->setConverterSelector([](const Config& userFile) { return !userFile.has("version"); });
    config->load();
    EXPECT_FALSE(config->hasPendingUserConfig());
    EXPECT_EQ(config->getString("max_episode"), "4");
}

TEST_F(ConfigTest, ProviderKeysBypassTheStore)
{
    device->setFile(kUser, "options_language DE\n");
    auto config = makeConfig();
    FakeProvider provider;
    provider.values["options_language"] = "FR";
    config->setExternalProvider(&provider);
    config->load();
    EXPECT_EQ(provider.loaded, 1);
    EXPECT_EQ(config->getString("options_language"), "FR");
    // The file's line of the provider's key is not stored, and the file is rewritten.
    EXPECT_FALSE(config->storedValues().contains("options_language"));
    config->update(ZTime::fromMilliseconds(16));
    // The only line belonged to the provider, so the rewritten file is empty but exists.
    EXPECT_EQ(userFile(), "");
    EXPECT_FALSE(config->isDirty());

    // A copy taken before the setter runs, to show that a provider's key changes neither the
    // stored values nor the dirty mark.
    const auto before = config->storedValues();
    config->setString("options_language", "RU");
    EXPECT_EQ(provider.values["options_language"], "RU");
    EXPECT_EQ(config->storedValues(), before);
    EXPECT_FALSE(config->isDirty());
}

TEST_F(ConfigTest, UserFileNameFunctionWinsOverTheName)
{
    auto config = makeConfig();
    // makeConfig has already set kUser, so the saved file shows which of the two wins.
    config->setUserFileNameCallback([] { return std::string("/elsewhere/config.txt"); });
    EXPECT_EQ(config->userFilePath(), "/elsewhere/config.txt");
    config->setString("k", "v");
    ASSERT_TRUE(config->save());
    EXPECT_EQ(device->files().at("/elsewhere/config.txt"), "k v\n");
}

TEST_F(ConfigTest, CollectKeysGathersStoredAndDefaultKeys)
{
    Config config;
    config.setDefault("bonus_pack_1", "{}");
    config.setDefault("my_bonus_pack", "{}");
    config.parse("bonus_pack_2 {}\nbonus_pack_1 {}", true);

    // The existing entry shows that collectKeys appends to the list and does not clear it.
    std::vector<std::string> list = {"kept"};
    config.collectKeys(list, "bonus_pack_", true);
    // "bonus_pack_1" has both a default and a stored value but is listed once.
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "bonus_pack_1", "bonus_pack_2"}));

    list.clear();
    // With false the text may stand anywhere in the key, so "my_bonus_pack" matches too. With true
    // it must be at the start.
    config.collectKeys(list, "bonus_pack", false);
    EXPECT_EQ(list, (std::vector<std::string>{"bonus_pack_1", "bonus_pack_2", "my_bonus_pack"}));

    list.clear();
    config.collectKeys(list, "", true);
    // The empty text matches every key: three distinct ones, although four were given.
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(ConfigTest, NumberedKeysComeInNumberOrder)
{
    Config config;
    // Only digits, or nothing, may follow the prefix. The three names with other text after it
    // must be left out.
    for (const char* key : {"inapp1", "inapp2", "inapp8", "inappStarterKit", "inapp_pentagram", "inapp3_afterInApp"})
        config.setDefault(key, "{}");
    config.parse("inapp10 {}\ninapp01 {}\ninapp {}", true);

    std::vector<std::string> list = {"dropped"};
    config.getKeysWithNumberSuffix(list, "inapp");
    // Unlike collectKeys, this call clears the list first. Keys are ordered by number, so
    // "inapp10" comes after "inapp8", where byte order would put it before "inapp2". The bare
    // prefix comes first, and "inapp01" precedes "inapp1", both having the number 1.
    EXPECT_EQ(list, (std::vector<std::string>{"inapp", "inapp01", "inapp1", "inapp2", "inapp8", "inapp10"}));
}

TEST_F(ConfigTest, DecryptedValuesUseTheSharedKey)
{
    Config config;
    config.setDefault("sig", "xNESTTVpJMlestR+Qe9EC1w6HXOG8s6te8JqrT9E660=");
    config.setDefault("partial", "TL3hLb2uQGptdJKbWsnMQnRhaWw=");
    EXPECT_EQ(Config::sharedKey(), "Vy0rn#Elem3nts!6");
    EXPECT_EQ(config.getDecrypted("sig"), "table signature ?sv=1&sig=abc");
    // A trailing part shorter than a block stays as decoded.
    EXPECT_EQ(config.getDecrypted("partial"), "sixteen byte blktail");
    EXPECT_EQ(config.getDecrypted("absent"), "");
}

TEST_F(ConfigTest, SharedKeyIsABundleSetting)
{
    auto* bundleDevice = new BundleDevice();
    // Takes the place of the fixture's device, so this test works through bundleDevice alone.
    Device::setInstance(bundleDevice);
    Config config;
    config.setDefault("sig", "zl88SOVj51hE8QHwyBHIBykWKISxKPZvSOevuzn3LXg=");

    bundleDevice->bundle["ZDSharedKey"] = "0123456789abcdef";
    EXPECT_EQ(Config::sharedKey(), "0123456789abcdef");
    // The setting changed after the store was built and still applies, so the key is looked up
    // when it is needed and not kept in the store.
    EXPECT_EQ(config.getDecrypted("sig"), "table signature ?sv=1&sig=abc");

    // Nine characters instead of sixteen: the setting is passed over and the built-in key is used.
    bundleDevice->bundle["ZDSharedKey"] = "too short";
    EXPECT_EQ(Config::sharedKey(), "Vy0rn#Elem3nts!6");
}

TEST_F(ConfigTest, ReloadReadsTheFilesAgainAndAsksForTheRemoteConfiguration)
{
    device->setFile(kBundle, "bundle 1\n");
    auto config = makeConfig();
    int requests = 0;
    config->setRemoteConfigRequest([&requests] { ++requests; });
    config->load();
    config->setString("set_at_start", "1");
    device->setFile(kUser, "downloaded 1\n");

    config->reload();
    // This value was never saved, and reload drops it together with the dirty mark. Anything worth
    // keeping must be saved before a reload.
    EXPECT_EQ(config->getString("set_at_start"), "");
    EXPECT_EQ(config->getString("downloaded"), "1");
    EXPECT_EQ(config->getString("bundle"), "1");
    EXPECT_FALSE(config->isDirty());
    // load ran once as well, so a count of 1 shows that only reload asks for the remote
    // configuration.
    EXPECT_EQ(requests, 1);
}

TEST_F(ConfigTest, MissingFilesAndNoDeviceReadAsEmpty)
{
    auto config = makeConfig();
    config->setDefault("d", "1");
    config->load();
    EXPECT_TRUE(config->storedValues().empty());
    EXPECT_EQ(config->getString("d"), "1");

    // Without a device there are no files to read or write. load must cope with that, and save
    // must report failure and keep the change marked.
    Device::setInstance(nullptr);
    auto orphan = makeConfig();
    orphan->load();
    orphan->setString("k", "v");
    EXPECT_FALSE(orphan->save());
    EXPECT_TRUE(orphan->isDirty());
}

// Fault guarded: every save copied the bundle's values into the per-user file, which then
// masked a newer release's "data/config.txt" for good.
TEST_F(ConfigTest, ShippedConfigurationUpdatesTakeEffect)
{
    device->setFile(kBundle, "tuning 1\nserver old.example.org\n");
    auto config = makeConfig();
    config->setDefault("tuning", "0");
    config->load();
    config->setString("options_music", "0");
    config->parse("from_server 7", true); // a server text is a run-time value
    ASSERT_TRUE(config->save());
    // "tuning" and "server" come from the bundle and stay out of the file. Only values set or
    // parsed at run time are written.
    EXPECT_EQ(userFile(), "from_server 7\noptions_music 0\n");

    // Plays a newer release: the bundle file changes while the per-user file stays as saved.
    device->setFile(kBundle, "tuning 2\nserver new.example.org\nadded 1\n");
    auto next = makeConfig();
    next->setDefault("tuning", "0");
    next->load();
    EXPECT_EQ(next->getString("tuning"), "2");
    EXPECT_EQ(next->getString("server"), "new.example.org");
    EXPECT_EQ(next->getString("added"), "1");
    EXPECT_EQ(next->getString("options_music"), "0");
    EXPECT_EQ(next->getString("from_server"), "7");
    // has and collectKeys must look at the bundle layer too, as "added" is neither stored nor a
    // default.
    EXPECT_TRUE(next->has("added"));
    std::vector<std::string> keys;
    next->collectKeys(keys, "add", true);
    EXPECT_EQ(keys, std::vector<std::string>{"added"});

    // A value set at run time still wins over the bundle's.
    next->setString("tuning", "5");
    ASSERT_TRUE(next->save());
    device->setFile(kBundle, "tuning 3\n");
    auto third = makeConfig();
    third->load();
    EXPECT_EQ(third->getString("tuning"), "5");
}

// A per-user file of an earlier version holds a copy of every bundle value: it keeps
// working, and its copies stop masking the bundle once it is written again.
TEST_F(ConfigTest, PerUserFileWithBundleCopiesKeepsWorking)
{
    device->setFile(kBundle, "a 1\nb 2\nc 3\n");
    device->setFile(kUser, "a 1\nb 20\nc 3\nmine x y\n");
    auto config = makeConfig();
    config->load();
    EXPECT_EQ(config->getString("a"), "1");
    EXPECT_EQ(config->getString("b"), "20");
    EXPECT_EQ(config->getString("mine"), "x y");
    EXPECT_TRUE(config->isDirty()); // to drop the copies from the file
    config->update(ZTime::fromMilliseconds(16));
    // "a 1" and "c 3" equal the bundle's lines and are dropped, "b 20" differs and stays. A value
    // that merely happens to equal the bundle's is treated the same way, so it follows the bundle
    // later: "c" reads 30 below.
    EXPECT_EQ(userFile(), "b 20\nmine x y\n");

    device->setFile(kBundle, "a 10\nb 2\nc 30\n");
    auto next = makeConfig();
    next->load();
    EXPECT_EQ(next->getString("a"), "10");
    EXPECT_EQ(next->getString("b"), "20");
    EXPECT_EQ(next->getString("c"), "30");
    EXPECT_FALSE(next->isDirty());
}

// Fault guarded: token lines a "config.txt" already held (or a server text added) stayed
// in the stored values and were written back to the plain file after the provider came.
TEST_F(ConfigTest, ProviderKeysLeaveTheStoredValuesAndTheFile)
{
    device->setFile(kUser, "options_music 0\nsocial_net_TwitterToken tw-secret\nsocial_net_PushToken push-1\n");
    auto config = makeConfig();
    config->load();
    // Until a provider claims them, such lines are ordinary stored values and do not mark the
    // store.
    EXPECT_EQ(config->getString("social_net_TwitterToken"), "tw-secret");
    EXPECT_FALSE(config->isDirty());

    FakeProvider provider;
    // Empty values are enough, since the presence of a key decides that it is the provider's.
    provider.values["social_net_TwitterToken"] = "";
    provider.values["social_net_PushToken"] = "";
    provider.values["social_net_TwitterVerifier"] = "";
    config->setExternalProvider(&provider);
    EXPECT_EQ(config->storedValues(), (std::map<std::string, std::string>{{"options_music", "0"}}));
    // Dropping the claimed keys has to mark the store, or the file would keep their lines until
    // some other setting changed.
    EXPECT_TRUE(config->isDirty());
    config->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(userFile(), "options_music 0\n");

    // Text parsed after the provider was set is filtered as well: of these three lines only
    // "from_server" is stored.
    config->parse("social_net_TwitterVerifier v-1\nsocial_net_TwitterToken t-2\nfrom_server 1", true);
    EXPECT_EQ(config->storedValues().count("social_net_TwitterVerifier"), 0u);
    ASSERT_TRUE(config->save());
    EXPECT_EQ(userFile(), "from_server 1\noptions_music 0\n");
}

} // namespace

// A settings file damaged two ways: "hints 5" in UTF-16, and random bytes around "hints".
std::string utf16Hints()
{
    // The length must be given because the text holds null bytes, at the first of which a plain
    // string constructor would stop. The escape before the 5 uses all three octal digits, as a
    // shorter one would take the 5 as part of itself.
    return std::string("\xff\xfeh\0i\0n\0t\0s\0 \0005\0", 16);
}
std::string randomBytesHints()
{
    return std::string("\x93\xa1\x07\xfe hints\x00\x81\x9c\x02", 12);
}

// A damaged per-user file never silently drops what the player bought: it is set aside
// (so the device's next write cannot copy it over the backup), and the backup is read when
// it is whole.
TEST_F(ConfigTest, DamagedUserFileIsSetAsideAndTheBackupRead)
{
    const std::string utf16 = utf16Hints();
    const std::string randomBytes = randomBytesHints();
    struct Case {
        const char* name;
        std::string text;
        // Makes the device refuse to read the file although it exists.
        bool unreadable;
        bool setAside;
    };
    // A last line without a line feed counts as damage even when it looks complete: "hints 1" may
    // be the start of "hints 10".
    const Case cases[] = {
        {"random bytes", randomBytes, false, true},
        {"UTF-16", utf16, false, true},
        {"empty (damaged only when the backup holds values)", "", false, true},
        {"torn last line", "mana 1\nhin", false, true},
        {"cut inside a value", "mana 1\nhints 1", false, true},
        {"unreadable", "hints 9\n", true, true},
        {"whole", "hints 9\n", false, false},
    };
    for (const bool backupWhole : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (backupWhole ? ", whole backup" : ", no backup"));
            // Also removes the ".broken" copy of the case before, which would otherwise satisfy
            // the check below.
            device->removeAllFiles();
            device->setFile(kUser, c.text);
            if (c.unreadable)
                device->unreadableFiles = {kUser};
            if (backupWhole)
                device->setFile(kUserBackup, "hints 5\nmana 3\n");
            // The store names a damaged file on standard output. Each capture has to be ended
            // before the next one starts.
            testing::internal::CaptureStdout();
            auto config = makeConfig();
            config->load();
            const std::string log = testing::internal::GetCapturedStdout();
            // Cleared before the checks and before the next case, which may use a readable file of
            // the same name.
            device->unreadableFiles.clear();
            // An empty file is set aside only when a backup exists. Without one it may simply hold
            // no settings, so it is left in place.
            const bool setAside = c.setAside && (backupWhole || !c.text.empty() || c.unreadable);
            EXPECT_EQ(device->files().contains(std::string(kUser) + ".broken"), setAside);
            if (c.text.empty() && !setAside)
                continue;
            if (!setAside) {
                EXPECT_EQ(config->getString("hints"), "9");
                EXPECT_EQ(log.find(kUser), std::string::npos) << log;
                continue;
            }
            EXPECT_NE(log.find(kUser), std::string::npos) << log;
            EXPECT_EQ(userFile(), "<missing>") << "moved, so its next write leaves the backup alone";
            if (!c.unreadable)
                EXPECT_EQ(device->files().at(std::string(kUser) + ".broken"), c.text);
            if (backupWhole) {
                // The values come from the backup alone and are not mixed with the damaged file:
                // "mana" is 3, not the 1 of the torn text.
                EXPECT_EQ(config->getString("hints"), "5");
                EXPECT_EQ(config->getString("mana"), "3");
                EXPECT_EQ(device->files().at(kUserBackup), "hints 5\nmana 3\n");
            }
        }
    }
    // A backup alone is read.
    device->removeAllFiles();
    device->setFile(kUserBackup, "hints 5\n");
    {
        auto alone = makeConfig();
        testing::internal::CaptureStdout();
        alone->load();
        // Reading from the backup because the per-user file is missing is logged too, under the
        // backup's path.
        EXPECT_NE(testing::internal::GetCapturedStdout().find(kUserBackup), std::string::npos);
        EXPECT_EQ(alone->getString("hints"), "5");
    }
    // Without a backup, the whole lines of a text whose bytes are sound are kept.
    device->removeAllFiles();
    // The line "mana 1" ends with a line feed and is kept, although the line after it is torn.
    device->setFile(kUser, "mana 1\nhin");
    auto config = makeConfig();
    testing::internal::CaptureStdout();
    config->load();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(config->getString("mana"), "1");
}

// A damaged backup was rewritten from "config.txt" at the next save with no copy kept: it is
// moved aside at load, before any save, and the per-user file is read as ever.
TEST_F(ConfigTest, DamagedBackupIsSetAsideBeforeTheNextSave)
{
    struct Case {
        const char* name;
        std::string text;
        bool unreadable;
        bool setAside;
    };
    // An empty backup is left where it is, since it holds nothing worth a copy.
    const Case cases[] = {
        {"random bytes", randomBytesHints(), false, true},
        {"UTF-16", utf16Hints(), false, true},
        {"unreadable", "hints 5\n", true, true},
        {"whole", "hints 5\n", false, false},
        {"empty", "", false, false},
    };
    const std::string backupCopy = std::string(kUserBackup) + ".broken";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->removeAllFiles();
        device->setFile(kUser, "hints 9\n");
        device->setFile(kUserBackup, c.text);
        if (c.unreadable)
            device->unreadableFiles = {kUserBackup};
        testing::internal::CaptureStdout();
        auto config = makeConfig();
        config->load();
        const std::string log = testing::internal::GetCapturedStdout();
        device->unreadableFiles.clear();
        // The state of the backup has no influence on the values while the per-user file is whole.
        EXPECT_EQ(config->getString("hints"), "9");
        EXPECT_EQ(device->files().contains(backupCopy), c.setAside);
        if (!c.setAside) {
            EXPECT_EQ(device->files().at(kUserBackup), c.text);
            continue;
        }
        EXPECT_NE(log.find(kUserBackup), std::string::npos) << log;
        EXPECT_FALSE(device->files().contains(kUserBackup)) << "moved, not left to be written over";
        if (!c.unreadable)
            EXPECT_EQ(device->files().at(backupCopy), c.text);
        config->setString("hints", "7");
        EXPECT_TRUE(config->save());
        // Completes the queued writes, so the checks below see the files as they are after the
        // save and not before it.
        device->flushWrites();
        EXPECT_EQ(userFile(), "hints 7\n");
        if (!c.unreadable)
            EXPECT_EQ(device->files().at(backupCopy), c.text) << "the copy stays";
    }
}

// The bundle's configuration names itself when it is damaged.
TEST_F(ConfigTest, DamagedBundleFileIsNamed)
{
    // Eight bytes: the two-byte mark and three characters of two bytes each. The length is needed
    // because of the null bytes.
    device->setFile(kBundle, std::string("\xff\xfek\0e\0y\0", 8));
    auto config = makeConfig();
    testing::internal::CaptureStdout();
    config->load();
    const std::string log = testing::internal::GetCapturedStdout();
    // Only the message is checked: the log must contain the bundle's path, so that the damaged
    // file can be identified.
    EXPECT_NE(log.find(kBundle), std::string::npos) << log;
}
