/*
 * Stands in for the app-events interface by appending one text line per call to a shared list, so
 * a test can compare both the calls and their order. Calls with a price turn it into whole
 * hundredths through `cents` first; the others write their text or counts unchanged. Nothing here
 * clears the list, so it grows until the test empties it.
 */
#pragma once

#include "core/text/OfUtils.h"
#include "social/IFacebookEvents.h"

#include <cmath>
#include <string>
#include <vector>

namespace testsupport {

// The app-events forwarder over no library: each report is recorded as one line,
// "operation" or "operation:argument:argument", prices in hundredths.
class RecordingFacebookEvents : public IFacebookEvents {
public:
    void tutorialCompleted() override { reports.emplace_back("tutorial"); }
    void purchased(const std::string& productId, float price) override
    {
        // A price of 4.99 for gold is rounded to 499 and gives purchase:gold:499, so float noise
        // stays out of the text.
        reports.push_back("purchase:" + productId + ":" + cents(price));
    }
    void addedToWishlist(const std::string& productId, float price) override
    {
        reports.push_back("wishlist:" + productId + ":" + cents(price));
    }
    void registrationCompleted() override { reports.emplace_back("registration"); }
    void addedToCart(const std::string& goodsName, float price) override
    {
        reports.push_back("cart:" + goodsName + ":" + cents(price));
    }
    void contentViewed(const std::string& name, const std::string& detail, unsigned long amount) override
    {
        // The amount is written as given, not times 100: 250 ends the line as 250.
        reports.push_back(ofFormatString("content:%s:%s:%lu", name.c_str(), detail.c_str(), amount));
    }
    void searched() override { reports.emplace_back("search"); }
    void levelAchieved(unsigned long elementCount) override
    {
        reports.push_back(ofFormatString("level:%lu", elementCount));
    }
    void appActivated() override { reports.emplace_back("activate"); }
    void customEvent(const std::string& name, const std::string& user) override
    {
        reports.push_back("custom:" + name + ":" + user);
    }

    std::vector<std::string> reports;

private:
    // A price in hundredths, so that a report reads exactly.
    static std::string cents(float price) { return std::to_string(std::lround(price * 100.0F)); }
};

} // namespace testsupport
