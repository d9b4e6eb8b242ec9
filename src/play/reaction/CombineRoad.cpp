/*
 * Decides what happens when two elements are put together, and prices the extra offer for ghost
 * elements. A combination passes a fixed chain of checks: current game, repetition block, known
 * result, light, elements and free slot. The first that fails picks the outcome and its feedback,
 * and the game's combination is performed only after the last. Success then posts the record,
 * announces the achievement check and switches to the reaction screen, in that order.
 * Caller-specific behaviour comes in through hooks, which are tested before use and may be left
 * empty.
 */
#include "play/reaction/CombineRoad.h"

#include "core/app/Application.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "play/reaction/ReactionRecord.h"
#include "screens/ScreenServices.h"

#include <iterator>
#include <vector>

namespace {

constexpr char kDisableRepetitions[] = "disable_repetitions";
constexpr char kDisableRepetitionsDay[] = "disable_repetitions_frame";
constexpr int kSlotLimit = 10;

} // namespace

CombineRoad::Outcome CombineRoad::combine(GameFlow* flow, const Piece& first, const Piece& second, const Hooks& hooks,
                                          void* sender)
{
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return Outcome::NoGame;
    const ReactionSource sources(first.name, second.name);

    const bool repeated = game->isReactionDone(sources);
    // The permanent good or a running day of the 24-hour one.
    bool held = false;
    // Either good is enough, and any amount other than zero counts. A good that is not registered
    // counts as not held.
    for (const char* name : {kDisableRepetitions, kDisableRepetitionsDay}) {
        const ICommodity* block = GameFlowServices::instance().getCommodity(name);
        held = held || (block != nullptr && block->getAmount() != 0);
    }
    const bool blocked = repeated && held;
    if (blocked) {
        // The event carries the permanent good's name even when only the day version is held. It
        // points to a local string, so the pointer is valid only inside this block.
        std::string good = kDisableRepetitions;
        dispatchNamedEvent(kEventStatusbarItemFlash, nullptr, &good);
    }
    const std::string type = game->getGameType();
    ReactionResult result;
    // The block takes effect only outside the three listed types. There a blocked repeat skips the
    // lookup, leaves the result empty and ends as a failure below; in the listed types the lookup
    // still runs, although the flash event was sent.
    if (type == "puzzle" || type == "bejoined" || type == "matchtrix" || !blocked) {
        if (hooks.beforeLookup)
            hooks.beforeLookup();
        result = game->findReactionResult(sources);
    }
    if (result.isEmpty()) {
        failureFeedback(first, second, type, hooks, sender);
        return Outcome::Failed;
    }
    // The order of these three checks decides which message is seen: a pair lacking both light and
    // a free slot reports only the light.
    if (!game->hasEnoughLight()) {
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("msg_box", {"no_enough_light"}, ""));
        return Outcome::NoLight;
    }
    if (!game->hasEnoughElements(sources)) {
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("msg_box", {"no_enough_ele"}, "cur_layout"));
        return Outcome::NotEnoughElements;
    }
    if (!game->hasFreeSlot(sources, result, kSlotLimit)) {
        (void)CommandHandlerRegistry::instance().dispatch(CommandBinding("msg_box", {"no_free_slot"}, "cur_layout"));
        return Outcome::NoFreeSlot;
    }

    // Counted before the combination, because performing it can open groups; the comparison
    // afterwards detects that.
    const std::size_t groups = game->getOpenedGroups().size();
    const ReactionRecord record =
        ReactionRecord::performCombination(*flow, ReactionRecord::Element{first.name, first.rect},
                                           ReactionRecord::Element{second.name, second.rect}, sources, result);
    // The current game is fetched again instead of reusing the earlier pointer, and may be null
    // after the combination.
    const Game* after = flow->getCurrentGame();
    if (after != nullptr && after->getOpenedGroups().size() != groups) {
        flow->setNewGroupOpened(true);
        // Without the good there is nothing to reward.
        ICommodity* mana = GameFlowServices::instance().getCommodity("mana");
        // The reward needs the caller's consent, the main game and the good itself. Without a
        // configuration the amount added is 0.
        if (hooks.rewardNewGroup && after->isMainGame() && mana != nullptr) {
            const Config* settings = Application::currentConfig();
            const unsigned long reward =
                settings != nullptr ? settings->getULong(cfg::kInitgameParamsNewGroupReward) : 0;
            mana->add(static_cast<std::uint64_t>(reward), false);
        }
    }
    // The record has to be in the queue before the layout changes, since the reaction screen takes
    // it while being shown.
    record.post(screenServices().messageQueue());
    // Each name is followed by a comma, the last one included: elements A and B giving C produce
    // "A,B,C," and a line break.
    std::string text = first.name + "," + second.name + ",";
    for (const std::string& name : result)
        text += name + ",";
    text += "\n";
    dispatchNamedEvent("event_check_achievement", sender, &text);
    if (hooks.afterReaction)
        hooks.afterReaction();
    screenServices().changeLayout("Reaction", "");
    return Outcome::Combined;
}

// Reports a miss to listeners, plays the wrong-click sound and then, depending on a stored counter
// and the game, adds a voice or a quote. Blocked repeats arrive here too, so they count as misses.
void CombineRoad::failureFeedback(const Piece& first, const Piece& second, const std::string& gameType,
                                  const Hooks& hooks, void* sender)
{
    Json failure;
    failure.add("aspect", JsonType::String).setString("portrait");
    failure.add("element1", JsonType::String).setString(first.name);
    failure.add("element2", JsonType::String).setString(second.name);
    dispatchZEvent("event_element_reaction_failed", sender, failure.toString());
    if (hooks.playSound)
        hooks.playSound("wrong_click");

    // The voice "miss" comes after a random number of misses between 5 and 15.
    if (Config* settings = Application::currentConfig()) {
        const unsigned long left = settings->getULong(cfg::kVoiceNoCount);
        // The counter holds the silent misses still to come. A stored 5 is counted down to 0 by
        // five misses; the sixth plays the voice and draws a new number. The new draw happens even
        // when no voice hook is set.
        if (left > 0) {
            settings->setULong(cfg::kVoiceNoCount, left - 1);
        } else {
            if (hooks.playVoice)
                hooks.playVoice("miss");
            settings->setULong(cfg::kVoiceNoCount, static_cast<unsigned long>(ofRandom(5.0f, 15.0f)));
        }
    }

    if (!hooks.randomQuote || !hooks.showQuote)
        return;
    // The hook is asked before the game is checked, so a quote is drawn even where it will not be
    // shown. Its key joins the names in the order given, so A with B asks for "AB" and B with A
    // for "BA".
    const Quote quote = hooks.randomQuote(first.name + second.name);
    const std::string gameId = hooks.gameId ? hooks.gameId() : std::string();
    if (!quote.getText().empty() && gameId == "VimbleThrund" && gameType == "quest")
        hooks.showQuote(quote.getText());
}

std::uint64_t CombineRoad::ghostPrice(std::uint64_t basePrice, std::uint64_t purchasesMade)
{
    static constexpr std::uint64_t kMultipliers[] = {1, 1, 2, 2, 3, 3};
    // The price rises after every second purchase and then stays at five times the base. With a
    // base of 50, the first seven cost 50, 50, 100, 100, 150, 150 and 250, and later ones 250.
    const std::uint64_t multiplier = purchasesMade < std::size(kMultipliers) ? kMultipliers[purchasesMade] : 5;
    return basePrice * multiplier;
}

std::uint64_t CombineRoad::nextGhostPrice()
{
    const Config* settings = Application::currentConfig();
    // The 50 stands in only when the setting is absent; a configured price of 0 is kept and makes
    // every offer free.
    const std::uint64_t base =
        settings != nullptr && settings->has(cfg::kPriceGhostElem) ? settings->getULong(cfg::kPriceGhostElem) : 50;
    // Without a configuration the count is 0, which gives the first-purchase price.
    const std::uint64_t bought = settings != nullptr ? settings->getULong(cfg::kGhostElementUnlocksCount) : 0;
    return ghostPrice(base, bought);
}

std::string CombineRoad::ghostOfferText(const std::string& element)
{
    // The format comes from the text tables: only a lone "%s" is filled in.
    return ofFormatStringChecked(Localization::translate("MESSAGEBOX_GHOST_ELEMENT_BUY").c_str(),
                                 Localization::translate(element));
}
