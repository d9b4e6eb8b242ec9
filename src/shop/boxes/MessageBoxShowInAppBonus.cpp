/*
 * Picks one bonus among the current offers, decides whether it deserves a box and fills the
 * matching row of the template. shouldShow() and onShow() each call chooseBonus(), so no choice is
 * handed from one to the other and onShow() copes with a bonus that has gone in between.
 * chooseBonus() ranks by the number in the offer key, and rowName() turns the three amounts into
 * the name of the row.
 */
#include "shop/boxes/MessageBoxShowInAppBonus.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "goods/BonusPack.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "shop/InAppManager.h"

namespace {

// The number n of a key "inapp<n>" for n in 0..19; -1 for any other key.
int offerNumber(const std::string* key)
{
    static const std::string prefix = "inapp";
    if (key == nullptr || key->size() <= prefix.size() || key->compare(0, prefix.size(), prefix) != 0)
        return -1;
    // The rest of the key is compared as whole decimal text: "inapp7" gives 7, while "inapp07",
    // "inapp20" and "inapp7x" give -1.
    for (int n = 0; n < 20; ++n)
        if (key->compare(prefix.size(), std::string::npos, std::to_string(n)) == 0)
            return n;
    return -1;
}

void setPlain(Widget* row, const char* name, const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(row->findChild(name, true)))
        label->setText(false, text);
}

} // namespace

MessageBoxShowInAppBonus::MessageBoxShowInAppBonus(const std::string& templatePath) : ZMessageBox(templatePath)
{
}

// The comparison is strict, so of equal numbers the one taken first stays. A key without a number
// ranks as -1: it is accepted while nothing is taken and gives way to a numbered one.
bool MessageBoxShowInAppBonus::isLaterOffer(const std::string* a, const std::string* b)
{
    if (b == nullptr)
        return true;
    if (a == nullptr)
        return false;
    return offerNumber(b) < offerNumber(a);
}

BonusPack* MessageBoxShowInAppBonus::chooseBonus(const InAppManager& manager)
{
    const std::vector<InAppManager::InAppInfo> offers = manager.getOffers();
    const std::string* taken = nullptr;
    BonusPack* pack = nullptr;
    for (const InAppManager::InAppInfo& offer : offers) {
        BonusPack* bonus = manager.getInAppBonus(offer).first;
        if (bonus == nullptr || !isLaterOffer(&offer.key, taken))
            continue;
        // Points into `offers`, which outlives the loop. The loop variable must stay a reference,
        // since a pointer into a copy would dangle after its round.
        taken = &offer.key;
        pack = bonus;
    }
    return pack;
}

// The digits run in the reverse order of the parameters: 100 mana, no gray and 2 dotted give
// "101".
std::string MessageBoxShowInAppBonus::rowName(int mana, int gray, int dotted)
{
    return std::string(1, dotted != 0 ? '1' : '0') + (gray != 0 ? '1' : '0') + (mana != 0 ? '1' : '0');
}

bool MessageBoxShowInAppBonus::shouldShow(std::uint32_t elements)
{
    if (Device* device = Device::instance()) {
        if (toLower(device->getStore()).find("steam") != std::string::npos)
            return false;
    }
    const Application* application = Application::instance();
    const Config* config = application != nullptr ? application->getConfig() : nullptr;
    const InAppManager* manager = InAppManager::instance();
    if (config == nullptr || manager == nullptr || !config->getBool(cfg::kMessageboxInappBonusShow))
        return false;
    // Eight elements are the least for a bonus to be announced, fifteen for a pack whose name
    // contains "tarter", a piece that "Starter" and "starter" have in common.
    if (elements <= 7)
        return false;
    const BonusPack* pack = chooseBonus(*manager);
    if (pack == nullptr)
        return false;
    // The starter kit's bonus waits for a player who knows the game a little.
    if (pack->name.find("tarter") != std::string::npos && elements < 15)
        return false;
    // A pack may hold none of the three goods the box can name; then there is nothing to announce.
    return pack->getAmount("mana") != 0 || pack->getAmount("gray") != 0 || pack->getAmount("dotted") != 0;
}

void MessageBoxShowInAppBonus::onShow()
{
    ZMessageBox::onShow();
    if (!isXmlLoaded())
        return;
    const InAppManager* manager = InAppManager::instance();
    // Without a manager or a bonus the amounts stay 0 and the row "000" is looked for; if the
    // template lacks the row, only the buttons are set up.
    const BonusPack* pack = manager != nullptr ? chooseBonus(*manager) : nullptr;
    const std::int64_t mana = pack != nullptr ? pack->getAmount("mana") : 0;
    const std::int64_t gray = pack != nullptr ? pack->getAmount("gray") : 0;
    const std::int64_t dotted = pack != nullptr ? pack->getAmount("dotted") : 0;
    if (Widget* row = findChild(rowName(mana, gray, dotted), true)) {
        row->setVisible(true);
        row->setConditionVisible(true);
        const std::string manaText = std::to_string(mana);
        setPlain(row, "mana_amount", manaText);
        setPlain(row, "mana_amount_shadow", manaText);
        setPlain(row, "gray_time", std::to_string(gray) + "h");
        setPlain(row, "dotted_time", std::to_string(dotted) + "h");
    }
    setButtonDelegate(this, true);
}

void MessageBoxShowInAppBonus::onButtonClicked(ZButton* button)
{
    ZMessageBox::onButtonClicked(button);
    dismiss();
    // The result is read after the base class has handled the click; a close ends here, with the
    // box already dismissed.
    if (getResult() == kClose)
        return;
    GoodsServices::instance().changeLayout(kShopLayout, "");
}
