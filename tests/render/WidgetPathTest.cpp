/*
 * Checks how slash-separated paths are split and resolved to widgets, and how a widget builds its
 * own dotted path. The lookups share one fixed tree with two toolbars and two cinemas at different
 * depths, so that a wrong search order returns the wrong one of two equal names.
 */
#include "render/widgets/WidgetPath.h"
#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

Widget* add(Widget& parent, const std::string& name)
{
    return parent.addOwnedChild(std::make_unique<Widget>(name));
}

// root
//   panel
//     toolbar (deep)
//       box
//         cinema (deep)
//   toolbar (shallow)
//     cinema (shallow)
//   .
class WidgetPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = add(root, "panel");
        deepToolbar = add(*panel, "toolbar");
        Widget* box = add(*deepToolbar, "box");
        deepCinema = add(*box, "cinema");
        // Added after the panel with the same z, so it comes later among the root's children; a
        // depth-first search would meet the panel's toolbar first.
        shallowToolbar = add(root, "toolbar");
        shallowCinema = add(*shallowToolbar, "cinema");
        dot = add(root, ".");
    }

    Widget root{"root"};
    Widget* panel = nullptr;
    Widget* deepToolbar = nullptr;
    Widget* deepCinema = nullptr;
    Widget* shallowToolbar = nullptr;
    Widget* shallowCinema = nullptr;
    Widget* dot = nullptr;
};

TEST_F(WidgetPaths, Split)
{
    // Spaces and tabs around a part are trimmed and empty parts are dropped.
    EXPECT_EQ(splitWidgetPath(" root // * /toolbar\t/ "), (std::vector<std::string>{"root", "*", "toolbar"}));
    EXPECT_TRUE(splitWidgetPath("///").empty());
}

TEST_F(WidgetPaths, Lookups)
{
    struct Case {
        const char* path;
        Widget* start;
        Widget* expected;
    };
    // Without a star, each name must be a direct child of the widget before it, so
    // "root/panel/cinema" finds nothing. A trailing star yields the widget reached so far, ".."
    // stops at the root, and "." is an ordinary name.
    const Case cases[] = {
        {"root", deepCinema, &root},
        {"root/..", deepCinema, &root},
        {"..", &root, &root},
        {"root/*/toolbar/*/cinema", deepCinema, shallowToolbar->getChildren().front()},
        {"root/panel/*/cinema", shallowCinema, deepCinema},
        {"root/toolbar/cinema", deepCinema, shallowCinema},
        {"root/panel/cinema", deepCinema, nullptr},
        {"root/missing/*/cinema", deepCinema, nullptr},
        {"../../..", deepCinema, panel},
        {"root/panel/*", deepCinema, panel},
        {"", deepCinema, nullptr},
        {"/", deepCinema, nullptr},
        {".", &root, dot},
        {"root", nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findWidgetByPath(c.path, c.start), c.expected) << c.path;
}

TEST_F(WidgetPaths, StarFindsDirectChildrenBeforeGrandchildren)
{
    // The toolbar directly under the root is compared before the one inside the panel.
    EXPECT_EQ(findWidgetByPath("root/*/toolbar", deepCinema), shallowToolbar);
    // The star can span several levels: box lies two levels below the panel.
    EXPECT_EQ(findWidgetByPath("root/*/box/cinema", &root), deepCinema);
}

TEST_F(WidgetPaths, DottedPath)
{
    Widget menu("menu");
    Widget* gallery = add(menu, "gallery");
    Widget* item = add(*gallery, "item");
    Widget* unnamed = add(menu, "");
    // Each name is followed by a dot, the last one too, so an empty name still adds its dot:
    // "menu." becomes "menu..".
    EXPECT_EQ(item->getPath(), "menu.gallery.item.");
    EXPECT_EQ(menu.getPath(), "menu.");
    EXPECT_EQ(unnamed->getPath(), "menu..");
}

} // namespace
