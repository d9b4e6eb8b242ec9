#pragma once

#include <string>

class Widget;
struct PromoEntry;

// What the widgets that show a promo share: the picture, the statistics and the link. Their
// lock of the manager is a PromoLock.
class PromoShowing {
public:
    PromoShowing() = delete;

    // The entry's downloaded picture of the role into the ZImage named "promo_image" below
    // root; nothing without either.
    static void showPicture(Widget& root, const PromoEntry& entry, const std::string& role);
    // The statistics event with the entry's link and target.
    static void report(const PromoEntry& entry, const std::string& stat);
    // Opens the entry's link, then reports the click.
    static void open(const PromoEntry& entry, const std::string& clickStat);
};
