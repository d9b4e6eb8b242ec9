/*
 * Sets up a daily bonus box over the shipped template, with known packs and a five-day plan, for
 * the tests to show and click. SetUp puts the template and the plan on the device and the packs
 * into the manager; a test then picks the day with setDay and calls onShow, after which click and
 * shown work on the box's widgets.
 */
#pragma once

#include "GoodsFixture.h"

#include "goods/MessageBoxDailyBonus.h"
#include "render/widgets/ZButton.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The shipped template on the fake device, a plan of five days and the goods.
class DailyBonusTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        std::ifstream file(VY_RESOURCES_DIR "/aspect/1024x768/message_box/message_box_daily_bonus.xml");
        std::stringstream text;
        text << file.rdbuf();
        device->setFile(application->aspectPath(MessageBoxDailyBonus::kTemplate), text.str());
        manager.addBonusPack(R"({"name":"d1","day":1,"chance":1,"items":[{"name":"hint1","amount":2}]})");
        manager.addBonusPack(R"({"name":"d2","day":2,"chance":1,"items":[{"name":"mana","amount":50}]})");
        manager.addBonusPack(
            R"({"name":"d3","day":3,"chance":1,"items":[{"name":"hint2","amount":1},{"name":"key","amount":2}]})");
        manager.addBonusPack(R"({"name":"d5_a","day":5,"chance":1,"items":[{"name":"undo1","amount":3}]})");
        manager.addBonusPack(R"({"name":"d5_b","day":5,"chance":1,"items":[{"name":"hint3","amount":1}]})");
        // The position is the day. Day 4 names no pack, and "bonuspack" on day 5 leaves a random
        // choice between d5_a and d5_b.
        writePlan({"d1", "d2", "d3", "nothing", "bonuspack"});
    }

    void writePlan(const std::vector<std::string>& ids)
    {
        std::string plan = "<DailyBonusPlan>";
        for (const std::string& id : ids)
            plan += "<Bonus id=\"" + id + "\"/>";
        device->setFile(application->documentsPath(MessageBoxDailyBonus::kPlanFile), plan + "</DailyBonusPlan>");
    }

    void click(const char* name)
    {
        auto* button = dynamic_cast<ZButton*>(box.findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        box.onButtonClicked(button);
    }

    // The named child must exist; the result of the search is used without a null check.
    bool shown(Widget* root, const std::string& name) { return root->findChild(name, true)->isVisible(); }

    MessageBoxDailyBonus box;
};
