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
    // The pack names of a plan text in day order; none, logged with the path, when the text
    // does not load (not XML, not UTF-8).
    static std::optional<std::vector<std::string>> parsePlan(const std::string& text, const std::string& path);
    // Root "DailyBonusPlan", a "Bonus" with "id" per day, tab-indented; a byte that is not
    // UTF-8 is printed as U+FFFD.
    static std::string printPlan(const std::vector<std::string>& ids);
    // Writes the plan in place of the file; a file there that does not load is kept aside
    // first.
    static void writePlan(const std::vector<std::string>& ids);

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
