/*
 * Checks the value types that describe a reaction, without a game or a fixture. Sources and
 * results are sorted lists of names that keep repeats, and a record joins them with properties and
 * a time. The sorting carries the rest: a pair named in either order has the same content, so
 * comparing two lists name by name is enough to use the sources as a key in an ordered set.
 */
#include "game/LogicReactionInfo.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Reads through the base class, so it serves plain lists, sources and results alike.
std::vector<std::string> namesOf(const ReactionInfoBase& set)
{
    return {set.begin(), set.end()};
}

// Adds the names one at a time in the order given, which leaves the sorting to the class under
// test.
ReactionInfoBase setOf(std::initializer_list<const char*> names)
{
    ReactionInfoBase set;
    for (const char* name : names)
        set.add(name);
    return set;
}

TEST(ReactionInfoBaseTest, KeepsNamesSortedWithCopies)
{
    ReactionInfoBase set = setOf({"Water", "Fire", "Water", "Air"});
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Air", "Fire", "Water", "Water"}));
    EXPECT_EQ(set.size(), 4u);
    EXPECT_TRUE(set.contains("Fire"));
    // A mere prefix of a held name is not a match.
    EXPECT_FALSE(set.contains("Fir"));
    EXPECT_EQ(set.toString(), "Air,Fire,Water,Water");

    // Removing takes out all copies of the name and returns how many there were.
    EXPECT_EQ(set.remove("Water"), 2u);
    EXPECT_EQ(set.remove("Water"), 0u);
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Air", "Fire"}));
    set.clear();
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.toString(), "");
}

TEST(ReactionInfoBaseTest, NamesCompareByteWise)
{
    // Upper case before lower case, a prefix before its extensions, UTF-8 after ASCII.
    ReactionInfoBase set = setOf({"ice", "Ice", "Iceberg", "\xc3\x84ther", "Zinc"});
    EXPECT_EQ(namesOf(set), (std::vector<std::string>{"Ice", "Iceberg", "Zinc", "ice", "\xc3\x84ther"}));
}

// In each row exactly one of aLess, bLess and equal is true, as an ordering needs for any two
// values.
struct OrderCase {
    const char* name;
    std::vector<const char*> a;
    std::vector<const char*> b;
    bool aLess;
    bool bLess;
    bool equal;
};

// For the self pair row the first names tie, so the second ones decide: Fire is before Water. If a
// set dropped repeats, this pair would be the same as Fire alone.
const OrderCase kOrderCases[] = {
    {"two empty sets are equal", {}, {}, false, false, true},
    {"empty before any name", {}, {"A"}, true, false, false},
    {"pair in either order is one key", {"Water", "Fire"}, {"Fire", "Water"}, false, false, true},
    {"proper prefix sorts first", {"Fire"}, {"Fire", "Fire"}, true, false, false},
    {"second name decides", {"Air", "Fire"}, {"Air", "Water"}, true, false, false},
    {"a pair with itself is its own key", {"Fire", "Fire"}, {"Fire", "Water"}, true, false, false},
    {"shorter name first", {"Fire", "Sea"}, {"Fire", "Seaweed"}, true, false, false},
};

TEST(ReactionInfoBaseTest, OrderAndEquality)
{
    for (const OrderCase& c : kOrderCases) {
        ReactionInfoBase a;
        ReactionInfoBase b;
        for (const char* name : c.a)
            a.add(name);
        for (const char* name : c.b)
            b.add(name);
        EXPECT_EQ(a.less(b), c.aLess) << c.name;
        EXPECT_EQ(b.less(a), c.bLess) << c.name;
        EXPECT_EQ(a.equals(b), c.equal) << c.name;
        // Called with the operands swapped, to check that equality works in both directions.
        EXPECT_EQ(ReactionInfoBase::equals(b, a), c.equal) << c.name;
        // The braces matter: with round brackets the line would declare a function. The records
        // start without sources and are filled by name, because some rows have no names or only
        // one, which the pair constructor cannot express.
        LogicReactionInfo ra{ReactionSource()};
        LogicReactionInfo rb{ReactionSource()};
        for (const char* name : c.a)
            ra.getSources().add(name);
        for (const char* name : c.b)
            rb.getSources().add(name);
        // The order of records must agree with the order of their source lists.
        EXPECT_EQ(LogicReactionInfo::sourcesLess(ra, rb), c.aLess) << c.name;
    }
}

TEST(ReactionSourceTest, PairOfOneElementHoldsItTwice)
{
    const ReactionSource pair("Fire", "Fire");
    // The repeat is kept, which is how a self pair is told from a single element.
    EXPECT_EQ(namesOf(pair), (std::vector<std::string>{"Fire", "Fire"}));
    EXPECT_FALSE(pair.equals(ReactionSource("Fire", "Water")));
    EXPECT_TRUE(ReactionSource("Water", "Fire").equals(ReactionSource("Fire", "Water")));
}

TEST(ReactionResultTest, QualifiersAreFoundByResultAndCopied)
{
    ReactionResult result;
    result.add("Steam");
    result.add("Mud");
    result.addQualifier({"-+", "Fire", "Steam"});
    // This is the second qualifier for Steam; findQualifier is expected to give the one added
    // first.
    result.addQualifier({"--", "Lava", "Steam"});
    result.addQualifier({"-?", "Rain", "Mud"});

    EXPECT_EQ(result.findQualifier("Steam"), (ResultQualifier{"-+", "Fire", "Steam"}));
    EXPECT_EQ(result.getQualifier("Mud"), (ResultQualifier{"-?", "Rain", "Mud"}));
    // Fire appears only in the middle field. The search goes by the last field and gives an empty
    // qualifier when nothing matches.
    EXPECT_TRUE(result.findQualifier("Fire").isEmpty());

    const ReactionResult copy = result;
    EXPECT_EQ(copy.getQualifiers(), result.getQualifiers());
    EXPECT_TRUE(copy.equals(result));

    ReactionResult other;
    other.add("Cloud");
    ReactionResult renamed = result;
    // assignNames replaces the names and leaves the qualifiers alone, while the plain assignment
    // further down replaces both.
    renamed.assignNames(other);
    EXPECT_EQ(namesOf(renamed), (std::vector<std::string>{"Cloud"}));
    EXPECT_EQ(renamed.getQualifiers().size(), 3u);

    renamed = other;
    EXPECT_TRUE(renamed.getQualifiers().empty());
}

class StampedReaction : public LogicReactionInfo {
public:
    using LogicReactionInfo::LogicReactionInfo;
    // Answers with a fixed time whatever is stored, so a copy reveals whether it asked the method
    // or read the field.
    std::int64_t getTime() const override { return 777; }
};

TEST(LogicReactionInfoTest, CopiesCarryEverything)
{
    ReactionResult results;
    results.add("Steam");
    results.addQualifier({"-+", "Fire", "Steam"});
    LogicReactionInfo original(ReactionSource("Water", "Fire"), results, {{"heat", "+", "2"}});
    original.setTime(1700000000);

    const LogicReactionInfo copy(original);
    EXPECT_EQ(copy.toString(), "Fire,Water = Steam");
    EXPECT_EQ(copy.getTime(), 1700000000);
    EXPECT_EQ(copy.getResults().getQualifiers().size(), 1u);
    EXPECT_EQ(copy.getProperties(), (std::vector<ReactionProperty>{{"heat", "+", "2"}}));

    LogicReactionInfo assigned;
    // The earlier property shows that assign replaces the list: one property is left afterwards,
    // and it is "heat".
    assigned.addProperty({"cold", "-", "1"});
    assigned.assign(original);
    EXPECT_EQ(assigned.toString(), "Fire,Water = Steam");
    EXPECT_EQ(assigned.getTime(), 1700000000);
    EXPECT_EQ(assigned.getProperties().size(), 1u);
    EXPECT_EQ(assigned.getProperties()[0].name, "heat");

    // The copied time is what the record reports, not its stored field.
    const StampedReaction stamped{ReactionSource("A", "B")};
    // The copy is a plain LogicReactionInfo, so its 777 must have been stored while copying.
    const LogicReactionInfo fromStamped(stamped);
    EXPECT_EQ(fromStamped.getTime(), 777);
}

TEST(LogicReactionInfoTest, ToStringJoinsSortedNames)
{
    ReactionResult results;
    results.add("Smoke");
    results.add("Energy");
    const LogicReactionInfo record(ReactionSource("Fire", "Air"), results, {});
    EXPECT_EQ(record.toString(), "Air,Fire = Energy,Smoke");
    // An empty record still prints the separator.
    EXPECT_EQ(LogicReactionInfo().toString(), " = ");
    EXPECT_EQ(TimeHolder().toString(), "");
}

TEST(LogicReactionInfoTest, SetsKeyedBySourcesKeepTheFirstAndFindBothOrders)
{
    // Only the sources take part in the comparison; results and properties play no role in the
    // key.
    std::set<LogicReactionInfo, LogicReactionInfo::SourcesLess> table;
    ReactionResult steam;
    steam.add("Steam");
    ReactionResult mud;
    mud.add("Mud");
    EXPECT_TRUE(table.insert(LogicReactionInfo(ReactionSource("Fire", "Water"), steam, {})).second);
    // The swapped pair has the same key, so the insertion is refused and the first record keeps
    // its result, Steam.
    EXPECT_FALSE(table.insert(LogicReactionInfo(ReactionSource("Water", "Fire"), mud, {})).second);

    const auto found = table.find(ReactionSource("Water", "Fire"));
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->getResults().toString(), "Steam");
    // A self pair is a key of its own and does not match a pair that merely contains the element.
    EXPECT_EQ(table.find(ReactionSource("Fire", "Fire")), table.end());
}

} // namespace
