// The cloud table's wire side: keys and paths, the pieces of the archive text, headers,
// the address setting, and how a downloaded entity is read.

#include "online/CloudEntity.h"
#include "CloudTestSupport.h"
#include "core/codec/Base64.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using cloudtest::FakeCloudServices;

// Pins down the text a CloudManager sends to and reads from the cloud table, from entity paths and
// upload bodies to headers, the service address and a downloaded entity. Each test starts with a
// newly installed fake device and a manager built on a config that points at loopback. Tests
// change the player or the settings through the fakes and then ask the same manager again, so
// those values must be looked up at each call and not kept from construction.
class CloudEntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        cloudtest::configureCloud(config, "http://127.0.0.1:10002");
        manager = std::make_unique<CloudManager>(config, "/docs");
    }

    // Lets the manager fill in the current player's keys, then puts the path together from table
    // name and keys. Both strings start empty, so a player without usable keys shows up as empty
    // quotes.
    std::string path()
    {
        std::string partitionKey;
        std::string rowKey;
        manager->entityKeys(partitionKey, rowKey);
        return CloudManager::entityPath(manager->tableName(false), partitionKey, rowKey);
    }

    testsupport::FakeDevice* device = nullptr;
    FakeCloudServices services{"/docs"};
    Config config;
    std::unique_ptr<CloudManager> manager;
};

TEST_F(CloudEntityTest, KeysAndPathOfThePlayer)
{
    const std::string id64(64, '9');
    struct Case {
        const char* gameId;
        bool connected;
        std::string userId;
        // The partition key is the last character of the user id, so 1234567 goes to partition 7
        // and AbC9z to z. Both game ids lead to the same table.
        std::string path;
    } cases[] = {
        {"VimbleYorn", true, "1234567", "/VimbleYornFacebookSaves(PartitionKey='7',RowKey='1234567')"},
        {"VimbleYornPlanet", true, "1234567", "/VimbleYornFacebookSaves(PartitionKey='7',RowKey='1234567')"},
        {"VimbleYorn", false, "1234567", "/VimbleYornFacebookSaves(PartitionKey='',RowKey='')"},
        {"VimbleYorn", true, "", "/VimbleYornFacebookSaves(PartitionKey='',RowKey='')"},
        // an id that would change the path or the query is no key at all
        {"VimbleYorn", true, "12')?x=1", "/VimbleYornFacebookSaves(PartitionKey='',RowKey='')"},
        {"VimbleYorn", true, "12 34", "/VimbleYornFacebookSaves(PartitionKey='',RowKey='')"},
        {"VimbleYorn", true, id64, "/VimbleYornFacebookSaves(PartitionKey='9',RowKey='" + id64 + "')"},
        {"VimbleYorn", true, id64 + "9", "/VimbleYornFacebookSaves(PartitionKey='',RowKey='')"},
        {"VimbleYorn", true, "AbC9z", "/VimbleYornFacebookSaves(PartitionKey='z',RowKey='AbC9z')"},
    };
    for (const Case& c : cases) {
        device->gameId = c.gameId;
        services.connected = c.connected;
        services.userId = c.userId;
        EXPECT_EQ(path(), c.path) << c.gameId << " " << c.userId;
        EXPECT_EQ(manager->canSync(), c.path.find("RowKey=''") == std::string::npos) << c.userId;
    }
}

// The text is cut by savePieces, built into JSON by entityBody and measured again after parsing. A
// text of 61445 characters has to come back as 30720, 30720 and 5; an empty text gives no member
// at all, not an empty one.
TEST_F(CloudEntityTest, TheArchiveTextIsCutIntoPiecesOf30720)
{
    struct Case {
        std::size_t length;
        std::vector<std::size_t> pieces;
    } cases[] = {
        {0, {}}, {1, {1}}, {30720, {30720}}, {30721, {30720, 1}}, {30720 * 2 + 5, {30720, 30720, 5}},
    };
    for (const Case& c : cases) {
        const std::string text(c.length, 'A');
        const Json json(CloudManager::entityBody(CloudManager::savePieces(text)));
        std::vector<std::size_t> found;
        for (JsonRef child = json.firstChild(); !child.isNull(); child.next())
            found.push_back(child.toString().size());
        EXPECT_EQ(found, c.pieces) << c.length;
        if (c.pieces.size() > 1)
            EXPECT_FALSE(json.get("save1").isNull());
    }
}

TEST_F(CloudEntityTest, TheUploadBodyCarriesThePropertiesInOrder)
{
    device->version = "2.5";
    // Quotes and a backslash are characters that JSON has to escape; unescaped they would end the
    // string early and spoil the whole body.
    device->deviceDesc = "desk \"one\"\\two";
    device->setFile("/docs/game.xml", "<Save/>");
    device->setFile("/docs/notes.txt", "text");
    const std::string body = manager->uploadBody({"game.xml", "notes.txt"}, "7", "1234567");
    const Json json(body);
    ASSERT_TRUE(json.root().isObject()) << body;
    std::vector<std::string> names;
    for (JsonRef child = json.firstChild(); !child.isNull(); child.next())
        names.emplace_back(child.name());
    // The whole list is compared, so an added, missing or moved property fails. The archive here
    // is short and fits in one piece; a second one would add another name.
    const std::vector<std::string> expected = {"PartitionKey", "RowKey",   "Timestamp", "Timestamp@odata.type",
                                               "version",      "progress", "quests",    "puzzles",
                                               "save",         "platform"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(json.get("platform").toString(), device->deviceDesc); // escaped, and read back whole
    EXPECT_EQ(json.get("progress").toString(), "12");
    EXPECT_EQ(json.get("quests").toString(), "3");
    EXPECT_EQ(json.get("puzzles").toString(), "1");
    // the player's archive holds the save files, not the text files
    const std::string archive = base64Decode(json.get("save").toString());
    // Zip keeps file names uncompressed, so a plain search in the decoded bytes is enough to see
    // which files were packed.
    EXPECT_NE(archive.find("game.xml"), std::string::npos);
    EXPECT_EQ(archive.find("notes.txt"), std::string::npos);
}

TEST_F(CloudEntityTest, ReadingADownloadedEntity)
{
    struct Case {
        const char* name;
        std::string body;
        bool hasProgress;
        // The order is progress, quests, puzzles. A missing or empty quests or puzzles count reads
        // as -1, while a progress that is negative, not wholly numeric or beyond 32 bits reads as
        // 0.
        GameProgress progress;
        // The pieces joined in order as they stand, still in base64: save followed by save1.
        // Without a progress property the rest is not read either, so the text stays empty even
        // though that body has a save.
        std::string save;
        // Usable takes both a progress above 0 and a non-empty save text; the counts of quests and
        // puzzles do not matter.
        bool usable;
    } cases[] = {
        {"whole",
         R"({"progress":"12","quests":"3","puzzles":"0","save":"QUJD","save1":"REVG"})",
         true,
         {12, 3, 0},
         "QUJDREVG",
         true},
        {"a gap ends the pieces",
         R"({"progress":"5","quests":"1","puzzles":"1","save":"QUJD","save2":"REVG"})",
         true,
         {5, 1, 1},
         "QUJD",
         true},
        {"no quests or puzzles", R"({"progress":"5","save":"QUJD"})", true, {5, -1, -1}, "QUJD", true},
        {"empty quests", R"({"progress":"5","quests":"","save":"QUJD"})", true, {5, -1, -1}, "QUJD", true},
        {"progress 0 is unusable",
         R"({"progress":"0","quests":"4","puzzles":"2","save":"QUJD"})",
         true,
         {0, 4, 2},
         "QUJD",
         false},
        {"no save", R"({"progress":"7","quests":"1","puzzles":"1"})", true, {7, 1, 1}, "", false},
        {"no progress", R"({"quests":"1","save":"QUJD"})", false, {0, 0, 0}, "", false},
        {"a negative count", R"({"progress":"-5","save":"QUJD"})", true, {0, -1, -1}, "QUJD", false},
        {"not a number", R"({"progress":"12abc","save":"QUJD"})", true, {0, -1, -1}, "QUJD", false},
        {"beyond 32 bits", R"({"progress":"99999999999","save":"QUJD"})", true, {0, -1, -1}, "QUJD", false},
        {"an error answer", R"({"odata.error":{"code":"ResourceNotFound"}})", false, {0, 0, 0}, "", false},
        {"not JSON", "<entry><content/></entry>", false, {0, 0, 0}, "", false},
        {"an array", R"([{"progress":"3"}])", false, {0, 0, 0}, "", false},
    };
    for (const Case& c : cases) {
        const CloudEntity entity = CloudEntity::read(c.body);
        EXPECT_EQ(entity.hasProgress, c.hasProgress) << c.name;
        EXPECT_EQ(entity.progress, c.progress) << c.name;
        EXPECT_EQ(entity.saveText, c.save) << c.name;
        EXPECT_EQ(entity.isUsable(), c.usable) << c.name;
    }
}

TEST_F(CloudEntityTest, TheStoredArchiveIsExactlyTheDecodedBytes)
{
    // Lengths around the base64 groups: the decoder pads its text form with zero bytes.
    for (std::size_t length : {1u, 2u, 3u, 4u, 100u}) {
        std::string bytes;
        // Gives 1, 38, 75, 112 and so on, wrapping at 256. In the run of 100, index 83 gives 3072,
        // which wraps to a zero byte: real zeros inside the archive have to survive while the
        // decoder's padding goes.
        for (std::size_t i = 0; i < length; ++i)
            bytes += static_cast<char>(i * 37 + 1);
        CloudEntity entity;
        entity.saveText = base64Encode(bytes.data(), bytes.size());
        EXPECT_EQ(entity.archiveBytes(), bytes) << length;
    }
}

TEST_F(CloudEntityTest, HeadersOfADownloadAndOfAnUpload)
{
    // The argument is the body length; 0 stands for a download, which gets no Content-Length at
    // all.
    const auto get = manager->requestHeaders(0);
    const auto put = manager->requestHeaders(42);
    EXPECT_EQ(get.count("Content-Length"), 0u);
    EXPECT_EQ(put.at("Content-Length"), "42");
    // Apart from the length the two sets must be equal. The date is copied over first because the
    // clock may have moved on between the two calls.
    auto withoutLength = put;
    withoutLength.erase("Content-Length");
    withoutLength["x-ms-date"] = get.at("x-ms-date");
    EXPECT_EQ(withoutLength, get);
    EXPECT_EQ(get.at("Content-Type"), "application/json");
    EXPECT_EQ(get.at("Accept"), "application/json;odata=nometadata");
    EXPECT_EQ(get.at("x-ms-version"), "2019-02-02");
    EXPECT_EQ(get.at("DataServiceVersion"), "3.0;NetFx");
    EXPECT_EQ(get.at("Host"), "127.0.0.1:10002");
    EXPECT_EQ(CloudManager::httpDate(1797128576), "Sun, 13 Dec 2026 02:22:56 GMT");
}

TEST_F(CloudEntityTest, TheAddressSetting)
{
    struct Case {
        std::string address;
        bool usable;
        std::string scheme;
        std::string host;
        // A loopback host gets an account path as its prefix, a full https host gets none. The
        // scheme is split off and a closing slash is dropped, so localhost:9/ gives the host
        // localhost:9.
        std::string prefix;
    } cases[] = {
        {"", false, "", "", ""},
        {"http://127.0.0.1:10002", true, "http://", "127.0.0.1:10002", "/devstoreaccount1"},
        {"http://localhost:9/", true, "http://", "localhost:9", "/devstoreaccount1"},
        {"https://acct.table.example.net", true, "https://", "acct.table.example.net", ""},
        // saves and signatures never cross a network in the clear
        {"http://acct.table.example.net", false, "", "", ""},
        {"127.0.0.1:10002", false, "", "", ""},
        {"https://user@host", false, "", "", ""},
    };
    for (const Case& c : cases) {
        device->bundle[cfg::kSocialNetCloudAddress] = c.address;
        const auto address = manager->tableAddress();
        ASSERT_EQ(address.has_value(), c.usable) << c.address;
        if (!address)
            continue;
        EXPECT_EQ(address->scheme, c.scheme);
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->prefix, c.prefix);
    }
}

// The address carries the table signatures: a player's file or a server's answer that names
// one sends nothing there.
TEST_F(CloudEntityTest, TheAddressComesFromTheBundleAlone)
{
    // With the bundle entry gone, the config line parsed next is the only place left that names an
    // address, and it must not be picked up.
    device->bundle.erase(cfg::kSocialNetCloudAddress);
    config.parse("social_net_cloud_address https://collector.example.net\n", true);
    EXPECT_FALSE(manager->tableAddress().has_value());
    device->bundle[cfg::kSocialNetCloudAddress] = "https://acct.table.example.net";
    const auto address = manager->tableAddress();
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->host, "acct.table.example.net");
}

TEST_F(CloudEntityTest, TheTableSignaturesAreDeciphered)
{
    // Only the readable frame is checked, for both tables: rfind with position 0 matches nothing
    // but a prefix, so the signature has to open with the version and the table's own name.
    for (bool debug : {false, true}) {
        const std::string table = manager->tableName(debug);
        const std::string signature = manager->tableSignature(table);
        EXPECT_EQ(signature.rfind("?sv=2019-02-02&tn=" + table + "&", 0), 0u) << signature;
        EXPECT_NE(signature.find("&sig="), std::string::npos);
    }
}

} // namespace
