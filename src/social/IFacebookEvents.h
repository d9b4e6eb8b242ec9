#pragma once

#include "core/events/EventListener.h"

#include <string>

// Forwards nine game and platform events to the social network's app-event reports; the
// platform subclass sends them. The only state is in the Config: the last element milestone
// and whether the edition event went out. It never consumes an event.
class IFacebookEvents : public EventListener {
public:
    IFacebookEvents();

    bool processEvent(Event* event) override;

    virtual void tutorialCompleted() = 0;
    virtual void purchased(const std::string& productId, float price) = 0;
    virtual void addedToWishlist(const std::string& productId, float price) = 0;
    virtual void registrationCompleted() = 0;
    virtual void addedToCart(const std::string& goodsName, float price) = 0;
    virtual void contentViewed(const std::string& name, const std::string& detail, unsigned long amount) = 0;
    virtual void searched() = 0;
    virtual void levelAchieved(unsigned long elementCount) = 0;
    virtual void appActivated() = 0;
    virtual void customEvent(const std::string& name, const std::string& user) = 0;

    // The edition reported once per installation: the build's game type in lower case,
    // "unknown" for a type of no name.
    static std::string editionName(int gameType);

private:
    void reportElementMilestones();
    void reportLaunch();
};
