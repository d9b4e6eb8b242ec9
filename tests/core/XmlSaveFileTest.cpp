#include "core/device/XmlSaveFile.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

namespace {

constexpr char kPath[] = "docs/thing_save.xml";

struct LoadCase {
    const char* name;
    bool present;
    std::string text;
    // What the reader's apply answers for a text that parses.
    bool applied;
    int applyCalls;
    bool keptAside;
};

class XmlSaveFileTest : public testing::Test {
protected:
    void SetUp() override { device = &testsupport::FakeDevice::install(); }
    void TearDown() override { Device::setInstance(nullptr); }

    testsupport::FakeDevice* device = nullptr;
};

TEST_F(XmlSaveFileTest, FilesThatDoNotLoadAreKeptAsideBeforeTheyAreWrittenOver)
{
    const std::vector<LoadCase> cases = {
        {"missing", false, "", true, 0, false},
        {"whole", true, "<Thing><A/></Thing>", true, 1, false},
        {"blank", true, " \n\t", false, 1, false},
        {"refused by its reader", true, "<Thing/>", false, 1, true},
        {"cut short", true, "<Thing><A", false, 1, true},
        {"too deep", true, "<a><a><a><a><a></a></a></a></a></a>", false, 1, true},
    };
    for (const LoadCase& c : cases) {
        device->removeAllFiles();
        if (c.present)
            device->setFile(kPath, c.text);
        XmlSaveFile file("Thing save", "nothing is kept", 4);
        int calls = 0;
        file.load(kPath, [&](const std::string& text) {
            ++calls;
            TiXmlDocument document;
            return file.parse(text, kPath, document) && c.applied;
        });
        EXPECT_EQ(calls, c.applyCalls) << c.name;
        TiXmlElement root("Thing");
        root.LinkEndChild(new TiXmlElement("B"));
        file.save(kPath, root);
        EXPECT_EQ(device->files().at(kPath), "<Thing>\n\t<B />\n</Thing>\n") << c.name;
        const auto aside = device->files().find(std::string(kPath) + ".broken");
        EXPECT_EQ(aside != device->files().end(), c.keptAside) << c.name;
        if (aside != device->files().end())
            EXPECT_EQ(aside->second, c.text) << c.name;
    }
}

TEST_F(XmlSaveFileTest, AFailedWriteKeepsThePreviousFile)
{
    device->setFile(kPath, "<Old/>");
    device->writesFail = true;
    XmlSaveFile file("Thing save", "nothing is kept", 4);
    file.save(kPath, TiXmlElement("New"));
    EXPECT_EQ(device->files().at(kPath), "<Old/>");
}

} // namespace
