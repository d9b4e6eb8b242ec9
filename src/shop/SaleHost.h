#pragma once

#include <cstdint>
#include <string>

class AutoOffers;
class Widget;

// What the automatic sales ask of the game around them: the progress that starts sales, the
// screen whose sale items they show or hide, and the sale boxes. The application installs
// the real answers; the defaults are those of a game without progress or screen.
class SaleHost {
public:
    virtual ~SaleHost() = default;

    // GameFlow::getProgressStats: the opened elements of the main games.
    virtual std::uint32_t openedMainElements() { return 0; }
    // The current screen, or null.
    virtual Widget* currentScreen() { return nullptr; }
    // Queues the sale box of an offer, freed once it has gone: the doubled-mana box, or with
    // `superSale` the box of a super sale with its sale key.
    virtual void showSaleBox(AutoOffers& offers, const std::string& offerKey, const std::string& saleKey,
                             bool superSale);
};
