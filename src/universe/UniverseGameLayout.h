#pragma once

#include "animation/EffectorGroup.h"
#include "core/time/ZTime.h"
#include "screens/Layout.h"
#include "universe/UniverseBanner.h"
#include "universe/UniverseImageFiller.h"

#include <cstdint>
#include <string>
#include <vector>

// The page of one of the maker's games: two logos, an icon, four description texts,
// screenshots, a main store button and one button per platform, which pulse every five
// seconds. The entry comes from the messages "game_id", or "baner_id" and "baner_url".
class UniverseGameLayout : public Layout {
public:
    static constexpr std::int64_t kPulsePeriodMs = 5000;

    UniverseGameLayout();
    ~UniverseGameLayout() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Leaving the game on this page comes back to the screen before it.
    void onLostFocus() override { setPendingLayout("back"); }

    const UniverseBanner& getEntry() const { return m_entry; }
    // The platform buttons' names in the order they pulse, for a page of `count` buttons.
    static std::vector<std::string> pulseOrder(std::size_t count, bool twoColumns);
    // The entry key a banner id stands for; empty when it names none of our games.
    static std::string keyOfBannerId(const std::string& bannerId);

private:
    void fill();
    void setLabel(const std::string& name, const std::string& text, Widget* container);
    void pulse();

    UniverseBanner m_entry;
    std::int64_t m_lastPulse = 0;
    Widget* m_platforms = nullptr; // not owned: a child of this screen
    EffectorGroup m_effectors;
    UniverseImageFiller m_images;
};
