#pragma once

#include "core/app/CommandHandler.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Json;
class Label;

// The money shop's row of one in-app offer; its name is the offer key ("inapp3"). Its
// children, found by name below it and each optional, show the store price, the mana, the
// extra bonus with its timer, the sale percentage and the buy or bought buttons. A buy
// button sends "msg_box_buy_inapp"; the row asks for confirmation, then sends the buy
// command the layout named.
class InAppWidget : public Widget, public CommandHandler, public DialogDelegate, public EventListener {
public:
    static constexpr const char* kBuyCommand = "msg_box_buy_inapp";

    ~InAppWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    bool processEvent(Event* event) override;

    void refresh();

    // The percentage the offer's mana per price beats the base offer's by; 0 when either
    // offer, pack or store product is missing.
    static std::int32_t salePercent(const Json& offer, const std::string& productId, const std::string& baseKey,
                                    const std::string& good);
    static void setPriceText(Label* label, const std::string& price);
    // The store's price text without a currency code or zero decimals the row has no room for.
    static std::string cleanPrice(const std::string& price);

private:
    std::string m_pendingCommand;
};

// The text without the suffix followed by the replacement, when it is longer than the
// suffix and ends with it; otherwise the text.
std::string replaceSuffix(const std::string& text, const std::string& suffix, const std::string& replacement);
