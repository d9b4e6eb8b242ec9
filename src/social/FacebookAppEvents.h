#pragma once

#include "social/IFacebookEvents.h"
#include "social/analytics/FacebookEventsReporter.h"

// The app-events forwarder over the app-events library: each report goes out through the
// reporter, which stays silent without the application's key.
class FacebookAppEvents : public IFacebookEvents {
public:
    explicit FacebookAppEvents(AppEventsService& service);

    void tutorialCompleted() override;
    void purchased(const std::string& productId, float price) override;
    void addedToWishlist(const std::string& productId, float price) override;
    void registrationCompleted() override;
    void addedToCart(const std::string& goodsName, float price) override;
    void contentViewed(const std::string& name, const std::string& detail, unsigned long amount) override;
    void searched() override;
    void levelAchieved(unsigned long elementCount) override;
    void appActivated() override;
    void customEvent(const std::string& name, const std::string& user) override;

    const FacebookEventsReporter& reporter() const { return m_reporter; }

private:
    FacebookEventsReporter m_reporter;
};
