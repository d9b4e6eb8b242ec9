/*
 * Checks how a reaction table turns CSV or XML text into records ordered by their sources. Each
 * test puts text into an in-memory device, loads it into the fixture's one table and compares the
 * records, the log on standard output or the damaged flag. The case lists run through that same
 * table in a loop, so they also depend on a load dropping what the load before it left. The last
 * test checks the fixed five-string form in which a pair reaction is handed on.
 */
#include "game/LogicReactionTable.h"

#include "core/device/Device.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using testsupport::FakeDevice;

class LogicReactionTableTest : public testing::Test {
protected:
    // The device instance is global and holds the files; the fixture keeps a plain pointer to it,
    // which must not be used once TearDown has cleared the instance.
    void SetUp() override { device = &FakeDevice::install(); }
    void TearDown() override { Device::setInstance(nullptr); }

    // The format flag has to be set before load, since load picks its reader by it and not by the
    // file's ending. The returned reference is the fixture's own table, so the next read changes
    // what it shows.
    const LogicReactionTable& readCsv(const std::string& text)
    {
        device->setFile("data/reactions.csv", text);
        table.setCsvFormat(true);
        table.load("data/reactions.csv");
        return table;
    }
    const LogicReactionTable& readXml(const std::string& text)
    {
        device->setFile("data/reactions.xml", text);
        table.setCsvFormat(false);
        table.load("data/reactions.xml");
        return table;
    }

    // "sources = results" of every record, in table order.
    std::vector<std::string> listing() const
    {
        // The order is the table's, not the file's: the carriage return case below reads
        // Fire,Water first and still expects Air,Earth ahead of it.
        std::vector<std::string> lines;
        for (const LogicReactionInfo& record : table.getReactions())
            lines.push_back(record.toString());
        return lines;
    }

    FakeDevice* device = nullptr;
    LogicReactionTable table;
};

using Lines = std::vector<std::string>;

struct CsvCase {
    const char* name;
    std::string text;
    Lines records;
};

// The expected lines show both orderings at work. Sources are sorted, so the row Fire,Earth,Lava
// reads "Earth,Fire = Lava", and results are sorted too, so Smoke,Energy reads "Energy,Smoke" and
// an empty name comes before Cloud. A row needs a third cell to give a record, but a property cell
// is enough: "Air,Air,$wind=+1" gives a record with nothing after the equals sign. Because the
// sources are sorted, Water,Fire is the same pair as Fire,Water, and the later row is dropped.
const CsvCase kCsvCases[] = {
    {"short rows add nothing", "Fire,Water\nAir\n\nFire,Earth,Lava\n", {"Earth,Fire = Lava"}},
    {"first row of a pair wins in either order", "Fire,Water,Steam\nWater,Fire,Mud\n", {"Fire,Water = Steam"}},
    {"a pair with itself keeps both copies", "Fire,Fire,Sun\n", {"Fire,Fire = Sun"}},
    {"several results", "Air,Fire,Smoke,Energy\n", {"Air,Fire = Energy,Smoke"}},
    {"only property cells give a record without results", "Air,Air,$wind=+1\n", {"Air,Air = "}},
    {"dollar without equals is a result", "Gold,Stone,$coin\n", {"Gold,Stone = $coin"}},
    {"empty cell is an empty result name", "Air,Water,,Cloud\n", {"Air,Water = ,Cloud"}},
    {"quoted cells and blanks before cells", "\"Salt, coarse\",  Water,\"Brine\"\n", {"Salt, coarse,Water = Brine"}},
    {"sources are taken whole", "Fire(-+ X),$a=+1,Ash\n", {"$a=+1,Fire(-+ X) = Ash"}},
    {"carriage returns end rows", "Fire,Water,Steam\r\nAir,Earth,Dust\r\n", {"Air,Earth = Dust", "Fire,Water = Steam"}},
};

TEST_F(LogicReactionTableTest, CsvRowsBecomeRecords)
{
    for (const CsvCase& c : kCsvCases) {
        readCsv(c.text);
        EXPECT_EQ(listing(), c.records) << c.name;
    }
}

// The last member of an expected qualifier is the name of the result it belongs to, so it repeats
// the result field.
struct QualifierCase {
    const char* name;
    std::string cell;
    std::string result;
    std::vector<ResultQualifier> qualifiers;
};

// A group is split at its first blank: "-? Hot Spring" gives the op "-?" and the operand "Hot
// Spring". Without a blank, as in "-+Fire", both parts come out empty, yet the qualifier is still
// added, so the number of qualifiers equals the number of groups opened.
const QualifierCase kQualifierCases[] = {
    {"two groups", "Steam(-+ Fire)(-- Lava)", "Steam", {{"-+", "Fire", "Steam"}, {"--", "Lava", "Steam"}}},
    {"empty group", "Steam()", "Steam", {{"", "", "Steam"}}},
    {"group without a blank", "Steam(-+Fire)", "Steam", {{"", "", "Steam"}}},
    {"later blanks stay in the operand", "Steam(-? Hot Spring)", "Steam", {{"-?", "Hot Spring", "Steam"}}},
    {"unclosed group runs to the end", "Steam(-! Ice", "Steam", {{"-!", "Ice", "Steam"}}},
    {"text between groups is skipped", "Steam(-+ A)xx(-- B)yy", "Steam", {{"-+", "A", "Steam"}, {"--", "B", "Steam"}}},
    {"unknown op is kept", "Steam(?? A)", "Steam", {{"??", "A", "Steam"}}},
    {"text after the last group is ignored", "Steam(-+ A) trailing", "Steam", {{"-+", "A", "Steam"}}},
};

TEST_F(LogicReactionTableTest, CsvQualifiersFollowTheResultName)
{
    for (const QualifierCase& c : kQualifierCases) {
        readCsv("Fire,Water,\"" + c.cell + "\"\n");
        // This has to stop the test on failure, since the next line dereferences the first record.
        ASSERT_EQ(table.getReactions().size(), 1u) << c.name;
        const LogicReactionInfo& record = *table.getReactions().begin();
        EXPECT_EQ(record.getResults().toString(), c.result) << c.name;
        EXPECT_EQ(record.getResults().getQualifiers(), c.qualifiers) << c.name;
    }
}

TEST_F(LogicReactionTableTest, CsvPropertiesAndQualifiersTogether)
{
    // Property cells may stand between results. After the dollar, "heat=+2" splits into the name
    // heat, the sign + and the value 2, while "odd=" leaves sign and value empty.
    readCsv("Fire,Water,$heat=+2,Steam(-+ Fire),$wet=-10,Mist,$odd=\n");
    const LogicReactionInfo* record = table.find(ReactionSource("Water", "Fire"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getResults().toString(), "Mist,Steam");
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(record->getResults().getQualifiers(), (std::vector<ResultQualifier>{{"-+", "Fire", "Steam"}}));
    // Properties stay in the order of the row: sorted by name, odd would come before wet. The
    // results are sorted, so Mist comes before Steam although it was read later.
    const std::vector<ReactionProperty> expected{{"heat", "+", "2"}, {"wet", "-", "10"}, {"odd", "", ""}};
    EXPECT_EQ(record->getProperties(), expected);
    EXPECT_EQ(record->getTime(), 0);
}

TEST_F(LogicReactionTableTest, LookupMatchesAPairInBothOrdersOnly)
{
    readCsv("Fire,Water,Steam\nFire,Fire,Sun\n");
    ASSERT_NE(table.find(ReactionSource("Fire", "Water")), nullptr);
    ASSERT_NE(table.find(ReactionSource("Water", "Fire")), nullptr);
    EXPECT_EQ(table.find(ReactionSource("Water", "Fire"))->getResults().toString(), "Steam");
    EXPECT_EQ(table.find(ReactionSource("Fire", "Fire"))->getResults().toString(), "Sun");
    EXPECT_EQ(table.find(ReactionSource("Water", "Water")), nullptr);
    // One Fire is not the pair Fire,Fire: the number of copies is part of the key, so the record
    // for Sun must not be found here.
    ReactionSource single;
    single.add("Fire");
    EXPECT_EQ(table.find(single), nullptr);
}

struct XmlCase {
    const char* name;
    std::string reactions;
    Lines records;
};

// Sources are read as e0, e1 and so on up to the first that is absent or empty, so e3 is lost when
// e2 is missing, and fewer than two sources give no record. Results likewise need r0. Unlike a CSV
// cell, a result attribute is not searched for groups and the whole text is the name. That case
// uses the delimiter x because its text contains a closing parenthesis followed by a quote, which
// would end a plain raw string.
const XmlCase kXmlCases[] = {
    {"plain reactions",
     R"(<Reaction e0="Fire" e1="Water" r0="Steam"/><Reaction e0="Air" e1="Fire" r0="Smoke" r1="Energy"/>)",
     {"Air,Fire = Energy,Smoke", "Fire,Water = Steam"}},
    {"sources stop at a gap", R"(<Reaction e0="Fire" e1="Water" e3="Earth" r0="Steam"/>)", {"Fire,Water = Steam"}},
    {"an empty source ends the list", R"(<Reaction e0="Fire" e1="" e2="Water" r0="Steam"/>)", {}},
    {"one source is skipped", R"(<Reaction e0="Fire" r0="Ash"/>)", {}},
    {"r1 without r0 gives no results", R"(<Reaction e0="Fire" e1="Water" r1="Steam"/>)", {}},
    {"first of a pair wins",
     R"(<Reaction e0="Fire" e1="Water" r0="Steam"/><Reaction e0="Water" e1="Fire" r0="Mud"/>)",
     {"Fire,Water = Steam"}},
    {"three sources", R"(<Reaction e0="Fire" e1="Water" e2="Earth" r0="Life"/>)", {"Earth,Fire,Water = Life"}},
    {"qualifier text is a plain name",
     R"x(<Reaction e0="Fire" e1="Water" r0="Steam(-+ Fire)"/>)x",
     {"Fire,Water = Steam(-+ Fire)"}},
    {"other tags are ignored", R"(<Other e0="Fire" e1="Water" r0="Steam"/>)", {}},
};

TEST_F(LogicReactionTableTest, XmlReactionsBecomeRecords)
{
    for (const XmlCase& c : kXmlCases) {
        readXml("<Reactions>" + c.reactions + "</Reactions>");
        EXPECT_EQ(listing(), c.records) << c.name;
        for (const LogicReactionInfo& record : table.getReactions()) {
            EXPECT_TRUE(record.getResults().getQualifiers().empty()) << c.name;
            EXPECT_TRUE(record.getProperties().empty()) << c.name;
        }
    }
}

TEST_F(LogicReactionTableTest, FormatFlagChoosesTheReader)
{
    // A new table reads XML until it is told otherwise.
    EXPECT_FALSE(LogicReactionTable().isCsvFormat());
    device->setFile("data/r.txt", "Fire,Water,Steam\n");
    table.setFormat(true);
    table.load("data/r.txt");
    EXPECT_EQ(table.getReactions().size(), 1u);
    // The failed load prints a log line; capturing it and dropping the text keeps it out of the
    // test output.
    testing::internal::CaptureStdout();
    table.setFormat(false);
    table.load("data/r.txt"); // the same text is no XML
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(table.getReactions().empty());
}

struct BadFileCase {
    const char* name;
    bool csv;
    const char* content; // null: no such file
};

const BadFileCase kBadFiles[] = {
    {"missing CSV file", true, nullptr},
    {"missing XML file", false, nullptr},
    {"broken XML", false, R"(<Reactions><Reaction e0="Fire" e1="Water" r0="Steam"></Reactions>)"},
    {"wrong root", false, R"(<Table><Reaction e0="Fire" e1="Water" r0="Steam"/></Table>)"},
};

TEST_F(LogicReactionTableTest, UnreadableFilesGiveAnEmptyTableAndALogLine)
{
    for (const BadFileCase& c : kBadFiles) {
        // Starting from a filled table shows that a failed load empties it instead of leaving the
        // old records in place.
        readCsv("Old,Pair,Result\n");
        ASSERT_EQ(table.getReactions().size(), 1u);
        device->removeAllFiles();
        if (c.content)
            device->setFile("data/bad", c.content);
        table.setCsvFormat(c.csv);
        testing::internal::CaptureStdout();
        table.load("data/bad");
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(table.getReactions().empty()) << c.name;
        EXPECT_NE(log.find("data/bad"), std::string::npos) << c.name << ": " << log;
    }
}

TEST_F(LogicReactionTableTest, SkippedRowsAreReportedOnce)
{
    testing::internal::CaptureStdout();
    // The row Air is the incomplete one and Water,Fire,Mud the repeated one. The blank line is in
    // neither count, or the log would say 2 incomplete.
    readCsv("Fire,Water,Steam\nWater,Fire,Mud\nAir\n\n");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("skipped 1 incomplete and 1 repeated"), std::string::npos) << log;

    testing::internal::CaptureStdout();
    readCsv("Fire,Water,Steam\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// An empty, blank or cut table left every combination failing with nothing logged: each is
// logged naming the file and marks the table damaged, so that the player is told.
TEST_F(LogicReactionTableTest, EmptyOrCutTablesAreLoggedAndDamaged)
{
    struct Case {
        const char* name;
        bool csv;
        const char* text;
        const char* logged; // null: nothing
    };
    // The text expected in the log also decides the expected flag: a load that logs nothing must
    // leave the table undamaged. A missing final line break is enough for damage even when the
    // last row has its result, because a cut there could not be told from a whole row. "Air,Ea"
    // lacks both a result and the line break, and the case looks for the incomplete count.
    const Case cases[] = {
        {"whole", true, "Fire,Water,Steam\nAir,Earth,Dust\n", nullptr},
        {"whole with carriage returns", true, "Fire,Water,Steam\r\n", nullptr},
        {"empty", true, "", "holds no reactions"},
        {"blank", true, "\n\n", "holds no reactions"},
        {"cut at a row's end", true, "Fire,Water,Steam\nAir,Earth,Dust", "does not end with a line break"},
        {"cut inside a row", true, "Fire,Water,Steam\nAir,Ea", "skipped 1 incomplete"},
        {"empty XML", false, "<Reactions/>", "holds no reactions"},
        {"XML reaction cut short", false,
         R"(<Reactions><Reaction e0="Fire" e1="Water" r0="Steam"/><Reaction e0="Air"/></Reactions>)",
         "skipped 1 incomplete"},
        {"cut XML", false, R"(<Reactions><Reaction e0="Fire" e1="Water" r0="Steam"/><Reac)", "not valid XML"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.csv ? readCsv(c.text) : readXml(c.text);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(table.isDamaged(), c.logged != nullptr) << c.name;
        if (c.logged == nullptr)
            EXPECT_EQ(log, "") << c.name;
        else
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << ": " << log;
    }
    device->removeAllFiles();
    table.load("data/reactions.csv");
    EXPECT_TRUE(table.isDamaged()) << "a missing file";
}

} // namespace

namespace {

// The arcade games play pair reactions only, as records of two sources and three results.
TEST_F(LogicReactionTableTest, PairReactionsCopyTheirSourcesAndFirstThreeResults)
{
    // Smoke, Energy, Light and Heat sort to Energy, Heat, Light, Smoke, so the copy takes the
    // first three and Smoke falls off.
    const std::string csv = "Water,Fire,Steam\nAir,Fire,Smoke,Energy,Light,Heat\nEarth,Earth,Mountain\n";
    // In the five strings, places 0 and 1 are the sources and 2 to 4 the results; places without a
    // name stay empty.
    struct Expected {
        bool pair;
        std::array<std::string, 5> record;
    };
    const std::vector<Expected> expected = {
        {true, {"Air", "Fire", "Energy", "Heat", "Light"}},
        {true, {"Earth", "Earth", "Mountain", "", ""}},
        {true, {"Fire", "Water", "Steam", "", ""}},
    };
    const LogicReactionTable& read = readCsv(csv);
    // The loop below indexes the expected list by record, so a differing size must end the test
    // here.
    ASSERT_EQ(read.getReactions().size(), expected.size());
    std::size_t i = 0;
    for (const LogicReactionInfo& reaction : read.getReactions()) {
        EXPECT_EQ(reaction.isPairReaction(), expected[i].pair) << i;
        EXPECT_EQ(reaction.copyResults(), expected[i].record) << i;
        ++i;
    }
    // A single source, three sources or no result: no pair reaction.
    ReactionSource one;
    one.add("Fire");
    ReactionResult smoke;
    smoke.add("Smoke");
    EXPECT_FALSE(LogicReactionInfo(one, smoke, {}).isPairReaction());
    ReactionSource three("Air", "Fire");
    three.add("Water");
    EXPECT_FALSE(LogicReactionInfo(three, smoke, {}).isPairReaction());
    EXPECT_FALSE(LogicReactionInfo(ReactionSource("Air", "Fire"), ReactionResult(), {}).isPairReaction());
    // The places do not move up when a source is missing: the second stays empty and Smoke remains
    // at place 2.
    EXPECT_EQ(LogicReactionInfo(one, smoke, {}).copyResults(),
              (std::array<std::string, 5>{"Fire", "", "Smoke", "", ""}));
}

} // namespace
