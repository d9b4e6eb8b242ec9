#include "game/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameIndexFixture {
    NameIndex index;
    std::vector<std::string> names;

    std::uint32_t find(const std::string& name) const
    {
        return index.find(name, [this](std::uint32_t id) -> const std::string& { return names.at(id); });
    }
    void add(const std::string& name)
    {
        ASSERT_EQ(index.add(name), names.size()) << name;
        names.push_back(name);
    }
};

// Ids are given densely in order and survive the table growing many times over, with names
// that share prefixes, differ by one byte or are empty; absent names are not found.
TEST(NameIndexTest, FindsEveryNameByItsIdAcrossGrowth)
{
    NameIndexFixture fixture;
    EXPECT_EQ(fixture.find("Fire"), NameIndex::kNone);
    for (int i = 0; i < 3000; ++i)
        fixture.add("Fire_" + std::to_string(i));
    fixture.add("");
    fixture.add("Fire");
    ASSERT_EQ(fixture.index.size(), fixture.names.size());
    for (std::uint32_t id = 0; id < fixture.names.size(); ++id)
        EXPECT_EQ(fixture.find(fixture.names[id]), id) << fixture.names[id];
    for (const std::string absent : {"Fire_3000", "Fire_", "fire", "Fire_12 ", "Water"})
        EXPECT_EQ(fixture.find(absent), NameIndex::kNone) << absent;

    fixture.index.clear();
    EXPECT_EQ(fixture.index.size(), 0u);
    EXPECT_EQ(fixture.find("Fire_1"), NameIndex::kNone);
    fixture.names.clear();
    fixture.add("Water");
    EXPECT_EQ(fixture.find("Water"), 0u);
}

// Room reserved up front is not lost when the index is later asked for less.
TEST(NameIndexTest, ReserveKeepsWhatIsThere)
{
    NameIndexFixture fixture;
    fixture.add("Air");
    fixture.index.reserve(500);
    fixture.index.reserve(1);
    for (int i = 0; i < 400; ++i)
        fixture.add("Earth" + std::to_string(i));
    EXPECT_EQ(fixture.find("Air"), 0u);
    EXPECT_EQ(fixture.find("Earth399"), 400u);
}

} // namespace
