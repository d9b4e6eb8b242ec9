/*
 * Reads small atlas texts and checks the pages and regions that come out, or that nothing comes
 * out. Reading is all or nothing: one bad line makes the result null, while a line with an unknown
 * key is passed over. Page images come from an optional loader that is called while reading.
 */
#include "SpineTestData.h"

namespace {

TEST(Atlas, ReadsPagesAndRegions)
{
    int loaded = 0;
    struct Texture : skel::PageTexture { };
    // The loader runs once per page and sees the path already joined with the atlas folder; the
    // texture it returns is kept in the page.
    auto atlas = skel::Atlas::read(spinetest::kAtlas, "chain/chain.atlas", [&](skel::AtlasPage& page) {
        ++loaded;
        EXPECT_EQ(page.path, "chain/chain.png");
        return std::make_unique<Texture>();
    });
    ASSERT_TRUE(atlas);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_TRUE(atlas->pages()[0].texture);
    const skel::AtlasRegion* tip = atlas->findRegion("tip");
    ASSERT_TRUE(tip);
    EXPECT_FLOAT_EQ(tip->u, 0.25f);
    EXPECT_FLOAT_EQ(tip->u2, 0.5f);
    EXPECT_FLOAT_EQ(tip->v, 0.0f);
    EXPECT_FLOAT_EQ(tip->v2, 0.5f);
    EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

// A region must lie fully inside its page: at 2 with size 3 it would end at 5 on a page of 4. With
// x at 2147483647 even adding the width of 1 leaves the int range.
TEST(Atlas, BadFilesAreRefused)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"region before page", "region a 0 0 1 1\npage p.png 4 4\n"},
        {"region outside page", "page p.png 4 4\nregion a 2 2 3 3\n"},
        {"negative region", "page p.png 4 4\nregion a -1 0 1 1\n"},
        {"huge region overflows no int", "page p.png 4 4\nregion a 2147483647 0 1 1\n"},
        {"region named twice", "page p.png 4 4\nregion a 0 0 1 1\nregion a 1 1 1 1\n"},
        {"unreadable number", "page p.png 4x 4\n"},
        {"zero page", "page p.png 0 4\n"},
        {"short region", "page p.png 4 4\nregion a 0 0 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(skel::Atlas::read(c.text, "bad.atlas"), nullptr);
    }
}

TEST(Atlas, UnknownKeysAreSkipped)
{
    auto atlas = skel::Atlas::read("page p.png 4 4\nfilter linear\nregion a 0 0 4 4\n", "a.atlas");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->regions().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].path, "p.png");
}

} // namespace
