/*
 * Checks PlistReader::getValue, which takes a file name and a dotted path and returns the string
 * found there, or empty text on failure. The fixture puts one property list into a fake device,
 * and a table of paths is looked up in it. Further tests swap or break that file, resolve its name
 * through the Application, and run with no device at all. Device and Application are process-wide
 * instances, so each test that sets one clears it again.
 */
#include "core/text/PlistReader.h"

#include "core/app/Application.h"

#include "support/FakeDevice.h"

#include <gtest/gtest.h>

namespace {

// The irregular parts each serve a lookup below: a repeated iOS key, an empty key, a key without a
// value and values that are not strings. The second iOS dictionary has its own LinkToId, so a
// search that took the last match would return the wrong text.
constexpr char kPlist[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>All.iOS</key>
    <string>not reachable: the dot splits the path</string>
    <key>Market</key>
    <dict>
        <key>iOS</key>
        <dict>
            <key>LinkToId</key>
            <string>https://example.org/app/%s</string>
            <key>Appendix</key>
            <string>?mt=8&amp;ls=1</string>
            <key>Count</key>
            <integer>12</integer>
            <key>Enabled</key>
            <true/>
            <key>Empty</key>
            <string></string>
        </dict>
        <key>iOS</key>
        <dict>
            <key>LinkToId</key>
            <string>second dictionary of the same key is never reached</string>
        </dict>
    </dict>
    <key>a</key>
    <dict>
        <key>a</key>
        <string>inner a</string>
    </dict>
    <key>name</key>
    <string>top level</string>
    <key>list</key>
    <array>
        <string>x</string>
    </array>
    <key></key>
    <string>empty key</string>
    <key>last</key>
</dict>
</plist>
)";

constexpr char kFile[] = "/res/data/links.plist";

class PlistReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        device->setFile(kFile, kPlist);
    }
    void TearDown() override { Device::setInstance(nullptr); }

    testsupport::FakeDevice* device = nullptr;
};

struct Lookup {
    const char* path;
    const char* value;
};

// Each dot goes one dictionary deeper and the last component must name a string: Market, then iOS,
// then LinkToId. An expected "" stands both for a failed lookup and for a string that is really
// empty.
const Lookup kLookups[] = {
    {"name", "top level"},
    {"Market.iOS.LinkToId", "https://example.org/app/%s"},
    {"Market.iOS.Appendix", "?mt=8&ls=1"},
    {"Market.iOS.LinkToId.", "https://example.org/app/%s"}, // a trailing dot adds nothing
    {"a.a", "inner a"},
    {"Market.iOS.Count", ""},   // integer
    {"Market.iOS.Enabled", ""}, // boolean
    {"Market.iOS.Empty", ""},
    {"Market.iOS", ""}, // a dictionary, not a string
    {"Market.iOS.Missing", ""},
    {"name.deeper", ""}, // a string where a dictionary must be
    {"list", ""},
    {"list.x", ""},
    {"All.iOS", ""},
    {"", ""},
    {".", "empty key"},          // one empty component: the trailing dot adds none
    {".x", ""},                  // the empty key names a string, not a dictionary
    {"last", ""},                // a key with no value after it
    {"market.iOS.LinkToId", ""}, // keys compare exactly
};

TEST_F(PlistReaderTest, LooksUpDottedPaths)
{
    PlistReader reader;
    for (const auto& l : kLookups)
        EXPECT_EQ(reader.getValue(kFile, l.path), l.value) << '"' << l.path << '"';
}

TEST_F(PlistReaderTest, ReadsTheFileAnewOnEveryLookup)
{
    PlistReader reader;
    EXPECT_EQ(reader.getValue(kFile, "name"), "top level");
    device->setFile(kFile, "<plist><dict><key>name</key><string>changed</string></dict></plist>");
    EXPECT_EQ(reader.getValue(kFile, "name"), "changed");
    // Two lookups must cost two reads; a cached file would leave the count at 1.
    EXPECT_EQ(device->readCount(kFile), 2);
}

struct BadFile {
    const char* name;
    const char* content; // null: the file does not exist
};

TEST_F(PlistReaderTest, BadFilesGiveEmptyText)
{
    const BadFile cases[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"broken XML", "<plist><dict><key>name</key><string>x</string>"},
        {"not XML", "name = top level"},
        {"root without children", "<plist/>"},
        {"top element is not a dictionary", "<plist><array><key>name</key></array></plist>"},
    };
    PlistReader reader;
    for (const auto& c : cases) {
        // SetUp has already stored a good file under this name, which would spoil the missing-file
        // case.
        device->removeAllFiles();
        if (c.content)
            device->setFile(kFile, c.content);
        // Capturing anew for each case keeps one case's error from satisfying the check of the
        // next.
        testing::internal::CaptureStdout();
        EXPECT_EQ(reader.getValue(kFile, "name"), "") << c.name;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(kFile), std::string::npos) << c.name << ": the file is named in an error";
    }
}

TEST_F(PlistReaderTest, ResolvesTheNameInTheResourceFolder)
{
    Application application;
    // The folder "/res/" and the name "data/links.plist" join to kFile, the path the fixture
    // filled.
    application.setResourceFolder("/res/");
    Application::setInstance(&application);
    EXPECT_EQ(PlistReader().getValue("data/links.plist", "Market.iOS.LinkToId"), "https://example.org/app/%s");
    // The Application lives on this test's stack, so the global pointer must be cleared before it
    // dies.
    Application::setInstance(nullptr);
}

TEST(PlistReader, WithoutDeviceGivesEmptyText)
{
    Device::setInstance(nullptr);
    EXPECT_EQ(PlistReader().getValue(kFile, "name"), "");
}

} // namespace
