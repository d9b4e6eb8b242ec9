#pragma once

#include "core/device/XmlSaveFile.h"
#include "core/json/Json.h"
#include "shop/InAppSales.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Config;
class InAppManager;

// A time-limited mana bonus on a bigger mana product after the player tried to buy one: a
// pack "<product>_auto" with a share of the product's mana, registered with the goods while
// the action runs and recorded in "auto_action.xml". Main thread only.
class AutoAction : public InAppSales {
public:
    static constexpr const char* kFile = "auto_action.xml";

    struct ActionData {
        std::int64_t startTime = 0;
        std::string id;     // the target store product
        std::string infoID; // the offer key of its record; "" for none
        std::string bonus;  // the JSON of its "_auto" pack; "" for none
    };

    // Reads "auto_action_info", then the file when "auto_action_enable" is on.
    AutoAction(Config& config, InAppManager& inApp, std::string path);
    // Writes the file once more.
    ~AutoAction() override;
    AutoAction(const AutoAction&) = delete;
    AutoAction& operator=(const AutoAction&) = delete;

    void onPurchaseResult(const std::string& productId) override;
    std::optional<std::int64_t> findActionStart(const std::string& productId) override;
    // Ends the actions that no longer run.
    void update();
    std::int64_t getTimeout() const;
    // The bonus time left on the best offer; 0 for none.
    std::int64_t getRemainingTime();
    // The same for any manager, at the goods' current second.
    static std::int64_t remainingTime(InAppManager& inApp);
    const std::vector<ActionData>& actions() const { return m_actions; }

    // The text of the file (a byte that is not UTF-8 printed as U+FFFD), and what it holds
    // (running or not); a text that does not load (not XML, not UTF-8) holds none, logged, and
    // `parsed` tells.
    static std::string printActions(const std::vector<ActionData>& actions);
    static std::vector<ActionData> parseActions(const std::string& text, const std::string& origin,
                                                bool* parsed = nullptr);

private:
    bool running(const ActionData& action, std::int64_t now) const;
    std::string pickNextOffer(const std::string& productId);
    void startAction(const std::string& target);
    void write();

    Config& m_config;
    InAppManager& m_inApp;
    std::string m_path;
    // Kept aside when it does not load, before it is written over.
    XmlSaveFile m_file;
    std::vector<ActionData> m_actions;
    Json m_actionInfo;
};
