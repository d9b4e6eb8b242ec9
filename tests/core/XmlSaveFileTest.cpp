#include "core/device/XmlSaveFile.h"

#include "core/device/Device.h"
#include "core/text/StringUtils.h"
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
        // Regression: text that is not UTF-8 was read, written back and then lost.
        {"attribute not UTF-8", true, "<Thing><A id=s.ion\xc5 b=\"1\"/></Thing>", true, 1, true},
        {"text not UTF-8", true, "<Thing><A>12\xc5</A></Thing>", true, 1, true},
        {"not UTF-8 in a comment", true, "<Thing><!-- \xff --></Thing>", true, 1, true},
        {"reference to a surrogate", true, "<Thing><A v=\"&#xD800;\"/></Thing>", true, 1, true},
        {"reference past U+10FFFF", true, "<Thing><A>&#x110000;</A></Thing>", true, 1, true},
        {"UTF-8 text", true, "<Thing><A v=\"\xc3\xa9\">\xe2\x82\xac &#xE9;</A></Thing>", true, 1, false},
        {"not UTF-8 past a zero byte, which the parser never reads", true, std::string("<Thing/>\0\xff", 10), true, 1,
         false},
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

// Whatever the state holds, the print is UTF-8 and reads back to the same print: a byte that is
// not UTF-8 becomes U+FFFD (in a name, an attribute or a text); good text prints as before.
TEST_F(XmlSaveFileTest, ThePrintIsUtf8AndReadsBack)
{
    struct PrintCase {
        const char* name;
        std::string value;
        std::string printed; // the value as it appears in the print
        bool mended;
    };
    const std::vector<PrintCase> cases = {
        {"ASCII", "Lava", "Lava", false},
        {"UTF-8", "Fl\xc3\xbcgel \xe2\x82\xac", "Fl\xc3\xbcgel \xe2\x82\xac", false},
        {"markup", "a<b>&'", "a&lt;b&gt;&amp;&apos;", false},
        {"lead byte at the end", "s.ion\xc5", "s.ion\xef\xbf\xbd", true},
        {"lone continuation", "a\x80z", "a\xef\xbf\xbdz", true},
        {"overlong slash", "\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd", true},
        {"surrogate", "\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", true},
        {"cut 3-byte character before a quote", "\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd", true},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlElement root("Thing");
        root.SetAttribute("id", c.value.c_str());
        auto* text = new TiXmlElement("T");
        text->LinkEndChild(new TiXmlText(c.value.c_str()));
        root.LinkEndChild(text);
        root.LinkEndChild(new TiXmlElement(c.mended ? c.value.c_str() : "N"));
        bool mended = !c.mended;
        const std::string printed = XmlSaveFile::print(root, &mended);
        EXPECT_EQ(mended, c.mended);
        EXPECT_NE(printed.find("id=\"" + c.printed + "\""), std::string::npos) << printed;
        EXPECT_NE(printed.find("<T>" + c.printed + "</T>"), std::string::npos) << printed;
        EXPECT_TRUE(isValidUtf8(printed)) << printed;
        XmlSaveFile file("Thing save", "nothing is kept", 4);
        TiXmlDocument document;
        ASSERT_TRUE(file.parse(printed, kPath, document)) << printed;
        EXPECT_EQ(XmlSaveFile::print(*document.RootElement()), printed);
    }
}

// Regression: a text was read with spaces that its print loses at the next read (made by a
// reference, left before a stray '&' that the parser drops, or inside CDATA, which the writers
// print as plain text), or with a byte-order mark made by a reference in front, so a written
// file read back other than it was written.
TEST_F(XmlSaveFileTest, ATextIsReadAsItsPrintReadsBack)
{
    struct TextCase {
        const char* name;
        std::string text; // inside <T> of the file
        const char* read; // the text read; null for no text at all
    };
    const std::vector<TextCase> cases = {
        {"plain", "a b", "a b"},
        {"raw spaces, squeezed by the parser", "  a \n\t b  ", "a b"},
        {"referred spaces around and inside", "&#32;a&#32;&#x20; b&#32;", "a b"},
        {"a space before a stray '&' at the end", "{\"n\"x\t&", "{\"n\"x"},
        {"a space before stray '&'s inside", "a &&& b", "a b"},
        {"referred byte-order mark in front", "&#xFEFF; &#xFFFE;&#xFFFF;a", "a"},
        {"byte-order mark inside, kept", "a&#xFEFF;", "a\xef\xbb\xbf"},
        {"referred tab and newline, kept", "&#9;a&#xA;", "\ta\n"},
        {"referred spaces alone", "&#32;&#32;", nullptr},
        {"a tab once the mark in front is gone", "&#xFEFF;&#9;", nullptr},
        {"CDATA, read back as the plain text it is written as", "<![CDATA[  a  b ]]>", "a b"},
        {"CDATA of white space", "<![CDATA[ \t ]]>", nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "<Thing><T>" + c.text + "</T></Thing>";
        XmlSaveFile save("Thing save", "nothing is kept", 4);
        for (bool mendedRead : {false, true}) {
            TiXmlDocument document;
            bool mended = false;
            ASSERT_TRUE(mendedRead ? save.parseMended(file, kPath, document, mended)
                                   : save.parse(file, kPath, document));
            const char* read = document.RootElement()->FirstChildElement("T")->GetText();
            if (c.read == nullptr) {
                EXPECT_EQ(read, nullptr) << read;
            } else {
                ASSERT_NE(read, nullptr);
                EXPECT_EQ(std::string(read), c.read);
            }
            // The print reads back to the same print.
            const std::string printed = XmlSaveFile::print(*document.RootElement());
            TiXmlDocument again;
            ASSERT_TRUE(save.parse(printed, kPath, again)) << printed;
            EXPECT_EQ(XmlSaveFile::print(*again.RootElement()), printed);
        }
    }
}

// Regression: the line of a copy kept aside said "this run's state is written in its place"
// also when a damaged game file had stopped the start and every write of the run was dropped.
TEST_F(XmlSaveFileTest, TheLineOfACopyKeptAsideSaysWhatIsWrittenInItsPlace)
{
    struct WordingCase {
        BrokenFile::InPlace inPlace;
        const char* says;
    };
    const std::vector<WordingCase> cases = {
        {BrokenFile::InPlace::Written, "; this run's state is written in its place.\n"},
        {BrokenFile::InPlace::Held, "; this run's state is written in its place once the start shows its first "
                                    "screen, and never if a damaged game file stops the start.\n"},
        {BrokenFile::InPlace::Dropped,
         "; a damaged game file stopped this start, so this run writes nothing in its place.\n"},
    };
    for (const WordingCase& c : cases) {
        device->removeAllFiles();
        device->setFile(kPath, "<Thing><A");
        BrokenFile::setWritesInPlace(c.inPlace);
        XmlSaveFile file("Thing save", "nothing is kept", 4);
        testing::internal::CaptureStdout();
        file.load(kPath, [&](const std::string& text) {
            TiXmlDocument document;
            return file.parse(text, kPath, document);
        });
        file.save(kPath, TiXmlElement("Thing"));
        const std::string said = testing::internal::GetCapturedStdout();
        BrokenFile::setWritesInPlace(BrokenFile::InPlace::Written);
        EXPECT_NE(said.find(std::string("Thing save ") + kPath + ", which did not load whole, was kept as " + kPath +
                            ".broken" + c.says),
                  std::string::npos)
            << said;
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
