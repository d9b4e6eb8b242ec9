#include "app/ImageSetChoice.h"

#include <gtest/gtest.h>

using namespace imageset;

TEST(ImageSetChoice, AspectTable)
{
    struct Case {
        std::vector<std::string> names;
        std::uint64_t w, h;
        std::string chosen; // "" for none
    };
    const Case cases[] = {
        {{"1024x768", "1136x640"}, 1136, 640, "1136x640"},
        {{"1024x768", "1136x640"}, 2048, 1536, "1024x768"},
        // 4:3 and 16:12... equal deviations: 0.75 and 1.25 of a 1:1 screen, the landscape rule
        // picks the wider, the portrait rule the narrower.
        {{"300x400", "500x400"}, 1000, 1000, "500x400"},
        {{"300x400", "500x400"}, 999, 1000, "300x400"},
        {{"x1024x768", "0x768", "1024x0", ".hidden", "layouts", "1024x768x", "1024x 768", "+1024x768"}, 1024, 768, ""},
        {{}, 1024, 768, ""},
    };
    for (const Case& c : cases) {
        const auto chosen = chooseAspect(c.names, c.w, c.h);
        EXPECT_EQ(chosen.value_or(""), c.chosen) << c.w << "x" << c.h;
    }
}

TEST(ImageSetChoice, ImageSetTable)
{
    struct Case {
        std::vector<std::string> names;
        std::uint64_t sw, sh;
        std::string chosen;
    };
    const std::vector<std::string> sets = {"1024x768", "2048x1536", "800x600x", "800x600", "512x384"};
    const Case cases[] = {
        {sets, 2048, 1536, "2048x1536"}, // area equal
        {sets, 2732, 2048, "2048x1536"}, // none large enough: the largest
        {sets, 1024, 768, "1024x768"},        {sets, 300, 200, "512x384"},
        {{"800x600"}, 1024, 768, "800x600"}, // same aspect as 1024x768, counts
        {{"1000x600", "abc"}, 1024, 768, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseImageSet(c.names, 1024, 768, c.sw, c.sh).value_or(""), c.chosen) << c.sw << "x" << c.sh;
    // Of another aspect (more than 0.002 apart) a folder never counts.
    EXPECT_FALSE(chooseImageSet({"800x601"}, 1136, 640, 1136, 640).has_value());
}

TEST(ImageSetChoice, ShrinkLists)
{
    const std::string devices = "  iPad2,1 small.txt \n\nno-blank-line\nHost PC\tpc.txt\nTwo  blank.txt\n";
    EXPECT_EQ(findShrinkList(devices, "iPad2,1"), "small.txt");
    EXPECT_EQ(findShrinkList(devices, "Host PC"), "pc.txt");
    // The model part keeps the first of two blanks, so it does not match.
    EXPECT_EQ(findShrinkList(devices, "Two"), "");
    EXPECT_EQ(findShrinkList(devices, "iPad3,1"), "");
    const auto list = parseShrinkList("backgrounds/menu.png 0.5\n\n  bad\nelements/a b.png\t0.25\n"
                                      "x.png 0.5x\ny.png nan\nz.png -0.5\nw.png 2\nv.png 0\n",
                                      "shrink/small.txt");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "backgrounds/menu.png");
    EXPECT_FLOAT_EQ(list[0].second, 0.5f);
    EXPECT_EQ(list[1].first, "elements/a b.png");
    EXPECT_FLOAT_EQ(list[1].second, 0.25f);
}
