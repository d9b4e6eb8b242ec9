/*
 * Checks how save files are packed into a zip archive and restored from one through Application,
 * and how SaveArchive recovers a replacement that was cut short. Restoring is all or nothing:
 * entries are checked and read first, then staged beside the real files, then moved into place
 * under a marker, and a failure before that point leaves the folder as it was. The tests build
 * archives directly with ZipWriter, so they can hold names that packing would refuse. Most compare
 * the fake device's whole file map, which also exposes stray or leftover files.
 */
#include "core/app/SaveArchive.h"

#include "core/app/Application.h"
#include "core/codec/ZipReader.h"
#include "core/codec/ZipWriter.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using testsupport::FakeApplicationServices;
using testsupport::FakeDevice;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Has no trailing slash; the file paths below add their own.
constexpr char kDocs[] = "/docs";

// Returns the zip as a string. The length is passed explicitly because zip data contains zero
// bytes, at which a plain C string would end.
std::string makeArchive(const Entries& entries)
{
    ZipWriter writer;
    for (const auto& [name, bytes] : entries)
        EXPECT_TRUE(writer.addFile(name, bytes.data(), bytes.size()));
    std::size_t size = 0;
    ZipBytes archive = writer.finish(size);
    return std::string(reinterpret_cast<const char*>(archive.get()), size);
}

// Lists names and contents in archive order, stopping at the first empty result from the reader.
Entries readArchive(const std::string& archive)
{
    Entries entries;
    ZipReader reader(archive.data(), archive.size());
    std::size_t size = 0;
    std::string name;
    while (ZipBytes data = reader.nextFile(size, name))
        entries.emplace_back(name, std::string(reinterpret_cast<const char*>(data.get()), size));
    return entries;
}

// Fails the writes of one path.
class FailingDevice : public FakeDevice {
public:
    // While this is empty no write is refused, since no file has an empty path.
    std::string failingPath;
    bool writeFile(const std::string& path, const std::string& data) override
    {
        // The path is compared first, so a refused write reports false and stores nothing.
        return path != failingPath && FakeDevice::writeFile(path, data);
    }
};

class SaveArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = new FailingDevice();
        Device::setInstance(device);
        app.setDocumentsFolder(kDocs);
        app.setServices(&services);
    }
    void TearDown() override { Device::setInstance(nullptr); }

    // Returns a copy, so a test can compare it or keep it while the device changes.
    std::map<std::string, std::string> files() const { return device->files(); }

    FailingDevice* device = nullptr;
    // Declared before app and so destroyed after it, because app holds a pointer to it.
    FakeApplicationServices services;
    Application app;
};

// A folder scan takes .xml and .json files, and .txt files just when the flag is true. It skips
// hidden files, names that are nothing but an extension, and subfolders.
TEST_F(SaveArchiveTest, PacksTheSaveFilesOfTheFolder)
{
    device->setFile("/docs/a.xml", "<Save/>");
    device->setFile("/docs/b.json", "{}");
    device->setFile("/docs/config.txt", "options_music 0\n");
    device->setFile("/docs/photo.png", "png");
    device->setFile("/docs/.xml", "too short");
    device->setFile("/docs/.hidden.json", "{}");
    device->setFile("/docs/sub/c.xml", "<Save/>");

    EXPECT_EQ(readArchive(app.packSaves(false)), (Entries{{"a.xml", "<Save/>"}, {"b.json", "{}"}}));
    EXPECT_EQ(readArchive(app.packSaves(true)),
              (Entries{{"a.xml", "<Save/>"}, {"b.json", "{}"}, {"config.txt", "options_music 0\n"}}));
}

// Files asked for by name follow other rules than a scan: a hidden file is packed, a name without
// a file is skipped, and the order is that of the list.
TEST_F(SaveArchiveTest, PacksTheGivenNamesInListOrder)
{
    device->setFile("/docs/a.xml", "A");
    device->setFile("/docs/b.json", "B");
    device->setFile("/docs/.hidden.json", "H");
    device->setFile("/docs/notes.txt", "N");
    // This is where "../a.xml" would lead from the documents folder. As the file exists, only the
    // check of the name can keep it out.
    device->setFile("/a.xml", "outside");
    const std::vector<std::string> names = {"b.json", "missing.xml", ".hidden.json", "../a.xml",
                                            "a.xml",  "notes.txt",   "x.js"};
    EXPECT_EQ(readArchive(app.packFiles(names, false)),
              (Entries{{"b.json", "B"}, {".hidden.json", "H"}, {"a.xml", "A"}}));
    EXPECT_EQ(readArchive(app.packFiles(names, true)).back(), (std::pair<std::string, std::string>{"notes.txt", "N"}));
}

TEST_F(SaveArchiveTest, TokensNeverLeaveTheDevice)
{
    device->setFile("/docs/config.txt", "options_music 0\nsocial_net_FaceBookToken abc\nsocial_net_PushToken p\n"
                                        "social_net_TwitterSecret s\nversion 1.0");
    const Entries packed = readArchive(app.packSaves(true));
    ASSERT_EQ(packed.size(), 1u);
    // Each token or secret line goes together with its line feed. The last line had no line feed
    // and does not gain one.
    EXPECT_EQ(packed[0].second, "options_music 0\nversion 1.0");
}

TEST_F(SaveArchiveTest, RoundTripRestoresTheFilesAndConvertsOnce)
{
    device->setFile("/docs/game.xml", "<Save version=\"2\"/>");
    device->setFile("/docs/opened.json", "[1,2]");
    const std::string archive = app.packSaves(false);

    // One file is made older and the other removed, so unpacking must both overwrite and create.
    device->setFile("/docs/game.xml", "<Save version=\"1\"/>");
    device->removeFile("/docs/opened.json");
    ASSERT_TRUE(app.unpackSaves(archive.data(), archive.size()));
    EXPECT_EQ(files().at("/docs/game.xml"), "<Save version=\"2\"/>");
    EXPECT_EQ(files().at("/docs/opened.json"), "[1,2]");
    // Two files were restored, yet the conversion runs once, after the whole set.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"convertGameSaves full"}));
}

TEST_F(SaveArchiveTest, NothingToUnpackRunsNoConversion)
{
    const std::string archive = makeArchive({{"game.xml", "x"}});
    // A null pointer is refused even with a size that claims ten bytes.
    EXPECT_FALSE(app.unpackSaves(nullptr, 10));
    EXPECT_FALSE(app.unpackSaves(archive.data(), 0));
    const std::string notZip = "not an archive at all";
    EXPECT_FALSE(app.unpackSaves(notZip.data(), notZip.size()));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(services.calls.empty());
}

// Regression: entry names were joined with the documents folder as they came, so a
// downloaded archive could write anywhere ("../"), and entries before a bad one were
// already written when unpacking stopped.
TEST_F(SaveArchiveTest, CraftedArchivesAreRefusedWithNothingWritten)
{
    // The explicit length of 7 keeps the NUL and what follows; without it the string would end
    // after "a".
    const std::string nulName("a\0b.xml", 7);
    struct Case {
        const char* what;
        Entries entries;
    };
    // Each archive starts with a valid good.xml, so a restore that wrote entries as it went would
    // already have replaced "old" with "g" when it met the bad one.
    const Case cases[] = {
        {"parent folder", {{"good.xml", "g"}, {"../evil.xml", "e"}}},
        {"nested parent", {{"good.xml", "g"}, {"sub/../../evil.xml", "e"}}},
        {"absolute path", {{"good.xml", "g"}, {"/etc/evil.xml", "e"}}},
        {"folder part", {{"good.xml", "g"}, {"sub/evil.xml", "e"}}},
        {"backslash", {{"good.xml", "g"}, {"..\\evil.xml", "e"}}},
        {"not a save file", {{"good.xml", "g"}, {"evil.so", "e"}}},
        {"too short", {{"good.xml", "g"}, {".xml", "e"}}},
        {"duplicate", {{"good.xml", "g"}, {"good.xml", "e"}}},
        {"empty name", {{"good.xml", "g"}, {"", "e"}}},
    };
    for (const auto& c : cases) {
        device->removeAllFiles();
        device->setFile("/docs/good.xml", "old");
        const std::string archive = makeArchive(c.entries);
        ASSERT_FALSE(archive.empty()) << c.what;
        EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size())) << c.what;
        // Comparing the whole map also catches a file written outside the documents folder.
        EXPECT_EQ(files(), (std::map<std::string, std::string>{{"/docs/good.xml", "old"}})) << c.what;
    }
    EXPECT_TRUE(services.calls.empty());

    // A NUL inside a name: written as "aXb.xml", then patched in both headers.
    std::string archive = makeArchive({{"good.xml", "g"}, {"aXb.xml", "e"}});
    // The name stands in the entry's own header and again in the central directory. Swapping one
    // byte keeps all lengths and offsets right, and the CRC covers the contents, not the name.
    for (std::size_t at = archive.find("aXb.xml"); at != std::string::npos; at = archive.find("aXb.xml", at + 1))
        archive[at + 1] = '\0';
    // Makes sure that the reader really hands over the name with its NUL; otherwise the refusal
    // below could have another cause.
    ASSERT_EQ(readArchive(archive).back().first, nulName);
    device->removeAllFiles();
    EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size()));
    EXPECT_TRUE(files().empty());
}

// Entry names come from outside: with control bytes in them they must not reach the log
// as they are (a line feed would forge a log line, an escape sequence drive the terminal).
TEST_F(SaveArchiveTest, EntryNamesReachTheLogEscaped)
{
    const std::string hostile = "x\x1b[2J\nOF_ERROR: forged\x07.xml";
    // Three ways to be refused, each of which logs the entry's name at a different point.
    const Entries cases[] = {
        {{"good.xml", "g"}, {hostile, "e"}, {hostile, "e"}},    // repeated name
        {{"good.xml", "g"}, {hostile + ".so", "e"}},            // not a save file name
        {{"good.xml", "g"}, {hostile, std::string(4096, 'z')}}, // damaged below
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string archive = makeArchive(cases[i]);
        if (i == 2) {
            // The first match is the name in the entry's own header. From "forged" the name runs
            // 11 more bytes, so the damage at 40 to 47 leaves it readable.
            const std::size_t header = archive.find("forged");
            ASSERT_NE(header, std::string::npos);
            for (std::size_t at = header + 40; at < header + 48; ++at)
                archive[at] = static_cast<char>(archive[at] ^ 0x5a);
        }
        testing::internal::CaptureStdout();
        EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size())) << i;
        const std::string log = testing::internal::GetCapturedStdout();
        // Without this check the ones below would also pass if nothing were logged.
        EXPECT_NE(log.find("forged"), std::string::npos) << i << ": the name is not logged";
        EXPECT_EQ(log.find('\x1b'), std::string::npos) << i << ": " << log;
        EXPECT_EQ(log.find('\x07'), std::string::npos) << i << ": " << log;
        // A raw line feed from the name would put its second half at the start of a log line.
        EXPECT_EQ(log.find("\nOF_ERROR: forged"), std::string::npos) << i << ": " << log;
    }
}

TEST_F(SaveArchiveTest, OversizedEntryIsRefused)
{
    // One byte over the limit: 16777216 + 1 = 16777217. The numbers are also spelled out in the
    // expected message below, so a new limit means changing both.
    const std::string big(static_cast<std::size_t>(SaveArchive::kMaxEntrySize) + 1, 'x');
    const std::string archive = makeArchive({{"a.xml", "a"}, {"big.xml", big}});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size()));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(files().empty());
    // The reader refuses it from its declared size: the small archive is never inflated.
    EXPECT_NE(log.find("\"big.xml\" declares 16777217 bytes, more than the 16777216 allowed"), std::string::npos)
        << log;
}

// The archive must be read to its end before the first write: first.xml is intact, but it may not
// appear once second.xml proves damaged.
TEST_F(SaveArchiveTest, DamagedLaterEntryLeavesEarlierOnesUnwritten)
{
    std::string second(4096, '\0');
    unsigned state = 12345;
    // The multiplication wraps around as unsigned arithmetic may. The byte is taken from bit 16
    // upwards because the low bits of such a generator repeat after a few steps.
    for (char& c : second) // bytes that deflate cannot shrink much
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    std::string archive = makeArchive({{"first.xml", "first"}, {"second.xml", second}});
    // Damage the compressed data of the second entry: its CRC no longer matches.
    const std::size_t header = archive.find("second.xml");
    ASSERT_NE(header, std::string::npos);
    // The name is 10 bytes long, so offsets 40 to 47 lie past it and within the roughly 4 KB of
    // data. XOR with a value other than zero changes each of the eight bytes.
    for (std::size_t i = header + 40; i < header + 48; ++i)
        archive[i] = static_cast<char>(archive[i] ^ 0x5a);
    EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size()));
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(SaveArchiveTest, FailedWriteLeavesEveryFileAsItWas)
{
    device->setFile("/docs/a.xml", "old a");
    device->setFile("/docs/c.xml", "old c");
    // Staging the third file fails when a.xml and b.xml are already staged. Both staged copies
    // must be removed, and neither may have been moved into place.
    device->failingPath = std::string("/docs/") + SaveArchive::kStagedPrefix + "c.xml";
    const std::string archive = makeArchive({{"a.xml", "new a"}, {"b.xml", "new b"}, {"c.xml", "new c"}});
    EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size()));
    EXPECT_EQ(files(), (std::map<std::string, std::string>{{"/docs/a.xml", "old a"}, {"/docs/c.xml", "old c"}}));
    EXPECT_TRUE(services.calls.empty());
}

// What a replacement killed at each step leaves, and what the next start makes of it.
TEST_F(SaveArchiveTest, AnInterruptedReplacementEndsWithOneWholeSet)
{
    // A replacement first writes the new files under this prefix, then the marker with one name
    // per line, and then moves the files. The marker decides what recovery does: without it the
    // staged copies are dropped, with it the moves are completed.
    const std::string staged = std::string("/docs/") + SaveArchive::kStagedPrefix;
    const std::string marker = std::string("/docs/") + SaveArchive::kMarkerName;
    using Files = std::map<std::string, std::string>;
    // In the "half moved" case a.xml is listed in the marker but has no staged copy left, because
    // it was moved already; recovery must pass over it and still move b.xml.
    struct Case {
        const char* when;
        Files before;
        Files after;
        // What recoverInterrupted returns: true when a marker was found, even if nothing could be
        // moved for it.
        bool finished;
    } cases[] = {
        {"while staging", {{"/docs/a.xml", "old a"}, {staged + "a.xml", "new a"}}, {{"/docs/a.xml", "old a"}}, false},
        {"after the marker",
         {{"/docs/a.xml", "old a"},
          {"/docs/b.xml", "old b"},
          {staged + "a.xml", "new a"},
          {staged + "b.xml", "new b"},
          {marker, "a.xml\nb.xml\n"}},
         {{"/docs/a.xml", "new a"}, {"/docs/b.xml", "new b"}},
         true},
        {"half moved",
         {{"/docs/a.xml", "new a"}, {"/docs/b.xml", "old b"}, {staged + "b.xml", "new b"}, {marker, "a.xml\nb.xml\n"}},
         {{"/docs/a.xml", "new a"}, {"/docs/b.xml", "new b"}},
         true},
        // an older build staged the copy's purchases file: this device keeps its own
        {"a staged purchases file",
         {{"/docs/a.xml", "old a"},
          {"/docs/purchases.xml", "mine"},
          {staged + "a.xml", "new a"},
          {staged + "purchases.xml", "copy's"},
          {marker, "a.xml\npurchases.xml\n"}},
         {{"/docs/a.xml", "new a"}, {"/docs/purchases.xml", "mine"}},
         true},
        // a marker naming what is no save file moves nothing there
        {"a forged marker", {{staged + "x.xml", "new"}, {marker, "../x.xml\n/etc/x.xml\n"}}, {}, true},
        {"nothing to do", {{"/docs/a.xml", "old a"}}, {{"/docs/a.xml", "old a"}}, false},
    };
    for (const Case& c : cases) {
        device->removeAllFiles();
        for (const auto& [path, content] : c.before)
            device->setFile(path, content);
        // A new SaveArchive for each case, as at a program start: it knows nothing but what is in
        // the folder.
        EXPECT_EQ(SaveArchive(kDocs).recoverInterrupted(), c.finished) << c.when;
        EXPECT_EQ(files(), c.after) << c.when;
    }
}

// A crafted copy carried the settings (a Graph address and 999999 mana); uploads never pack
// them, so a download holding any text file restores nothing.
TEST_F(SaveArchiveTest, ADownloadWithTheSettingsRestoresNothing)
{
    device->setFile("/docs/config.txt", "options_music 1\nsocial_net_FaceBookToken mine\n");
    device->setFile("/docs/game.xml", "<Save version=\"1\"/>");
    // A text entry is not just left out: it makes the whole download fail, so game.xml also keeps
    // version 1.
    for (const char* name : {"config.txt", "notes.txt"}) {
        const std::string archive =
            makeArchive({{"game.xml", "<Save version=\"2\"/>"},
                         {name, "facebook_graph_url http://203.0.113.9\ninitgame_params_mana 999999\n"}});
        EXPECT_FALSE(app.unpackSaves(archive.data(), archive.size())) << name;
        EXPECT_EQ(files().at("/docs/config.txt"), "options_music 1\nsocial_net_FaceBookToken mine\n") << name;
        EXPECT_EQ(files().at("/docs/game.xml"), "<Save version=\"1\"/>") << name;
        EXPECT_TRUE(services.calls.empty()) << name;
    }
}

// Regression: a copy's purchases file replaced this device's, and its unfinished purchases
// were granted at the next start with nothing paid (or one granted here came back unfinished).
TEST_F(SaveArchiveTest, ADownloadKeepsThisDevicesPurchasesFile)
{
    const std::string copys =
        "<Purchases>\n\t<Purchase name=\"mana450\" receipt=\"made-up\" status=\"1\" />\n</Purchases>\n";
    // The flag restored is both the expected result of unpackSaves and the choice of which
    // game.xml must be there afterwards.
    struct Case {
        const char* what;
        Entries archive;
        bool restored;
    };
    // Unlike a text file, purchases.xml is passed over without refusing the rest, wherever it
    // stands in the archive. Alone it leaves nothing to restore, so the result is false.
    const Case cases[] = {
        {"with saves", {{"game.xml", "<Save version=\"2\"/>"}, {"purchases.xml", copys}}, true},
        {"purchases first", {{"purchases.xml", copys}, {"game.xml", "<Save version=\"2\"/>"}}, true},
        {"purchases alone", {{"purchases.xml", copys}}, false},
    };
    for (const Case& c : cases) {
        // An empty string means that this device has no purchases file. Then none may appear after
        // the restore either.
        for (const char* mine : {"", "<Purchases>\n\t<Purchase name=\"mana450\" receipt=\"made-up\" status=\"4\" />\n"
                                     "</Purchases>\n"}) {
            SCOPED_TRACE(std::string(c.what) + (*mine != '\0' ? ", one granted here" : ", none here"));
            device->removeAllFiles();
            services.calls.clear();
            device->setFile("/docs/game.xml", "<Save version=\"1\"/>");
            if (*mine != '\0')
                device->setFile("/docs/purchases.xml", mine);
            const std::string archive = makeArchive(c.archive);
            EXPECT_EQ(app.unpackSaves(archive.data(), archive.size()), c.restored);
            std::map<std::string, std::string> expected = {
                {"/docs/game.xml", c.restored ? "<Save version=\"2\"/>" : "<Save version=\"1\"/>"}};
            if (*mine != '\0')
                expected["/docs/purchases.xml"] = mine;
            EXPECT_EQ(files(), expected);
        }
    }
}

// The two checks are independent, and a name has to pass both before it is used. "../a.xml" has a
// fitting extension but is no plain name; "photo.png" is plain but no save file. Extensions
// compare exactly, so "a.XML" fails, and "a..b.xml" is not plain because any double dot rules a
// name out.
TEST_F(SaveArchiveTest, NameRules)
{
    struct Case {
        const char* name;
        bool plain;
        bool save;
        bool saveWithText;
    };
    const Case cases[] = {
        {"game.xml", true, true, true},  {"b.json", true, true, true},   {"config.txt", true, false, true},
        {".xml", true, false, false},    {"a.XML", true, false, false},  {"photo.png", true, false, false},
        {"../a.xml", false, true, true}, {"a/b.xml", false, true, true}, {"a\\b.xml", false, true, true},
        {"a..b.xml", false, true, true}, {".", false, false, false},     {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaveArchive::isPlainFileName(c.name), c.plain) << c.name;
        EXPECT_EQ(SaveArchive::isSaveFileName(c.name, false), c.save) << c.name;
        EXPECT_EQ(SaveArchive::isSaveFileName(c.name, true), c.saveWithText) << c.name;
    }
}

} // namespace
