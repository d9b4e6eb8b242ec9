#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The table of debug codes for testers. A code is entered as four small counts (taps of the
// options screen's sound and music toggles, or a mismatching PIN pair) together with a key;
// a known code entered with the right key runs its action at once. The table is filled only
// in builds with debug codes (VY_DEBUG_CODES); without them nothing ever runs. Codes and key
// are never logged.
class CheatManager {
public:
    using Counts = std::vector<std::int32_t>;
    using Action = std::function<void()>;
    using Pattern = std::array<std::int32_t, 4>;

    // The built-in actions in the order they join the table.
    enum class Debug {
        CompleteAll,
        Mana,
        PromotionRefresh,
        FullscreenPromotion,
        RateDialog,
        AdvancedConfiguration,
        AdDebug,
        DebugPanel,
    };
    static constexpr int kBuiltInCount = 8;
    static constexpr char kDebugPanelTemplate[] = "message_box/message_box_debug_cheat.xml";
    static constexpr char kRateTemplate[] = "message_box/message_box_rate_new.xml";
    static constexpr std::uint64_t kManaGift = 10000;

    // Adds the built-in actions when the build has debug codes.
    CheatManager();
    CheatManager(const CheatManager&) = delete;
    CheatManager& operator=(const CheatManager&) = delete;

    // Each of the first four counts plus one fills a byte, the first count the highest. Fewer
    // than four counts, or a count outside 0..254, gives 0, which is never in the table.
    static std::uint32_t makeCode(const Counts& counts);
    // The key the entry screens hand in with a code.
    static Counts key();
    // The counts that run a built-in action.
    static Counts countsOf(Debug action);
    static bool enabled();

    // Ignored for code 0 or an empty action; a code already in the table keeps its action.
    void addCode(std::uint32_t code, Action action);
    // Runs the action of the entered code when the key is ours, the entry is a code other
    // than the key's and the table holds it; nothing otherwise, and nothing is said.
    void check(const Counts& entered, const Counts& keyCounts);

    bool hasCode(std::uint32_t code) const { return m_table.contains(code); }
    std::size_t size() const { return m_table.size(); }

    // The built-in actions, run by the table.
    static void completeAll();
    static void addMana();
    static void refreshPromotions();
    static void showFullscreenPromotion();
    static void showRateDialog();
    static void toggleAdvancedConfiguration();
    static void showAdDebug();
    static void showDebugPanel();

private:
    std::map<std::uint32_t, Action> m_table;
};
