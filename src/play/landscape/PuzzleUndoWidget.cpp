/*
 * Runs the undo button of a puzzle and the sale of further undos for mana. While shown it handles
 * the undo commands: with a move to take back and an undo in stock it performs the undo, otherwise
 * it may open a message box. The answer comes back through dialogClosed, where the tag tells the
 * purchase question from the lack of mana. Each change of the stock is followed by a refresh of
 * the buttons and their count.
 */
#include "play/landscape/PuzzleUndoWidget.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlowServices.h"
#include "game/GameServices.h"
#include "game/puzzle/PuzzleGame.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"

#include <tinyxml.h>

#include <limits>

// An open message box may still have this widget as its delegate; forgetting it keeps a later
// answer from reaching a destroyed object.
PuzzleUndoWidget::~PuzzleUndoWidget()
{
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    GoodsServices::instance().forgetDialogDelegate(this);
}

void PuzzleUndoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    const std::string priceKey = getAttrString(element, "price", "");
    // No "price" attribute means 1 mana per undo. A key is looked up in the configuration, and
    // without a configuration the price is 0.
    const Config* config = GoodsServices::instance().config();
    // A key without a whole number makes undos free of mana.
    m_price = priceKey.empty() ? 1 : (config != nullptr ? config->getULong(priceKey) : 0);
    const std::string qty = getAttrString(element, "qty", "");
    // The lower bound of 1 matters beyond the layout: getPurchasePrice divides by this quantity.
    m_qty = qty.empty()
                ? kDefaultQty
                : readNumberOr<int>(qty, kDefaultQty, NumberSource{basePath, "PuzzleUndoWidget qty"}, 1, kMaxQty);
    m_buyText = getAttrString(element, "msg_buy", "");
    m_noManaText = getAttrString(element, "msg_no_mana", "");
}

void PuzzleUndoWidget::onShow()
{
    Widget::onShow();
    CommandHandlerRegistry::instance().registerHandler(kHandlerName, this);
    bind();
}

void PuzzleUndoWidget::onHide()
{
    CommandHandlerRegistry::instance().unregisterHandler(kHandlerName, this);
    Widget::onHide();
}

void PuzzleUndoWidget::bind()
{
    // The buttons are searched under the host; until it is set, refresh does nothing.
    m_host = this;
    refresh();
}

bool PuzzleUndoWidget::isUnlimited()
{
    Device* device = Device::instance();
    return device != nullptr && device->getBundleValue(kModeSetting) == "unlimited";
}

// Null also when the current game is not a puzzle, which the callers treat as nothing to undo.
PuzzleGame* PuzzleUndoWidget::currentPuzzle()
{
    return dynamic_cast<PuzzleGame*>(GameServices::instance().getCurrentGame());
}

ICommodity* PuzzleUndoWidget::good(const char* name)
{
    return GameFlowServices::instance().getCommodity(name);
}

// In unlimited mode the answer is a constant 1: enough for the checks that ask for at least one
// undo, and also the number the label shows.
std::uint64_t PuzzleUndoWidget::getUndoCount() const
{
    if (isUnlimited())
        return 1;
    const ICommodity* undos = good("undo1");
    return undos != nullptr ? undos->getAmount() : 0;
}

std::uint64_t PuzzleUndoWidget::getPurchasePrice() const
{
    const auto qty = static_cast<std::uint64_t>(m_qty);
    // Tests by division so the product cannot wrap. At 20 mana and 5 undos the result is 100; a
    // price above the maximum divided by 5 gives the maximum itself, instead of a small wrapped
    // price.
    if (m_price > std::numeric_limits<std::uint64_t>::max() / qty)
        return std::numeric_limits<std::uint64_t>::max();
    return m_price * qty;
}

void PuzzleUndoWidget::refresh()
{
    if (m_host == nullptr)
        return;
    const PuzzleGame* game = currentPuzzle();
    const bool possible = game != nullptr && game->canUndo();
    Widget* inactive = m_host->findChild("undo_d", true);
    Widget* active = m_host->findChild("undo", true);
    if (inactive != nullptr)
        inactive->setVisible(!possible);
    if (active != nullptr)
        active->setVisible(possible);
    // The amount is 64-bit but the format takes an int, so it is capped at the largest int before
    // the cast.
    const std::string count =
        ofFormatString("%d",
                       static_cast<int>(std::min<std::uint64_t>(getUndoCount(), std::numeric_limits<int>::max())));
    // Both buttons get the count, whichever of them is visible at the moment.
    for (Widget* button : {active, inactive}) {
        if (auto* label = button != nullptr ? dynamic_cast<Label*>(button->findChild("count", true)) : nullptr) {
            label->setText(false, count);
            label->setVisible(true);
        }
    }
}

bool PuzzleUndoWidget::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "noting_undo") {
        showNothingToUndo();
        return false;
    }
    if (command != "undo")
        return false;
    const PuzzleGame* game = currentPuzzle();
    // With undos in stock but no move to take back, offerUndos returns without a box, so the
    // command has no visible effect. The screen changes only after an undo really happened.
    if (game == nullptr || !game->canUndo() || getUndoCount() < 1)
        offerUndos();
    else if (performUndo())
        GoodsServices::instance().changeLayout(kUndoScreen, "");
    return true;
}

bool PuzzleUndoWidget::performUndo()
{
    PuzzleGame* game = currentPuzzle();
    if (game == nullptr || !game->canUndo())
        return false;
    // The move is taken back first and paid for afterwards, so a call that finds nothing to undo
    // costs nothing.
    game->undo();
    spendUndo();
    dispatchNamedEvent("event_puzzle_undo_use", this);
    GoodsServices::instance().playSound("hint");
    return true;
}

void PuzzleUndoWidget::spendUndo()
{
    // A missing good counts as 0 and leaves here too, which is why the pointer below is used
    // without a null test.
    if (isUnlimited() || getUndoCount() == 0)
        return;
    ICommodity* undos = good("undo1");
    undos->subtract(1);
    refresh();
    dispatchNamedEvent("event_hint_use", this, undos);
}

void PuzzleUndoWidget::postPane(const std::string& pane)
{
    std::vector<std::string> panes{pane};
    dispatchNamedEvent("e_sb_change_pane", this, &panes);
}

void PuzzleUndoWidget::offerUndos()
{
    if (getUndoCount() >= 1)
        return;
    const ICommodity* mana = good("mana");
    GoodsServices& services = GoodsServices::instance();
    // The price covers the whole pack: at 2 mana each and 5 undos, 9 mana leads to the bank
    // question and 10 to the purchase question.
    if (mana == nullptr || mana->getAmount() < getPurchasePrice()) {
        services.openMessageBox(this, kNoManaTag, m_noManaText, "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    } else {
        // The text comes from the translations: its format is checked against the one number.
        const std::string format = Localization::translate(m_buyText);
        const std::string text = ofFormatStringChecked(format.c_str(), m_qty);
        if (ZMessageBox* box = services.openMessageBox(this, kBuyTag, text, "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
            box->setPrice(std::to_string(getPurchasePrice()));
    }
    postPane("mana");
}

void PuzzleUndoWidget::dialogClosed(Dialog* dialog, unsigned tag)
{
    // The pane goes back to "main" for any answer, undoing the switch to "mana" made when the box
    // was opened.
    postPane("main");
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    if (tag == kNoManaTag) {
        GoodsServices::instance().applicationCommand("show_bank", {"crossfade"});
        return;
    }
    if (tag != kBuyTag)
        return;
    ICommodity* mana = good("mana");
    ICommodity* undos = good("undo1");
    // Both goods must exist before either is touched, so mana is never taken without undos to add.
    if (mana == nullptr || undos == nullptr)
        return;
    // The mana may have gone while the question was up: checked again, and short it is
    // offered anew instead of being taken.
    if (mana->getAmount() < getPurchasePrice()) {
        ofLog(OF_WARNING, "Undo purchase: %llu mana needed, %llu held; nothing bought.",
              static_cast<unsigned long long>(getPurchasePrice()), static_cast<unsigned long long>(mana->getAmount()));
        offerUndos();
        return;
    }
    mana->subtract(getPurchasePrice());
    undos->add(static_cast<std::uint64_t>(m_qty), false);
    refresh();
}

void PuzzleUndoWidget::showNothingToUndo()
{
    GoodsServices& services = GoodsServices::instance();
    services.playSound("no");
    // Opened without a delegate, so closing it does not come back to dialogClosed.
    services.openMessageBox(nullptr, 0, "PUZ_NOTING_UNDO", "CONTINUE", "");
}
