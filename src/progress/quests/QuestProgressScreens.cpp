/*
 * Turns the progress of the current game into the state of layout children found by name.
 * QuestProgressLayout::onShow() fetches the game, calls the screen's showProgress() and then sets
 * the shared children, unless that call returned false. The survivor and princess screens collect
 * numbered children until the first gap and choose among them through progressIndex(). Child
 * pointers are looked up afresh at each show. The two animated screens clear their effects before
 * adding new ones and advance them in update().
 */
#include "progress/quests/QuestProgressScreens.h"

#include "animation/EffectorImage.h"
#include "animation/EffectorWidgetOscillators.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

// (count - 1) * found / total in integers; -1 (nothing to show) without positions, 0
// when total is 0. Found is clamped to the total: an episode's declared total can be below
// what was found, and the index then ran past the list.
int progressIndex(std::size_t count, std::uint32_t found, std::uint32_t total)
{
    if (count == 0)
        return -1;
    if (total == 0)
        return 0;
    found = std::min(found, total);
    // With 5 positions and 4 of 10 found this gives 4 * 4 / 10 = 1; rounding down means that the
    // last index, 4, is reached only at 10 of 10. The product is taken in 64 bits so that large
    // numbers do not overflow.
    return static_cast<int>((static_cast<std::uint64_t>(count - 1) * found) / total);
}

// The integer at the start of a label's text, up to any "/" ("3/10" and "12/100" read 3 and
// 12; a plain "7" reads 7); 0 without a label. Cutting a fixed two characters after the "/"
// instead would run a three-digit total into the score ("12/100" would read 120).
long leadingNumber(Widget* widget)
{
    auto* label = dynamic_cast<Label*>(widget);
    if (label == nullptr)
        return 0;
    // A text that does not start with a number reads 0 as well.
    return std::strtol(label->getText().c_str(), nullptr, 10);
}

} // namespace

std::string QuestProgressLayout::indexed(const std::string& prefix, int index, const std::string& suffix)
{
    char digits[16];
    // Two digits are the minimum, not a limit: 7 gives "07" and 100 gives "100".
    std::snprintf(digits, sizeof digits, "%02d", index);
    return prefix + digits + suffix;
}

void QuestProgressLayout::onShow()
{
    Layout::onShow();
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    // Without a running game the children keep whatever state they had.
    if (game == nullptr)
        return;
    if (!showProgress(*game))
        return;
    setShown(findChild("objectives", true), !game->isCompleted());
    if (hasComplete())
        setShown(findChild("complete", true), game->isCompleted());
}

bool LayoutSurvivorProgress::showProgress(Game& game)
{
    m_positions.clear();
    Widget* progress = findChild("progress", false);
    Widget* success = findChild("complete_success", false);
    Widget* killed = findChild("complete_killed", false);
    Widget* torture = findChild("complete_torture", false);
    if (progress == nullptr || success == nullptr || killed == nullptr || torture == nullptr) {
        // The result is still true, so onShow() goes on to set "objectives" even though the path
        // and endings are left alone.
        ofLog(OF_ERROR,
              "Survivor progress %s: \"progress\", \"complete_success\", \"complete_killed\" or "
              "\"complete_torture\" is missing; the progress is not shown.",
              getLayoutName().c_str());
        return true;
    }
    const auto [found, total] = game.getProgress(false, false, false);
    // Only equal numbers lead to an ending. Otherwise the path is shown and the three endings are
    // hidden, as an earlier show may have left one visible.
    if (found != total) {
        progress->setVisible(true);
        for (Widget* ending : {success, killed, torture})
            ending->setVisible(false);
        // Takes "pos_00", "pos_01" and so on up to the first missing name, so a gap in the
        // numbering cuts off the positions behind it. Each one is hidden here, which leaves a
        // single marker once the chosen position is shown below.
        for (int i = 0;; ++i) {
            Widget* position = progress->findChild(indexed("pos_", i), true);
            if (position == nullptr)
                break;
            position->setVisible(false);
            m_positions.push_back(position);
        }
        // With 6 positions and 7 of 20 found the index is 5 * 7 / 20 = 1, so "pos_01" shows.
        // Without positions it is -1 and nothing is indexed.
        const int index = progressIndex(m_positions.size(), found, total);
        if (index >= 0)
            m_positions[static_cast<std::size_t>(index)]->setVisible(true);
        return true;
    }
    progress->setVisible(false);
    const std::string& remembered = game.getRememberedElement();
    // Exactly one ending shows: a remembered element other than these two, or none, counts as
    // success.
    killed->setVisible(remembered == "Death");
    torture->setVisible(remembered == "Torture");
    success->setVisible(remembered != "Death" && remembered != "Torture");
    return true;
}

const std::vector<LayoutSantaProgress::Character>& LayoutSantaProgress::characters()
{
    // Each key is the stem of two child names, so "bard" needs "bard_01" and "bard_02" in the
    // layout. The present names must match the game's element names exactly.
    static const std::vector<Character> list = {
        {"zombie", {"Brains present"}},
        {"dragon", {"Gold present"}},
        {"drakula", {"Sunglasses present"}},
        {"cthulhu", {"Sacrifice present"}},
        {"emperor", {"Death star present"}},
        {"robot", {"Rum present", "Absinthe present", "Beer present", "Tequila present", "Vodka present"}},
        {"alchemist", {"Philosophers stone present"}},
        {"seer", {"Crystall ball present"}},
        {"bard", {"Guitar present"}},
        {"hero", {"Joker present"}},
    };
    return list;
}

void LayoutSantaProgress::showCharacter(const Game& game, const std::string& key,
                                        const std::vector<std::string>& presents)
{
    bool all = true;
    // One missing present is enough to keep the first picture: a robot with four of its five
    // drinks still shows "robot_01".
    for (const std::string& present : presents)
        all = all && game.isElementAvailable(present);
    setShown(findChild(key + "_01", true), !all);
    setShown(findChild(key + "_02", true), all);
}

bool LayoutSantaProgress::showProgress(Game& game)
{
    for (const Character& character : characters())
        showCharacter(game, character.key, character.presents);
    // Decided apart from the presents: "robot" is hidden whenever the game hides adult elements.
    setShown(findChild("robot", true), !game.hidesAdultElements());
    return true;
}

bool LayoutPrincessProgress::showProgress(Game& game)
{
    m_crosses.clear();
    for (int i = 0;; ++i) {
        Widget* open = findChild(indexed("cross_", i, "_1"), true);
        Widget* crossed = findChild(indexed("cross_", i, "_2"), true);
        // Both halves of a pair are needed; the first incomplete pair ends the list.
        if (open == nullptr || crossed == nullptr)
            break;
        // Each pair is put back to open first, so crosses from an earlier show do not remain.
        open->setVisible(true);
        crossed->setVisible(false);
        m_crosses.emplace_back(open, crossed);
    }
    const auto [found, total] = game.getProgress(false, false, false);
    const int last = progressIndex(m_crosses.size(), found, total);
    // The index is inclusive: 5 pairs with 4 of 10 found give last = 1, which crosses out pairs 0
    // and 1. Without pairs last is -1 and the loop does not run.
    for (int i = 0; i <= last; ++i) {
        m_crosses[static_cast<std::size_t>(i)].first->setVisible(false);
        m_crosses[static_cast<std::size_t>(i)].second->setVisible(true);
    }
    return true;
}

bool LayoutQADProgress::showProgress(Game&)
{
    // Effects of an earlier show go first, or each show would add another sway to the same
    // figures.
    m_effects.clear();
    Widget* angel = findChild("angel", true);
    Widget* demon = findChild("demon", true);
    // Returning false makes onShow() leave "objectives" and "complete" untouched when a figure is
    // missing.
    if (angel == nullptr || demon == nullptr)
        return false;
    Widget* start = findChild("start_point", true);
    const float base = start != nullptr ? start->getPosition().y : 0.0f;
    const long step = leadingNumber(findChild("count_text", true));
    const long score1 = leadingNumber(findChild("number_1", true));
    const long score2 = leadingNumber(findChild("number_2", true));
    // With a base of 500, a step of 10 and a score of 3 the figure stands at y = 470. Measuring
    // from the start point rather than from the figure's own height keeps repeated shows from
    // adding up.
    angel->setPosition(angel->getPosition().x, base - static_cast<float>(step * score1));
    demon->setPosition(demon->getPosition().x, base - static_cast<float>(step * score2));
    // A step of 0 would make the sway's speed infinite: the figures then stand still.
    if (step != 0) {
        // A larger step gives a slower sway: 10 gives about 1.26, 20 about 0.63. The two effects
        // differ only in their figure and in the sign of the first pi, which mirrors them.
        const float speed = 4.0f * std::numbers::pi_v<float> / static_cast<float>(step);
        m_effects.add(new EffectorWidgetMoveSin(demon, ofPoint(speed, speed),
                                                ofPoint(std::numbers::pi_v<float>, std::numbers::pi_v<float>),
                                                ofPoint(0, 0)),
                      true);
        m_effects.add(new EffectorWidgetMoveSin(angel, ofPoint(speed, speed),
                                                ofPoint(-std::numbers::pi_v<float>, std::numbers::pi_v<float>),
                                                ofPoint(0, 0)),
                      true);
    }
    return true;
}

void LayoutQADProgress::update(const ZTime& dt)
{
    Layout::update(dt);
    m_effects.update(dt);
}

const std::vector<std::string>& Layout20thProgress::decades()
{
    // The order matters: the place in this list is the button number, so "1900s" drives "pos_00"
    // and "1990s" drives "pos_09".
    static const std::vector<std::string> list = {"1900s", "1910s", "1920s", "1930s", "1940s",
                                                  "1950s", "1960s", "1970s", "1980s", "1990s"};
    return list;
}

bool Layout20thProgress::showProgress(Game& game)
{
    Widget* progress = findChild("progress", false);
    if (progress == nullptr) {
        ofLog(OF_ERROR, "Decade progress %s: \"progress\" is missing; the decades are not shown.",
              getLayoutName().c_str());
        return true;
    }
    const std::vector<std::string>& groups = decades();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        std::size_t count = 0;
        std::size_t held = 0;
        for (const auto& [name, element] : game.getVisibleElements()) {
            // Null entries and elements of other groups count neither as held nor as missing.
            if (element == nullptr || element->getGroup() != groups[i])
                continue;
            ++count;
            held += element->hasCount() ? 1 : 0;
        }
        // With 12 visible elements in a decade, 12 held give "complete" and 11 give the empty
        // state. A decade without visible elements compares 0 with 0 and is complete. Writing both
        // states resets a button left over from an earlier show.
        if (auto* button = dynamic_cast<ZButton*>(progress->findChild(indexed("pos_", static_cast<int>(i)), true)))
            button->setState(held == count ? "complete" : "");
    }
    return true;
}

bool LayoutYornVsSkarnProgress::showProgress(Game& game)
{
    // Cleared before the arrow is looked up, so no old waver outlasts a new show.
    m_effects.clear();
    Widget* arrow = findChild("arrow", true);
    if (arrow == nullptr)
        return true;
    const auto [found, total] = game.getProgress(false, false, false);
    // Total 0 counts as the start: -22.5 degrees, not a division by zero.
    const float turn =
        total != 0 ? static_cast<float>(found) * (std::numbers::pi_v<float> / 4.0f) / static_cast<float>(total) : 0.0f;
    // Shifting by an eighth of pi centres the range: 10 of 20 found turns the arrow to exactly 0.
    arrow->setRotation(Angle::fromRadians(turn - std::numbers::pi_v<float> / 8.0f));
    // The arrow wavers only strictly between the two ends; at the start, at the end and with a
    // total of 0 it rests.
    if (found > 0 && found < total)
        m_effects.add(new EffectorImageRotateSin(arrow, arrow->getPivot(), 3.0f, 0.7f), true);
    return true;
}

void LayoutYornVsSkarnProgress::update(const ZTime& dt)
{
    Layout::update(dt);
    m_effects.update(dt);
}
