// Every tutorial bubble and arrow the game draws stays on the screen with its text inside, in
// both aspect sets and both languages, placed by the game's own placement code: the arrows of
// the first combination, the hints, the search, the planet, the missions and the shop, at the
// widgets they point at on every screen that has them and at the first and the last place of
// the play field, where the lists of groups and elements put their tiles; the falling game's
// help frames at their anchors; the swap game's tutorial texts in their panel. A step is at
// fault when a bubble or an arrow leaves the screen, when its text leaves the bubble, when a
// bubble shows no text, or when the arrow's tip is not on its target.

#include "PortraitRun.h"

#include "app/AppFrame.h"
#include "core/localization/Localization.h"
#include "linux/VOApp.h"
#include "minigames/matchtrix/MatchTrix.h"
#include "minigames/matchtrix/MatchTrixTut.h"
#include "planet/PlanetTutorialPopup.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/font/ScalingFont.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The running game's services with the screen under test as the current one: the popups
// attach their arrows to the current screen.
class ScreenAsCurrent : public WidgetServices {
public:
    ScreenAsCurrent(WidgetServices& game, Widget& screen) : m_game(game), m_screen(screen) { setWidgetServices(this); }
    ~ScreenAsCurrent() override { setWidgetServices(&m_game); }
    ScreenAsCurrent(const ScreenAsCurrent&) = delete;
    ScreenAsCurrent& operator=(const ScreenAsCurrent&) = delete;

    float getContentScale() override { return m_game.getContentScale(); }
    float getVirtualWidth() override { return m_game.getVirtualWidth(); }
    float getVirtualHeight() override { return m_game.getVirtualHeight(); }
    void translate(float x, float y) override { m_game.translate(x, y); }
    void scaleRect(const ofRectangle& rect) override { m_game.scaleRect(rect); }
    void pushClip(const ofRectangle& rect) override { m_game.pushClip(rect); }
    void popClip() override { m_game.popClip(); }
    Widget* getCurrentLayout() override { return &m_screen; }
    GameFlow* getGameFlow() override { return m_game.getGameFlow(); }
    bool hasActiveSale() override { return m_game.hasActiveSale(); }

private:
    WidgetServices& m_game;
    Widget& m_screen;
};

// The lines of a label's text as it wraps it, its widest line and the height its letters
// need (every line's height but the last one's, which needs only its letters).
struct TextExtent {
    std::string wrapped;
    float width = 0.0f;
    float height = 0.0f;
};

TextExtent extentOf(Label& label)
{
    TextExtent extent;
    label.layoutText(true, 0.0f);
    const ScalingFont* font = label.getFont();
    if (font == nullptr)
        return extent;
    extent.wrapped = label.getWrappedText().empty() ? label.getDisplayedText() : label.getWrappedText();
    const float lineHeight =
        label.getLineHeight() != 0 ? static_cast<float>(label.getLineHeight()) : std::trunc(font->getLineHeight());
    int lines = 0;
    std::istringstream rows(extent.wrapped);
    for (std::string row; std::getline(rows, row); ++lines)
        extent.width = std::max(extent.width, std::trunc(font->stringWidth(row, false)));
    extent.height =
        static_cast<float>(std::max(lines - 1, 0)) * lineHeight + font->getPixelSize() / ScalingFont::contentScale();
    return extent;
}

std::string flat(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', '/');
    return text;
}

bool inside(const ofRectangle& inner, const ofRectangle& outer, float slack = 0.5f)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string describe(const ofRectangle& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return out.str();
}

// What is wrong with an arrow placed at the target ("" when nothing): its picture and bubble,
// swinging, on the screen; its text inside the bubble and not empty; its tip on the target; the
// bubble off the screen's status bar (bar, when the screen has one).
std::string arrowFault(TutorialArrow& arrow, const ofRectangle& target, const ofRectangle& screen,
                       const ofRectangle* bar)
{
    std::ostringstream out;
    if (!arrow.isVisibleInTree())
        return "not shown";
    // The swing along the axes the arrow moves on.
    const float swingX = arrow.getSpeed().x != 0.0f ? std::fabs(arrow.getAmplitude()) : 0.0f;
    const float swingY = arrow.getSpeed().y != 0.0f ? std::fabs(arrow.getAmplitude()) : 0.0f;
    const auto swung = [&](ofRectangle r) {
        return ofRectangle(r.x - swingX, r.y - swingY, r.width + 2.0f * swingX, r.height + 2.0f * swingY);
    };
    Widget* picture = arrow.findChild("arrow", false);
    Widget* bubble = arrow.findChild("bubble", false);
    auto* text = dynamic_cast<Label*>(arrow.findChild("text", false));
    if (picture == nullptr || bubble == nullptr || text == nullptr)
        return "no arrow, bubble or text in its file";
    const ofRectangle pictureRect = portraitrun::worldRect(*picture);
    const ofRectangle bubbleRect = portraitrun::worldRect(*bubble);
    const ofRectangle textRect = portraitrun::worldRect(*text);
    if (!inside(swung(pictureRect), screen))
        out << "; the arrow " << describe(pictureRect) << " leaves the screen";
    if (!inside(swung(bubbleRect), screen))
        out << "; the bubble " << describe(bubbleRect) << " leaves the screen";
    if (!inside(textRect, bubbleRect))
        out << "; the text box " << describe(textRect) << " leaves the bubble " << describe(bubbleRect);
    const TextExtent extent = extentOf(*text);
    if (extent.wrapped.empty())
        out << "; the bubble shows no text";
    if (extent.width > text->getRect().width || extent.height > text->getRect().height)
        out << "; the text \"" << flat(extent.wrapped) << "\" (" << extent.width << " x " << extent.height
            << ") leaves its box (" << text->getRect().width << " x " << text->getRect().height << ")";
    const ofPoint tip = arrow.convertPoint(ofPoint(0.0f, 0.0f, 0.0f), static_cast<const Widget*>(nullptr));
    // Over the status bar the bubble hides its counters, unless the arrow points into it.
    if (bar != nullptr && !bar->contains(tip) && bar->intersection(bubbleRect).area() > 0.0f)
        out << "; the bubble " << describe(bubbleRect) << " covers the status bar " << describe(*bar);
    const ofRectangle near(target.x - 2.0f, target.y - 2.0f, target.width + 4.0f, target.height + 4.0f);
    if (!near.contains(tip))
        out << "; the tip (" << tip.x << ", " << tip.y << ") is off the target " << describe(target);
    const std::string fault = out.str();
    return fault.empty() ? fault : fault.substr(2);
}

// The popup's arrow taken off its parent again, so the screen stays as it was loaded.
void dropArrows(TutorialPopup& popup)
{
    TutorialArrow* arrow = popup.findArrow("check");
    Widget* parent = arrow != nullptr ? arrow->getParent() : nullptr;
    popup.hideAll();
    if (parent != nullptr)
        parent->removePendingChildren();
}

// The screen's status bar on the screen, when it has one.
const ofRectangle* statusBarOf(Widget& screen)
{
    static ofRectangle rect;
    Widget* bar = screen.findChild("statusbar", false);
    if (bar == nullptr || !bar->isVisible())
        return nullptr;
    rect = portraitrun::worldRect(*bar);
    return rect.area() > 0.0f ? &rect : nullptr;
}

// How a step places its arrow.
enum class Method { AtWidget, OnWidget, AtRect };

// A kind of step the tutorials show: the texts it may carry with a direction.
struct Step {
    const char* tutorial;
    int direction; // 0: as the planet's tutorials work it out from the widget
    std::vector<const char*> texts;
};

// The directions and texts of the arrows that point into the play field's lists: group tiles
// to open or close and elements to pick (the first combination, both forms).
const std::vector<Step>& listSteps()
{
    static const std::vector<Step> steps{
        {"first combination: open a group",
         TutorialPopup::kLeft,
         {"TUTORIAL_TAP_GROUP_TO_EXPAND", "TUTORIAL_TAP_GROUP_TO_EXPAND_L", "TUTORIAL_NOTE_NEW_ELEMENT"}},
        {"first combination: open a group",
         TutorialPopup::kRight,
         {"TUTORIAL_TAP_GROUP_TO_EXPAND", "TUTORIAL_TAP_GROUP_TO_EXPAND_R"}},
        {"first combination: close a group",
         TutorialPopup::kLeft,
         {"TUTORIAL_TAP_GROUP_TO_COLLAPSE", "TUTORIAL_TAP_GROUP_TO_COLLAPSE_L"}},
        {"first combination: close a group",
         TutorialPopup::kRight,
         {"TUTORIAL_TAP_GROUP_TO_COLLAPSE", "TUTORIAL_TAP_GROUP_TO_COLLAPSE_R"}},
        {"first combination: pick an element", TutorialPopup::kLeft, {"TUTORIAL_TAP_ELEMENT"}},
        {"first combination: pick an element", TutorialPopup::kRight, {"TUTORIAL_TAP_ELEMENT"}},
        {"first combination: pick an element", TutorialPopup::kUp, {"TUTORIAL_TAP_ELEMENT"}},
    };
    return steps;
}

// An arrow at a named widget of any screen that has it.
struct WidgetStep {
    const char* tutorial;
    const char* parent; // "" when the widget is looked up anywhere on the screen
    const char* widget;
    Method method;
    int direction;
    const char* text;
    ofPoint offset;
    bool landscape;
    bool portrait;
    // A widget the screen shows only when it has something in it (a mission's slot).
    bool shownLater = false;
};

const std::vector<WidgetStep>& widgetSteps()
{
    static const std::vector<WidgetStep> steps{
        {"first combination: the goal",
         "",
         "status_bar_elements",
         Method::AtWidget,
         TutorialPopup::kUp,
         "TUTORIAL_GOAL",
         {50.0f, -5.0f, 0.0f},
         true,
         false},
        {"first combination: back from the planet",
         "toolbar",
         "back",
         Method::OnWidget,
         TutorialPopup::kDown,
         "TUTORIAL_NOTE_NEW_ELEMENT",
         {},
         true,
         true},
        {"hints", "toolbar", "hint", Method::OnWidget, TutorialPopup::kDown, "HINT_DLG_USE_HINT", {}, true, false},
        {"hints", "toolbar", "hint", Method::OnWidget, TutorialPopup::kLeft, "HINT_DLG_USE_HINT", {}, true, false},
        {"hints", "toolbar", "hints", Method::OnWidget, TutorialPopup::kDown, "HINT_DLG_USE_HINT", {}, false, true},
        // The portrait screens have no search button for it: no arrow shows there.
        {"search",
         "",
         "search_button_left",
         Method::AtWidget,
         TutorialPopup::kLeft,
         "HINT_DLG_USE_SEACRH",
         {},
         true,
         false},
        {"planet: back to the laboratory", "toolbar", "back", Method::OnWidget, 0, "PLANET_HINT1", {}, true, true},
        {"planet: new mission", "toolbar", "planet", Method::OnWidget, 0, "NEW_MISSION_AVAILABLE", {}, true, true},
        {"shop: second glow",
         "",
         "light1",
         Method::AtWidget,
         TutorialPopup::kRight,
         "TUT_GLOW_END_SECOND_SHOP",
         {},
         true,
         false},
        {"shop: second glow",
         "",
         "light1",
         Method::OnWidget,
         TutorialPopup::kDownLeft,
         "TUT_GLOW_END_SECOND_SHOP",
         {-120.0f, 0.0f, 0.0f},
         false,
         true},
        {"shop: second glow",
         "",
         "light3",
         Method::AtWidget,
         TutorialPopup::kRight,
         "TUT_GLOW_END_SECOND_SHOP",
         {},
         true,
         false},
        {"shop: second glow",
         "",
         "light3",
         Method::OnWidget,
         TutorialPopup::kDownLeft,
         "TUT_GLOW_END_SECOND_SHOP",
         {-120.0f, 0.0f, 0.0f},
         false,
         true},
        // A new mission's arrow at the first and the last slot of the planet's panel, in the
        // direction the panel gives ("L" in landscape, "U" upright).
        // clang-format off
        {"planet: new mission in its slot", "missions", "slot_0", Method::OnWidget, TutorialPopup::kLeft,
         "NEW_MISSION_AVAILABLE", {}, true, false, true},
        {"planet: new mission in its slot", "missions", "slot_2", Method::OnWidget, TutorialPopup::kLeft,
         "NEW_MISSION_AVAILABLE", {}, true, false, true},
        {"planet: new mission in its slot", "missions", "slot_0", Method::OnWidget, TutorialPopup::kUp,
         "NEW_MISSION_AVAILABLE", {}, false, true, true},
        {"planet: new mission in its slot", "missions", "slot_2", Method::OnWidget, TutorialPopup::kUp,
         "NEW_MISSION_AVAILABLE", {}, false, true, true},
        // clang-format on
    };
    return steps;
}

Widget* findStepTarget(Widget& screen, const WidgetStep& step)
{
    Widget* root = &screen;
    if (step.parent[0] != '\0')
        root = screen.findChild(step.parent, true);
    return root != nullptr ? root->findChild(step.widget, true) : nullptr;
}

struct Case {
    int width;
    int height;
    const char* language;
};

std::string caseName(const testing::TestParamInfo<Case>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + info.param.language;
}

class TutorialFit : public testing::TestWithParam<Case> {
protected:
    // Runs the checks on every screen of the set, loaded by the running game in the language.
    void forEachScreen(const std::vector<std::function<void(LayoutManager&, Layout&, const std::string&)>>& checks)
    {
        const Case c = GetParam();
        testsupport::TempDir dir;
        testsupport::chooseLanguage(dir, c.language);
        const bool ended = portraitrun::withLayouts(
            dir, 200, 5,
            [&](LayoutManager& layouts) {
                EXPECT_NE(Localization::translate("TUTORIAL_TAP_ELEMENT"), "TUTORIAL_TAP_ELEMENT");
                for (const auto& entry : layouts.descriptions()) {
                    const std::string& name = entry.first;
                    portraitrun::withLoadedScreen(layouts, name, shape() + " " + name, [&](Layout& screen) {
                        for (const auto& check : checks)
                            check(layouts, screen, name);
                    });
                }
            },
            c.width, c.height);
        EXPECT_TRUE(ended) << shape();
    }

    std::string shape() const
    {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + " " + GetParam().language;
    }

    void arrowsAtWidgets(LayoutManager& layouts, Layout& screen, const std::string& name);
    void arrowsIntoThePlayField(Layout& screen, const std::string& name);
    void fallingGameFrames(Layout& screen);
    void swapGameTexts(Layout& screen, const std::string& name);

    int m_placed = 0;
    std::vector<int> m_uses = std::vector<int>(widgetSteps().size(), 0);
    int m_listPlaced = 0;
    int m_frames = 0;
    int m_swapTexts = 0;
};

// The arrows of the tutorials at the widgets they point at, on every screen that has them.
void TutorialFit::arrowsAtWidgets(LayoutManager& layouts, Layout& screen, const std::string& name)
{
    {
        WidgetServices& game = widgetServices();
        const ofRectangle window(0.0f, 0.0f, game.getVirtualWidth(), game.getVirtualHeight());
        ScreenAsCurrent current(game, screen);
        for (std::size_t i = 0; i < widgetSteps().size(); ++i) {
            const WidgetStep& step = widgetSteps()[i];
            if (!(layouts.isLandscape() ? step.landscape : step.portrait))
                continue;
            Widget* target = findStepTarget(screen, step);
            if (target == nullptr || (!target->isVisible() && !step.shownLater) || target->hasProperty("tut_no_show"))
                continue;
            // A button that carries its own arrow gets none from the planet's tutorial.
            if (std::string(step.widget) == "planet" && target->hasProperty("popup"))
                continue;
            const bool wasVisible = target->isVisible();
            target->setVisible(true);
            const int direction = step.direction != 0 ? step.direction : tutorialDirectionFor(target);
            TutorialPopup popup;
            if (step.method == Method::AtWidget)
                popup.showAtWidget("check", step.text, direction, target, step.offset);
            else
                popup.show("check", step.text, direction, target, step.offset);
            TutorialArrow* arrow = popup.findArrow("check");
            ASSERT_NE(arrow, nullptr);
            ++m_placed;
            ++m_uses[i];
            const std::string fault = arrowFault(*arrow, portraitrun::worldRect(*target), window, statusBarOf(screen));
            EXPECT_EQ(fault, "") << shape() << " " << name << ": " << step.tutorial << " at " << target->getPath()
                                 << " (" << Localization::translate(step.text) << ")";
            dropArrows(popup);
            target->setVisible(wasVisible);
        }
    }
}

// The arrows into the lists of the play field, at its first and its last places (its corners and
// the middles of its edges) and at its centre, on every screen with a play field.
void TutorialFit::arrowsIntoThePlayField(Layout& screen, const std::string& name)
{
    if (name != "Groups")
        return;
    {
        // The landscape play field, or the portrait screen's field, which holds the drawer and
        // the panes once the screen shows.
        Widget* field = screen.findChild("game", true);
        if (field == nullptr)
            field = screen.findChild("field", true);
        ASSERT_NE(field, nullptr) << shape() << " " << name;
        WidgetServices& game = widgetServices();
        const ofRectangle window(0.0f, 0.0f, game.getVirtualWidth(), game.getVirtualHeight());
        ScreenAsCurrent current(game, screen);
        const ofRectangle area = portraitrun::worldRect(*field).intersection(window);
        constexpr float kTile = 64.0f;
        for (const Step& step : listSteps())
            for (const char* text : step.texts)
                for (const float fx : {0.0f, 0.5f, 1.0f})
                    for (const float fy : {0.0f, 0.5f, 1.0f}) {
                        const ofRectangle target(area.x + (area.width - kTile) * fx,
                                                 area.y + (area.height - kTile) * fy, kTile, kTile);
                        TutorialPopup popup;
                        popup.showAtRect("check", text, step.direction, target, ofPoint(), nullptr);
                        TutorialArrow* arrow = popup.findArrow("check");
                        ASSERT_NE(arrow, nullptr);
                        ++m_listPlaced;
                        EXPECT_EQ(arrowFault(*arrow, target, window, statusBarOf(screen)), "")
                            << shape() << " " << step.tutorial << " (" << Localization::translate(text)
                            << ") at the play field's tile " << describe(target);
                        dropArrows(popup);
                    }
    }
}

// The falling game's help frames at their anchors: box and arrow on the screen, the text in
// the box, the arrow's tip at the anchor's centre.
void TutorialFit::fallingGameFrames(Layout& screen)
{
    {
        auto* game = dynamic_cast<MatchTrix*>(screen.findChild("game", true));
        if (game == nullptr)
            return;
        MatchTrixTut tutorial;
        tutorial.setupFromJson(MatchTrixTut::anchorsJson(*game));
        const MatchTrixTutSequence* startup = tutorial.findSequence(MatchTrixTut::kStartup);
        ASSERT_NE(startup, nullptr);
        ASSERT_NE(tutorial.getFrame(), nullptr);
        const ofRectangle window = game->visibleScreen();
        for (const MatchTrixTutStep& step : startup->steps) {
            ++m_frames;
            const ofRectangle rect(step.frameRect.x, step.frameRect.y, step.frameRect.width, step.frameRect.height);
            ofRectangle text;
            const TutFrameRender::Geometry g =
                tutorial.getFrame()->place(step.text, rect, step.arrowSide, step.arrowPos, window, &text);
            ScalingImage* picture = tutorial.getFrame()->getArrow(g.side);
            ASSERT_NE(picture, nullptr);
            const ofRectangle arrow(g.arrowCorner.x, g.arrowCorner.y, picture->getWidth(), picture->getHeight());
            const std::string label = shape() + " \"" + flat(step.text) + "\"";
            EXPECT_FALSE(step.text.empty()) << label;
            EXPECT_TRUE(inside(g.box, window))
                << label << ": the box " << describe(g.box) << " leaves the screen " << describe(window);
            EXPECT_TRUE(inside(arrow, window)) << label << ": the arrow " << describe(arrow) << " leaves the screen";
            EXPECT_TRUE(inside(text, g.box))
                << label << ": the text " << describe(text) << " leaves the box " << describe(g.box);
            const ofRectangle near(arrow.x - 1.0f, arrow.y - 1.0f, arrow.width + 2.0f, arrow.height + 2.0f);
            EXPECT_TRUE(near.contains(ofPoint(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f)))
                << label << ": the arrow " << describe(arrow) << " does not reach the anchor " << describe(rect);
        }
    }
}

// The swap game's tutorial texts in the label of its panel.
void TutorialFit::swapGameTexts(Layout& screen, const std::string& name)
{
    {
        Widget* panel = screen.findChild("tutorial_panel", true);
        auto* label = panel != nullptr ? dynamic_cast<Label*>(panel->findChild("tutorial", true)) : nullptr;
        if (label == nullptr)
            return;
        for (const char* key : {"BEJ_TUT_STARTUP", "BEJ_TUT_MATCH", "BEJ_TUT_NOMATCH", "BEJ_TUT_NEW_ELEMENT",
                                "BEJ_TUT_CHAIN", "BEJ_TUT_ROCKZ"}) {
            ++m_swapTexts;
            label->setText(false, Localization::translate(key));
            const TextExtent extent = extentOf(*label);
            EXPECT_FALSE(extent.wrapped.empty()) << shape() << " " << name << " " << key;
            EXPECT_LE(extent.width, label->getRect().width) << shape() << " " << name << " " << key;
            EXPECT_LE(extent.height, label->getRect().height)
                << shape() << " " << name << " " << key << ": \"" << flat(extent.wrapped) << "\"";
            EXPECT_TRUE(
                inside(label->getRect(), ofRectangle(0.0f, 0.0f, panel->getRect().width, panel->getRect().height)))
                << shape() << " " << name;
        }
    }
}

TEST_P(TutorialFit, EveryBubbleAndArrowStaysOnTheScreenWithItsText)
{
    forEachScreen({
        [this](LayoutManager& layouts, Layout& screen, const std::string& name) {
            arrowsAtWidgets(layouts, screen, name);
        },
        [this](LayoutManager&, Layout& screen, const std::string& name) { arrowsIntoThePlayField(screen, name); },
        [this](LayoutManager&, Layout& screen, const std::string&) { fallingGameFrames(screen); },
        [this](LayoutManager&, Layout& screen, const std::string& name) { swapGameTexts(screen, name); },
    });
    EXPECT_GT(m_placed, 10) << shape();
    // Each step found its widget somewhere: a renamed widget would go unchecked.
    for (std::size_t i = 0; i < m_uses.size(); ++i) {
        const WidgetStep& step = widgetSteps()[i];
        const bool here = GetParam().width > GetParam().height ? step.landscape : step.portrait;
        if (here) {
            EXPECT_GT(m_uses[i], 0) << shape() << ": no screen has " << step.widget << " for " << step.tutorial;
        }
    }
    EXPECT_GT(m_listPlaced, 100) << shape();
    EXPECT_EQ(m_frames, 3) << shape();
    EXPECT_EQ(m_swapTexts, 6) << shape();
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, TutorialFit,
                         testing::Values(Case{1024, 768, "EN"}, Case{1024, 768, "DE"}, Case{768, 1024, "EN"},
                                         Case{768, 1024, "DE"}),
                         caseName);

} // namespace
