/*
 * Checks how element definitions are read from an XML file into an element list with its groups,
 * and how a single definition is saved and loaded on its own. The list tests put text into a fake
 * device under a path and call loadElements() with that path, so no real files are touched. The
 * two routes read flags differently: the list file takes words such as "yes" from attributes,
 * while a saved definition holds numbers in child elements. Count and discovery belong to play and
 * come from neither.
 */
#include "game/ElementList.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace {

using testsupport::FakeDevice;

class ElementListTest : public testing::Test {
protected:
    void SetUp() override { device = &FakeDevice::install(); }
    // The device is global, so it is removed here to keep the files of one test out of the next.
    void TearDown() override { Device::setInstance(nullptr); }

    // Each call puts its text under the same path, which lets a table of cases reuse it. The load
    // is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    ElementList read(const std::string& text)
    {
        device->setFile("data/elements.xml", text);
        ElementList list;
        EXPECT_TRUE(loadElements(list, "data/elements.xml"));
        return list;
    }

    FakeDevice* device = nullptr;
};

// The attributes are pasted into the tag of a single element as they stand; the bools are the
// flags expected after the load.
struct FlagCase {
    const char* name;
    const char* attributes;
    bool adult;
    bool quest;
    bool consumable;
    bool requiredForWin;
    bool asLast;
};

// Adult, quest and consumable match their texts by exact case, so "TRUE" reads as false.
// requiredForWin is lower-cased first and is the only flag that is true when absent; once present,
// a text it does not know makes it false. The asLast flag comes from the attribute "remember".
const FlagCase kFlagCases[] = {
    {"no attributes", "", false, false, false, true, false},
    {"true texts", R"(adult="true" quest="1" consumable="yes" remember="true")", true, true, true, true, true},
    {"capitals are not adult", R"(adult="TRUE" quest="Yes" consumable="True")", false, false, false, true, false},
    {"requiredForWin is lower-cased", R"(requiredForWin="TRUE")", false, false, false, true, false},
    {"requiredForWin off", R"(requiredForWin="false")", false, false, false, false, false},
    {"unknown requiredForWin reads false", R"(requiredForWin="maybe")", false, false, false, false, false},
    {"empty requiredForWin reads false", R"(requiredForWin="")", false, false, false, false, false},
    {"zero and other texts", R"(adult="0" quest="on" remember="2")", false, false, false, true, false},
};

TEST_F(ElementListTest, ReadsFlagsByTheirTexts)
{
    for (const FlagCase& c : kFlagCases) {
        const ElementList list =
            read(std::string(R"(<Elements><Element group="Nature" )") + c.attributes + ">Fire</Element></Elements>");
        const LogicElementInfo* fire = list.findElement("Fire");
        ASSERT_NE(fire, nullptr) << c.name;
        EXPECT_EQ(fire->isAdult(), c.adult) << c.name;
        EXPECT_EQ(fire->isQuest(), c.quest) << c.name;
        EXPECT_EQ(fire->isConsumable(), c.consumable) << c.name;
        EXPECT_EQ(fire->isRequiredForWin(), c.requiredForWin) << c.name;
        EXPECT_EQ(fire->isAsLast(), c.asLast) << c.name;
        // No attribute here gives a count or a discovery, so both must keep their initial values.
        EXPECT_EQ(fire->getCount(), 0) << c.name;
        EXPECT_FALSE(fire->isDiscovered()) << c.name;
    }
}

TEST_F(ElementListTest, ReadsTextsAndKeepsTheFirstOfRepeatedNames)
{
    const ElementList list = read(R"(<Elements>
        <Element group="Nature" tags="hot bright" jsondata='{"x":1}'>Fire</Element>
        <Element group="Sea">Fire</Element>
        <Element group="Sea">Water</Element>
        <Element>Orphan</Element>
        <Element group="Sea"></Element>
        <Other group="Sea">Stone</Other>
    </Elements>)");
    // Six entries leave two elements. The second Fire is a repeat, Orphan has no group, one entry
    // has no name, and "Other" is not an Element.
    ASSERT_EQ(list.getElements().size(), 2u);
    const LogicElementInfo* fire = list.findElement("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getGroup(), "Nature");
    EXPECT_EQ(fire->getTags(), "hot bright");
    // The attribute is in single quotes in the XML so that the JSON can keep its double quotes,
    // and it must arrive unchanged.
    EXPECT_EQ(fire->getJsonData(), R"({"x":1})");
    EXPECT_EQ(list.findElement("Orphan"), nullptr);
    EXPECT_EQ(list.findElement("Stone"), nullptr);
    // The repeated Fire still names its group.
    EXPECT_EQ(list.getGroups().size(), 2u);
    ASSERT_NE(list.findGroup("Sea"), nullptr);
    EXPECT_EQ(list.findGroup("Sea")->name, "Sea");
}

// In "Mixed" the adult element comes first, so the group must lose the mark when the later, plain
// element is read.
TEST_F(ElementListTest, GroupIsAdultOnlyWhenEveryElementIsAdult)
{
    const ElementList list = read(R"(<Elements>
        <Element group="Night" adult="true">Secret</Element>
        <Element group="Night" adult="yes">Whisper</Element>
        <Element group="Mixed" adult="true">Wine</Element>
        <Element group="Mixed">Grape</Element>
        <Element group="Plain">Stone</Element>
    </Elements>)");
    EXPECT_TRUE(list.findGroup("Night")->adultOnly);
    EXPECT_FALSE(list.findGroup("Mixed")->adultOnly);
    EXPECT_FALSE(list.findGroup("Plain")->adultOnly);
}

TEST_F(ElementListTest, SecondLoadReplacesTheContents)
{
    ElementList list = read(R"(<Elements><Element group="A">One</Element></Elements>)");
    device->setFile("data/other.xml", R"(<Elements><Element group="B">Two</Element></Elements>)");
    // The same list is passed in again. Its old element and old group must both go, or the lookups
    // would mix two files.
    EXPECT_TRUE(loadElements(list, "data/other.xml"));
    EXPECT_EQ(list.findElement("One"), nullptr);
    EXPECT_NE(list.findElement("Two"), nullptr);
    EXPECT_EQ(list.findGroup("A"), nullptr);
    EXPECT_EQ(list.getGroups().size(), 1u);
}

// A null content leaves the file out of the device altogether, which is a different case from an
// empty text, where the file exists but has no root element.
struct BadFileCase {
    const char* name;
    const char* path;
    const char* content; // null: no such file
};

const BadFileCase kBadFiles[] = {
    {"missing file", "data/none.xml", nullptr},
    {"broken XML", "data/broken.xml", "<Elements><Element group=\"A\">One</Elements>"},
    {"wrong root", "data/wrong.xml", "<Items><Element group=\"A\">One</Element></Items>"},
    {"empty file", "data/empty.xml", ""},
};

TEST_F(ElementListTest, UnreadableFilesGiveAnEmptyListAndALogLine)
{
    for (const BadFileCase& c : kBadFiles) {
        if (c.content)
            device->setFile(c.path, c.content);
        ElementList list;
        // An old entry is put in first, so the test can see that a failed load empties the list
        // and does not keep stale elements.
        list.getElements()["Old"].setName("Old");
        // The message goes to standard output, so capturing has to start before the load and end
        // before the text is examined.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadElements(list, c.path)) << c.name;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.path), std::string::npos) << c.name << ": " << log;
        EXPECT_TRUE(list.getElements().empty()) << c.name;
        EXPECT_TRUE(list.getGroups().empty()) << c.name;
    }
}

TEST_F(ElementListTest, SkippedEntriesAreReportedOnce)
{
    device->setFile("data/elements.xml", R"(<Elements>
        <Element>NoGroup</Element><Element group="A"/><Element group="A">Ok</Element><Element group="A">Ok</Element>
    </Elements>)");
    ElementList list;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loadElements(list, "data/elements.xml"));
    const std::string log = testing::internal::GetCapturedStdout();
    // The two are NoGroup, which lacks a group, and the self-closed element, which lacks a name;
    // the second Ok is the repeat. Such entries do not make the load fail.
    EXPECT_NE(log.find("skipped 2 entries without a name or group and 1 repeated"), std::string::npos) << log;
    EXPECT_EQ(list.getElements().size(), 1u);
}

// A file cut inside a UTF-8 sequence: the reader stops at the end of what was read and
// never takes in the bytes beyond it (here after a zero byte, as they would lie past the
// end of the buffer).
TEST_F(ElementListTest, CutUtf8SequenceNeverReadsPastTheText)
{
    // The zero byte is appended as a single char, because inside a literal it would end the text
    // at that point. The byte f0 announces a four-byte UTF-8 sequence, so a reader trusting it
    // would step over the zero and go on to "Past".
    const std::string text = std::string("<Elements><Element group=\"G\">Fire</Element><Element group=\"G\">x\xf0") +
                             '\0' + "yz</Element><Element group=\"G\">Past</Element></Elements>";
    device->setFile("data/elements.xml", text);
    ElementList list;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loadElements(list, "data/elements.xml"));
    // Ends the capture and drops the text, which keeps the expected error message out of the test
    // output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(list.findElement("Past"), nullptr);
    EXPECT_TRUE(list.getElements().empty());
}

TEST(LogicElementInfoTest, SaveAndLoadKeepTheDefinition)
{
    LogicElementInfo info;
    info.setName("Steam");
    info.setGroup("Air");
    info.setTags("wet hot");
    info.setJsonData(R"({"t":2})");
    info.setConsumable(true);
    info.setRequiredForWin(false);
    info.setAdult(true);
    info.setQuest(true);
    info.setAsLast(true);
    info.setCount(5);
    info.setDiscovered(true);

    TiXmlElement saved("Element");
    ASSERT_TRUE(info.save(&saved));
    EXPECT_STREQ(saved.Attribute("name"), "Steam");
    // The children must appear in exactly this order, which the loop checks by walking from
    // sibling to sibling.
    const char* order[] = {"Consumable", "RequiredForWin", "Adult", "Quest", "AsLast", "Group"};
    const TiXmlElement* child = saved.FirstChildElement();
    for (const char* name : order) {
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->ValueStr(), name);
        child = child->NextSiblingElement();
    }
    // Nothing follows Group, so the count of 5 and the discovery set above are not part of the
    // saved definition.
    EXPECT_EQ(child, nullptr);
    EXPECT_STREQ(saved.FirstChildElement("RequiredForWin")->GetText(), "0");
    EXPECT_STREQ(saved.FirstChildElement("Adult")->GetText(), "1");

    LogicElementInfo loaded;
    ASSERT_TRUE(loaded.load(&saved));
    EXPECT_EQ(loaded.getName(), "Steam");
    EXPECT_EQ(loaded.getGroup(), "Air");
    EXPECT_EQ(loaded.getTags(), "wet hot");
    EXPECT_EQ(loaded.getJsonData(), R"({"t":2})");
    EXPECT_TRUE(loaded.isConsumable());
    EXPECT_FALSE(loaded.isRequiredForWin());
    EXPECT_TRUE(loaded.isAdult());
    EXPECT_TRUE(loaded.isQuest());
    EXPECT_TRUE(loaded.isAsLast());
    // The source had 5 and was discovered; a loaded definition starts from zero.
    EXPECT_EQ(loaded.getCount(), 0);
    EXPECT_FALSE(loaded.isDiscovered());

    // Through the serializable interface too.
    TiXmlElement again("Element");
    // The casts make the calls go through the interface, as code that knows only ISerializable
    // would make them.
    ASSERT_TRUE(static_cast<ISerializable&>(loaded).saveXml(&again));
    LogicElementInfo reloaded;
    ASSERT_TRUE(static_cast<ISerializable&>(reloaded).loadXml(&again));
    EXPECT_EQ(reloaded.getGroup(), "Air");
    TiXmlText text("x");
    // A text node is not an element and cannot hold attributes or children, so saving into it is
    // refused.
    EXPECT_FALSE(loaded.saveXml(&text));
}

TEST(LogicElementInfoTest, LoadDefaultsForMissingOrOddChildren)
{
    TiXmlDocument document;
    document.Parse(R"(<Element name="Stone"><Adult>yes</Adult><Quest>-3</Quest><Group/></Element>)");
    LogicElementInfo info;
    // An old value is set first to show that a missing attribute clears the tags.
    info.setTags("old");
    ASSERT_TRUE(info.load(document.RootElement()));
    EXPECT_EQ(info.getName(), "Stone");
    EXPECT_EQ(info.getTags(), "");
    // The text "yes" counts as true in an attribute of the list file, but here the child's text is
    // read as a number.
    EXPECT_FALSE(info.isAdult());         // not a number
    EXPECT_TRUE(info.isQuest());          // non-zero
    EXPECT_TRUE(info.isRequiredForWin()); // missing child
    EXPECT_FALSE(info.isConsumable());
    EXPECT_EQ(info.getGroup(), "");
    EXPECT_FALSE(info.load(nullptr));
}

TEST(LogicElementInfoTest, EmptyGroupIsSavedWithoutText)
{
    LogicElementInfo info;
    TiXmlElement saved("Element");
    ASSERT_TRUE(info.save(&saved));
    // The child itself is always written; only its text node is left out when the group is empty.
    EXPECT_EQ(saved.FirstChildElement("Group")->FirstChild(), nullptr);
    EXPECT_STREQ(saved.Attribute("tags"), "");
}

} // namespace
