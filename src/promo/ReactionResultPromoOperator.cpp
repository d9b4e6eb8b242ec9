/*
 * Limits how often the reaction result page offers a promo, using a period and a countdown kept in
 * the configuration. A due pickNext sets the countdown to the period, and each return event lowers
 * it by one. With period 3, an offer sets it to 3, three returns bring it to 0, and the next
 * result is due again.
 */
#include "promo/ReactionResultPromoOperator.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "promo/PromoManager.h"

ReactionResultPromoOperator::ReactionResultPromoOperator(PromoManager& manager)
    : PromoOperator(manager, {kType}, {kImageRole}, {})
{
    // Countdown steps happen only while an operator exists to hear this event.
    listen(kEventReturnToGameFromReaction);
}

ReactionResultPromoOperator::~ReactionResultPromoOperator() = default;

ReactionResultPromoOperator* ReactionResultPromoOperator::instance()
{
    PromoManager* manager = PromoManager::instance();
    return manager != nullptr ? &manager->keptOperator<ReactionResultPromoOperator>() : nullptr;
}

PromoEntry* ReactionResultPromoOperator::pickNext()
{
    Config* config = Application::currentConfig();
    if (config == nullptr)
        return nullptr;
    const unsigned long period = config->getULong(cfg::kPromoReactionPeriod);
    if (period == 0 || config->getULong(cfg::kPromoReactionCountdown) != 0)
        return nullptr;
    config->setULong(cfg::kPromoReactionCountdown, period);
    return PromoOperator::pickNext();
}

bool ReactionResultPromoOperator::processEvent(Event* event)
{
    Config* config = Application::currentConfig();
    if (event == nullptr || event->name != kEventReturnToGameFromReaction || config == nullptr)
        return false;
    const unsigned long period = config->getULong(cfg::kPromoReactionPeriod);
    unsigned long countdown = config->getULong(cfg::kPromoReactionCountdown);
    // A period lowered in the meantime takes effect here: a countdown of 8 with period 3 becomes
    // 3, then 2 after the step.
    if (countdown > period)
        countdown = period;
    if (countdown > 0)
        --countdown;
    config->setULong(cfg::kPromoReactionCountdown, countdown);
    return false;
}

bool ReactionResultPromoOperator::isReady(const PromoEntry& entry)
{
    return isCached(entry, kImageRole);
}
