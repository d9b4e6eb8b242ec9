#pragma once

#include <string>

class PromoManager;
class Widget;
struct PromoEntry;

// What a widget that shows a promo shares with the others: at most one lock of the manager
// from a show with a promo to the hide (given back when the widget goes without a hide, so
// answers are not held back for ever), the picture, the statistics and the link.
class PromoShowing {
public:
    PromoShowing() = default;
    ~PromoShowing();
    PromoShowing(const PromoShowing&) = delete;
    PromoShowing& operator=(const PromoShowing&) = delete;

    // Locks the manager unless this already holds its lock.
    void hold(PromoManager& manager);
    // Unlocks when this holds the lock.
    void release();
    bool holds() const { return m_manager != nullptr; }

    // The entry's downloaded picture of the role into the ZImage named "promo_image" below
    // root; nothing without either.
    static void showPicture(Widget& root, const PromoEntry& entry, const std::string& role);
    // The statistics event with the entry's link and target.
    static void report(const PromoEntry& entry, const std::string& stat);
    // Opens the entry's link, then reports the click.
    static void open(const PromoEntry& entry, const std::string& clickStat);

private:
    PromoManager* m_manager = nullptr;
};
