/*
 * These tests drive a settings store that answers a fixed set of keys, as text or as flags, and
 * keeps them in one file in the documents folder. A restart is imitated by building another store
 * over the same folder, so what it answers must come from disk. The first four tests use the store
 * alone, and the last two plug it into a Config as its external provider and then read the text
 * file that Config writes. Those two also need a HostDevice installed as the current Device before
 * Config is used, and they clear it at the end.
 */
#include "linux/HostExternalConfig.h"

#include "core/config/Config.h"
#include "linux/HostDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using host::HostExternalConfig;
using testsupport::readFileBytes;
using testsupport::TempDir;

TEST(HostExternalConfigTest, FirstRunAnswersTheRegisteredDefaults)
{
    TempDir documents;
    HostExternalConfig settings(documents.str());
    // Each key is read both ways because text and flag come from one value: "1" reads as true,
    // while "0", "AUTO" and an empty text read as false.
    const struct {
        const char* key;
        const char* text;
        bool flag;
    } cases[] = {
        {"options_language", "AUTO", false},     {"options_notifications", "1", true},
        {"social_net_PushToken", "", false},     {"options_2816", "0", false},
        {"social_net_FaceBookToken", "", false}, {"social_net_TwitterSecret", "", false},
        {"social_net_TwitterToken", "", false},  {"social_net_TwitterVerifier", "", false},
        {"TwitterConnected", "0", false},        {"social_net_facebook_app_secret", "", false},
    };
    for (const auto& c : cases) {
        // No file exists yet, so has() has to go by the known keys and not by what was stored.
        EXPECT_TRUE(settings.has(c.key)) << c.key;
        EXPECT_EQ(settings.getString(c.key), c.text) << c.key;
        EXPECT_EQ(settings.getBool(c.key), c.flag) << c.key;
    }
    // The last entry differs from a known key only in case, so key matching must be
    // case-sensitive. The empty key counts as unknown too.
    for (const char* other : {"options_music", "config", "", "OPTIONS_LANGUAGE"}) {
        EXPECT_FALSE(settings.has(other)) << other;
        settings.setString(other, "x");
        EXPECT_EQ(settings.getString(other), "") << other;
    }
    EXPECT_FALSE(std::filesystem::exists(settings.filePath())); // nothing written for unknown keys
}

TEST(HostExternalConfigTest, AFlagGivenAsTextIsAWordOrAWholeNumber)
{
    TempDir documents;
    HostExternalConfig settings(documents.str());
    // A number must use up the whole text: "1x" is false although it starts with 1, and "0.5" is
    // false because it is not whole. The sign does not matter, so "-1" is true like any other
    // nonzero number.
    const struct {
        const char* text;
        bool flag;
    } cases[] = {
        {"yes", true}, {"TRUE", true}, {"no", false}, {"false", false}, {"", false},    {"1", true},
        {"-1", true},  {"0", false},   {"1x", false}, {"nan", false},   {"0.5", false}, {"on", false},
    };
    for (const auto& c : cases) {
        // The same store and key serve every row, so each value must replace the one before: "no"
        // has to turn off the flag that "TRUE" left on.
        settings.setString("options_2816", c.text);
        EXPECT_EQ(settings.getBool("options_2816"), c.flag) << c.text;
    }
    // The loop has already been through "1x" once, so the message must come again for a repeated
    // bad text and not just the first time.
    testing::internal::CaptureStdout();
    settings.setString("options_2816", "1x");
    EXPECT_FALSE(settings.getBool("options_2816"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(settings.filePath() + ": options_2816: \"1x\""), std::string::npos) << log;
}

TEST(HostExternalConfigTest, ValuesSurviveARestartInAnOwnerOnlyFile)
{
    TempDir documents;
    {
        HostExternalConfig settings(documents.str());
        settings.setString("options_language", "de");
        settings.setBool("options_2816", true);
        settings.setString("options_notifications", "0");
        // The quotes and the final backslash need escaping in the file. Written raw, the first
        // quote would end the value early and the backslash would swallow the closing quote.
        settings.setString("social_net_PushToken", "token \"with\" quotes\\");
    }
    HostExternalConfig settings(documents.str());
    EXPECT_EQ(settings.getString("options_language"), "de");
    EXPECT_EQ(settings.getString("options_2816"), "1");
    EXPECT_TRUE(settings.getBool("options_2816"));
    EXPECT_EQ(settings.getString("options_notifications"), "0");
    EXPECT_FALSE(settings.getBool("options_notifications"));
    EXPECT_EQ(settings.getString("social_net_PushToken"), "token \"with\" quotes\\");

    struct stat info { };
    // A failed stat would leave info zeroed and make the mode check below meaningless, so the test
    // stops here in that case.
    ASSERT_EQ(::stat(settings.filePath().c_str(), &info), 0);
    // The mask drops the file type bits, leaving read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(HostExternalConfigTest, DamagedFileFallsBackToTheDefaults)
{
    // Four of these cannot be read as an object at all. The fourth entry is a well-formed object
    // with a number where text belongs and an unknown key, so only its entries are unusable.
    const char* texts[] = {"", "{", "[1,2]", "{\"options_language\": 5, \"stray\": \"x\"}", "\xff\xfe"};
    for (const char* text : texts) {
        TempDir documents;
        testsupport::writeFileBytes(documents.path() / HostExternalConfig::kFileName, text);
        HostExternalConfig settings(documents.str());
        EXPECT_EQ(settings.getString("options_language"), "AUTO") << text;
        EXPECT_TRUE(settings.getBool("options_notifications")) << text;
        // Kept aside before a save writes in its place.
        const fs::path kept = documents.path() / (std::string(HostExternalConfig::kFileName) + ".broken");
        // True for the fourth text alone, since "{" has no quote after the brace. A file that
        // parses as an object is not required to be set aside.
        const bool object = std::string(text).starts_with("{\"");
        if (!object)
            EXPECT_EQ(readFileBytes(kept), text) << text;
        // This save creates a new file under the original name, and the copy set aside must still
        // hold the damaged bytes afterwards.
        settings.setString("options_language", "de");
        if (!object)
            EXPECT_EQ(readFileBytes(kept), text) << text;
    }
    // A folder in its place is moved aside too.
    TempDir documents;
    // A file can be neither opened for writing nor renamed over a directory, so the save below
    // works only once the folder is out of the way.
    fs::create_directory(documents.path() / HostExternalConfig::kFileName);
    HostExternalConfig settings(documents.str());
    settings.setString("options_language", "de");
    EXPECT_TRUE(fs::is_directory(documents.path() / (std::string(HostExternalConfig::kFileName) + ".broken")));
    // The first store is still alive here, so the value must have reached the disk during
    // setString and not in a destructor.
    EXPECT_EQ(HostExternalConfig(documents.str()).getString("options_language"), "de");
}

// Through the configuration store: provider keys live only in the provider's file.
TEST(HostExternalConfigTest, ProviderKeysNeverEnterTheConfigurationFile)
{
    TempDir documents;
    TempDir cache;
    auto* device = new host::HostDevice({testsupport::resourcesDir().string(), documents.str(), cache.str()});
    Device::setInstance(device);
    const std::string userFile = documents.str() + "/config.txt";
    const std::string token = "push-token-0123456789abcdef";
    {
        HostExternalConfig settings(documents.str());
        Config config;
        config.setUserFileName(userFile);
        config.setExternalProvider(&settings);
        testing::internal::CaptureStdout();
        config.setString("social_net_PushToken", token);
        config.setString("social_net_FaceBookToken", "fb-secret-token");
        config.setString("options_notifications", "0");
        config.setString("options_music", "1");
        EXPECT_TRUE(config.save());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find(token), std::string::npos);
        EXPECT_EQ(config.getString("social_net_PushToken"), token);
    }
    device->flushWrites(); // the configuration goes down on the save writer
    const std::string saved = readFileBytes(userFile);
    // Shows that the file was really written, since the searches for absent text below would also
    // pass on an empty one.
    EXPECT_NE(saved.find("options_music 1"), std::string::npos);
    EXPECT_EQ(saved.find("PushToken"), std::string::npos);
    EXPECT_EQ(saved.find(token), std::string::npos);
    EXPECT_EQ(saved.find("fb-secret-token"), std::string::npos);
    EXPECT_EQ(saved.find("options_notifications"), std::string::npos);

    // The next run reads them back through a new provider.
    HostExternalConfig settings(documents.str());
    Config config;
    config.setUserFileName(userFile);
    config.setExternalProvider(&settings);
    config.load();
    EXPECT_EQ(config.getString("social_net_PushToken"), token);
    EXPECT_EQ(config.getString("options_notifications"), "0");
    EXPECT_EQ(config.getString("options_language"), "AUTO");
    Device::setInstance(nullptr);
}

// Fault guarded: a "config.txt" that already held token lines kept them after the provider
// was installed and the store saved; so did the backup of the file's previous content.
TEST(HostExternalConfigTest, TokensAlreadyInTheConfigurationFileAreRemoved)
{
    TempDir documents;
    TempDir cache;
    auto* device = new host::HostDevice({testsupport::resourcesDir().string(), documents.str(), cache.str()});
    Device::setInstance(device);
    const std::string userFile = documents.str() + "/config.txt";
    const std::string backup = documents.str() + "/config_bk.txt";
    const char* secrets[] = {"tw-token-1", "tw-secret-2", "tw-verifier-3", "fb-token-4", "push-5", "fb-secret-6"};
    testsupport::writeFileBytes(userFile, "options_music 0\n"
                                          "social_net_TwitterToken tw-token-1\n"
                                          "social_net_TwitterSecret tw-secret-2\n"
                                          "social_net_TwitterVerifier tw-verifier-3\n"
                                          "social_net_FaceBookToken fb-token-4\n"
                                          "social_net_PushToken push-5\n"
                                          "social_net_facebook_app_secret fb-secret-6\n");
    {
        Config config;
        config.setUserFileName(userFile);
        // Loading before the provider is installed puts the token lines into Config's own values,
        // which is the state the installation has to clear up.
        config.load();
        HostExternalConfig settings(documents.str());
        config.setExternalProvider(&settings);
        // One update, without a call to save(), must leave no change pending.
        config.update(ZTime::fromMilliseconds(16));
        EXPECT_FALSE(config.isDirty());
        EXPECT_EQ(config.getString("options_music"), "0");
        // The old value is dropped and not handed over to the provider, which still answers its
        // empty default.
        EXPECT_EQ(config.getString("social_net_TwitterVerifier"), "");

        // A server text cannot put them back either.
        config.parse("social_net_TwitterVerifier tw-verifier-3\nsocial_net_TwitterToken tw-token-1\n", true);
        config.setString("social_net_TwitterVerifier", "held-by-provider");
        EXPECT_TRUE(config.save());
        EXPECT_EQ(settings.getString("social_net_TwitterVerifier"), "held-by-provider");
    }
    // Of the seven original lines only the one whose key the provider does not hold is left, with
    // its value unchanged.
    EXPECT_EQ(readFileBytes(userFile), "options_music 0\n");
    for (const std::string& path : {userFile, backup}) {
        const std::string text = readFileBytes(path);
        for (const char* secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << path << ": " << secret;
        EXPECT_EQ(text.find("held-by-provider"), std::string::npos) << path;
    }
    Device::setInstance(nullptr);
}

} // namespace
