#pragma once

#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"
#include "screens/menus/MenuOffers.h"
#include "shop/AutoOfferState.h"
#include "shop/InAppSales.h"

#include <cstdint>
#include <string>

class Commodity;
class Config;
class InAppManager;
class SaleHost;
class SchedulerTime;

// Time-limited sales that start by themselves from the presets of
// "data/auto_offers_presets.xml", recorded in "auto_offers.xml". Trigger mode
// ("auto_offers_enabled"): game events and thresholds start doubled-mana, in-app and shop
// discounts. Super-sale mode ("auto_offers_minPrior_enabled", the starter kit not on offer):
// pressing buy on an offer with a preset starts its sale instead. Main thread only.
class AutoOffers : public EventListener, public TimerListener, public InAppSales, public MenuOffers {
public:
    static constexpr float kTickSeconds = 5.0f;
    static constexpr const char* kPresetsFile = "data/auto_offers_presets.xml";
    static constexpr const char* kStateFile = "auto_offers.xml";

    // Not owned; each must outlive the object. `scheduler` may be null (no tick).
    AutoOffers(Config& config, InAppManager& inApp, SaleHost& host, SchedulerTime* scheduler);
    ~AutoOffers() override;
    AutoOffers(const AutoOffers&) = delete;
    AutoOffers& operator=(const AutoOffers&) = delete;

    // Reads the presets (a resource path) and the state file, starts the 5-second tick and
    // listens to the events that start sales.
    void setup(const std::string& presetsPath, const std::string& statePath);
    void refreshModes();
    void onTimer(const ZTime& elapsed) override;
    // Never consumes: other listeners of the same events still hear them.
    bool processEvent(Event* event) override;

    bool trigger(const std::string& id, bool showBox);
    bool interceptPurchase(const std::string& offerKey) override;
    // The low-mana sale runs: its box again.
    bool showPendingOffer() override;
    int getOfferKind(const std::string& offerKey) override;
    std::string getSaleProductId(const std::string& key) const override;
    std::string getSaleBonusName(const std::string& name) const;
    std::int64_t getOfferTime(const std::string& key) const override;
    std::int64_t getRemainingTime() const;
    int getShopDiscount(const Commodity* good) const;

    // The in-app bonus box of the main menu.
    bool shouldShowInAppBonus() override;
    void showInAppBonus(const std::string& templatePath) override;
    SchedulerTime* scheduler() const { return m_scheduler; }

    bool triggerMode() const { return m_triggerMode; }
    bool superSaleMode() const { return m_superSaleMode; }
    const OfferTimes& state() const { return m_state; }

private:
    bool running(const OfferTime& time, std::int64_t now) const;
    const OfferPreset& preset(const std::string& id) const;
    bool hasSaleOffer(const OfferPreset& preset) const;
    bool record(const std::string& key, const OfferPreset& preset);
    void startLowManaOffers();
    bool startSaleOffer(const std::string& offerKey);
    void showOfferBox(const std::string& id);
    void superSaleShopPass();
    void saveState();

    Config& m_config;
    InAppManager& m_inApp;
    SaleHost& m_host;
    SchedulerTime* m_scheduler;
    std::string m_statePath;
    // Kept aside when it does not load, before it is written over.
    XmlSaveFile m_stateFile = offerTimesFile();
    bool m_triggerMode = false;
    bool m_superSaleMode = false;
    bool m_shopPassDone = false;
    OfferTimes m_state;
    OfferPresets m_presets;
};
