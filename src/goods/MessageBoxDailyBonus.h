#pragma once

#include "goods/BonusPack.h"
#include "screens/ZMessageBox.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The daily bonus: five day tiles with the plan's packs; today's goods are given once and
// can be doubled by a video.
class MessageBoxDailyBonus : public ZMessageBox {
public:
    static constexpr const char* kTemplate = "message_box/message_box_daily_bonus.xml";
    static constexpr const char* kPlanFile = "daily_bonus_plan.xml";

    explicit MessageBoxDailyBonus(const std::string& templatePath = "");

    void setDay(int day) { m_day = day; }
    int getDay() const { return m_day; }
    bool isOpened() const { return m_opened; }

    // The pack of that day of the plan file, or null.
    BonusPack* readPlan(int day);
    // The plan file's pack names in day order (the file is written first when missing).
    static std::vector<std::string> readPlanIds();

    void onShow() override;
    void arrangeChildren() override;
    void onButtonClicked(ZButton* button) override;

    // Today's pack as this show read it; null when the plan has none.
    const BonusPack* todayPack() const { return m_today ? &*m_today : nullptr; }

private:
    void willAppearClose();
    void willAppearOpen();
    void open();
    void showOpenedLook(bool hideOtherTiles);
    void fillBonusContent();
    void setComeTomorrow();
    Widget* tile(int day);

    int m_day = 1;
    bool m_opened = false;
    // Read at the first show only, so the pack shown, given and doubled is the same one.
    std::array<std::optional<BonusPack>, 5> m_plan;
    bool m_planRead = false;
    std::optional<BonusPack> m_today;
    std::array<std::string, 5> m_dayTextKeys;
};
