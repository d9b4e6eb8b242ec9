#pragma once

#include "core/events/EventListener.h"
#include "promo/PromoOperator.h"

// The reaction result placement ("reactionresult"): a promo is offered on one result in N,
// N being the configured period; the countdown lives in the configuration (so it survives a
// restart) and steps down each time a result page goes.
class ReactionResultPromoOperator : public PromoOperator, public EventListener {
public:
    static constexpr char kType[] = "reactionresult";
    static constexpr char kImageRole[] = "reactionresult_promo_image";

    explicit ReactionResultPromoOperator(PromoManager& manager);
    ~ReactionResultPromoOperator() override;

    // The manager's operator, made on first use; null without a manager.
    static ReactionResultPromoOperator* instance();

    // Null unless an offer is due (a period set, the countdown at 0). A due call restarts the
    // countdown at the period even when no entry is ready.
    PromoEntry* pickNext();
    // The countdown step on "event_return_to_game_from_reaction"; never consumes.
    bool processEvent(Event* event) override;

protected:
    bool isReady(const PromoEntry& entry) override;
};
