/*
 * Hands each report to the reporter with its arguments unchanged. The base class subscribes to the
 * game's events and decides in processEvent which of these overrides to call, so conditions and
 * prices are settled before a call arrives here.
 */
#include "social/FacebookAppEvents.h"

FacebookAppEvents::FacebookAppEvents(AppEventsService& service) : m_reporter(service)
{
}

void FacebookAppEvents::tutorialCompleted()
{
    m_reporter.logTutorialCompleted();
}

void FacebookAppEvents::purchased(const std::string& productId, float price)
{
    m_reporter.logPurchase(productId, price);
}

void FacebookAppEvents::addedToWishlist(const std::string& productId, float price)
{
    m_reporter.logAddToWishlist(productId, price);
}

void FacebookAppEvents::registrationCompleted()
{
    m_reporter.logRegistrationCompleted();
}

// The base passes the price from the good's own info here, not the configured store price it gives
// to purchased.
void FacebookAppEvents::addedToCart(const std::string& goodsName, float price)
{
    m_reporter.logAddToCart(goodsName, price);
}

void FacebookAppEvents::contentViewed(const std::string& name, const std::string& detail, unsigned long amount)
{
    m_reporter.logContentView(name, detail, amount);
}

void FacebookAppEvents::searched()
{
    m_reporter.logSearch();
}

void FacebookAppEvents::levelAchieved(unsigned long elementCount)
{
    m_reporter.logLevelAchieved(elementCount);
}

void FacebookAppEvents::appActivated()
{
    m_reporter.activateApp();
}

void FacebookAppEvents::customEvent(const std::string& name, const std::string& user)
{
    m_reporter.logCustomEvent(name, user);
}
