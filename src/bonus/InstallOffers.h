#pragma once

#include <string>

// One other game of the maker offered for installing from the shop, as the installed-game
// bonus sees it.
struct InstallOffer {
    std::string gameName;
    // The game's name in the configuration, blanks removed; read, but nothing acts on it.
    std::string configGameName;
    // The URL scheme by which the installed game is recognised.
    std::string gamePlatformId;
    // 1 or more when the promo gives a reward, else 0.
    int manaReward = 0;
    std::string link;
    // The target's four texts, blanks removed.
    std::string platform;
    std::string store;
    std::string gameType;
    std::string gameId;
    // The full path of the shop picture in the cache folder; empty when the offer has none.
    std::string shopIcon;
};

// Where the installed-game bonus takes its offers from: the install offers of the promotion
// answer, in display order, with a cursor that hands them out in turn. A source frees its
// offers only on a reload, which it does not run while locked; a reload tells the bonus to
// forget its current offer (BonusHandlerInstalledGame::offersReloaded).
class InstallOffers {
public:
    virtual ~InstallOffers() = default;

    // The installed source, or null while there is none (no offers then).
    static InstallOffers* instance();
    // Not owned; null ends it. The bonus forgets its current offer either way.
    static void setInstance(InstallOffers* source);

    virtual int getCount() = 0;
    virtual const InstallOffer* getOffer(int position) = 0;
    // The offer at the cursor, which moves on one, from the back to the front. Asked only when
    // there is at least one offer.
    virtual const InstallOffer* nextOffer() = 0;
    // Its shop picture is in the cache folder.
    virtual bool isOfferReady(const InstallOffer& offer) = 0;
    // Opens the offer's store link and sends its click statistic.
    virtual void openOffer(const InstallOffer& offer) = 0;
    // Sends the offer's installed statistic.
    virtual void reportInstalled(const InstallOffer& offer) = 0;
    // While locked no new answer replaces the offers.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};
