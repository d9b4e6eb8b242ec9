#pragma once

#include "core/app/CommandHandler.h"
#include "core/device/DialogDelegate.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class ICommodity;
class PuzzleGame;

// The undo button of the puzzle screens ("PuzzleUndoWidget"): shows its child "undo" while
// the current puzzle can take a reaction back and "undo_d" otherwise, each with the undos
// left in its Label "count"; the command "undo" takes the newest reaction back and plays it
// on "UndoLayout". The bundle setting "puzzle_undo" chooses the allowance: "unlimited", or
// (any other value) counted in the good "undo1", sold for mana when none is left.
class PuzzleUndoWidget : public Widget, public CommandHandler, public DialogDelegate {
public:
    static constexpr unsigned kBuyTag = 1;
    static constexpr unsigned kNoManaTag = 2;
    static constexpr int kDefaultQty = 10;
    // Undos sold at once: from 1 to this, else the default (logged).
    static constexpr int kMaxQty = 1000;
    static constexpr const char* kHandlerName = "undo";
    static constexpr const char* kModeSetting = "puzzle_undo";
    static constexpr const char* kUndoScreen = "UndoLayout";

    using Widget::Widget;
    ~PuzzleUndoWidget() override;

    // Attributes "price" (a configuration key holding the mana price of one undo), "qty",
    // "msg_buy" (a text key formatted with qty) and "msg_no_mana".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void bind();
    // 1 when unlimited; else the undo good's amount (0 without the good).
    std::uint64_t getUndoCount() const;
    void refresh();
    bool performUndo();
    void spendUndo();
    void offerUndos();
    void showNothingToUndo();

    static bool isUnlimited();
    std::uint64_t getPrice() const { return m_price; }
    int getQty() const { return m_qty; }
    // Mana for one purchase: price x qty, held at the largest amount rather than wrapping.
    std::uint64_t getPurchasePrice() const;

private:
    // The current game when it is a puzzle, looked up at each use so a reloaded game
    // never leaves it pointing at the old one.
    static PuzzleGame* currentPuzzle();
    static ICommodity* good(const char* name);
    void postPane(const std::string& pane);

    Widget* m_host = nullptr; // this widget once shown
    std::uint64_t m_price = 1;
    int m_qty = kDefaultQty;
    std::string m_buyText;
    std::string m_noManaText;
};
