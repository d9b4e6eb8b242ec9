#include "artifacts/ArtifactSubmit.h"

#include "artifacts/ArtifactMng.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/text/OfUtils.h"
#include "core/time/TimeFormat.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr char kSubmitHandler[] = "submit";

void postBarPane(void* sender, const char* pane)
{
    std::vector<std::string> panes{pane};
    dispatchNamedEvent("bar_pane", sender, &panes);
}

} // namespace

ArtifactSubmit::ArtifactSubmit()
{
    GoodsServices& services = GoodsServices::instance();
    if (const Config* config = services.config(); config != nullptr && config->has("price_attempts")) {
        const long price = config->getLong("price_attempts");
        if (price >= 0 && price <= std::numeric_limits<std::int32_t>::max())
            m_price = static_cast<std::int32_t>(price);
        else
            ofLog(OF_ERROR, "Configuration \"price_attempts\": %ld is no price; %d kept.", price, kDefaultPrice);
    }
    Device* device = Device::instance();
    m_limited = device != nullptr && limitedFor(device->getGameType());
    m_lastRefill = services.now();
}

ArtifactSubmit::~ArtifactSubmit()
{
    CommandHandlerRegistry::instance().unregisterHandler(kSubmitHandler, this);
}

bool ArtifactSubmit::limitedFor(int gameType)
{
    return gameType == 16 || gameType == 32 || gameType == 48;
}

void ArtifactSubmit::onShow()
{
    Widget::onShow();
    CommandHandlerRegistry::instance().registerHandler(kSubmitHandler, this);
    refill();
    loadAttempts();
    updateView();
}

void ArtifactSubmit::onHide()
{
    CommandHandlerRegistry::instance().unregisterHandler(kSubmitHandler, this);
    Widget::onHide();
}

void ArtifactSubmit::update(const ZTime& dt)
{
    Widget::update(dt);
    checkRefill();
}

std::int32_t ArtifactSubmit::getAttempts() const
{
    return m_limited ? m_attempts : kAttempts;
}

void ArtifactSubmit::spendAttempt()
{
    if (!m_limited || m_attempts <= 0)
        return;
    --m_attempts;
    saveAttempts();
    updateView();
}

void ArtifactSubmit::saveAttempts()
{
    ArtifactMng* artifacts = ArtifactMng::instance();
    if (artifacts == nullptr)
        return;
    artifacts->setProperty(kLastTimeKey, std::to_string(m_lastRefill));
    artifacts->setProperty(kAttemptsKey, std::to_string(m_attempts));
    artifacts->save();
}

void ArtifactSubmit::loadAttempts()
{
    const ArtifactMng* artifacts = ArtifactMng::instance();
    if (artifacts == nullptr)
        return;
    // The time is read whole as 64 bits: a 32-bit stamp would run out in 2038.
    m_lastRefill = artifacts->getInt64(kLastTimeKey, m_lastRefill);
    m_attempts = std::clamp(artifacts->getInt(kAttemptsKey, m_attempts), 0, kAttempts);
}

void ArtifactSubmit::refill()
{
    m_attempts = kAttempts;
    m_lastRefill = GoodsServices::instance().now();
    updateView();
}

void ArtifactSubmit::updateView()
{
    const bool available = !m_limited || m_attempts != 0;
    if (Widget* attempts = findChild("attempts", true))
        attempts->setVisible(available);
    if (Widget* timer = findChild("timer", true))
        timer->setVisible(!available);
    if (available)
        showAttempts();
    else
        showTimer();
}

Label* ArtifactSubmit::valueLabel(const char* part)
{
    Widget* holder = findChild(part, true);
    return holder != nullptr ? dynamic_cast<Label*>(holder->findChild("value", true)) : nullptr;
}

void ArtifactSubmit::showAttempts()
{
    if (Label* value = valueLabel("attempts"))
        value->setText(false, ofFormatString("%d/%d", getAttempts(), kAttempts));
}

void ArtifactSubmit::showTimer()
{
    if (Label* value = valueLabel("timer")) {
        const std::int64_t left = m_lastRefill + kRefillSeconds - GoodsServices::instance().now();
        value->setText(false, formatTimeSpan(timeFormat, left, value->getTextColor()));
    }
}

void ArtifactSubmit::checkRefill()
{
    const std::int64_t now = GoodsServices::instance().now();
    if (now - m_lastRefill < kRefillSeconds) {
        if (m_limited && m_attempts == 0)
            showTimer();
        return;
    }
    refill();
    saveAttempts();
    dispatchNamedEvent(kChangedEvent, this);
}

bool ArtifactSubmit::processCommand(const std::string& command, const std::vector<std::string>&)
{
    if (command != "buy")
        return false;
    askBuyAttempts();
    return true;
}

void ArtifactSubmit::askBuyAttempts()
{
    postBarPane(this, "mana");
    const Commodity* mana = findGood("mana");
    const std::uint64_t amount = mana != nullptr ? mana->getAmount() : 0;
    GoodsServices& services = GoodsServices::instance();
    if (amount < static_cast<std::uint64_t>(m_price)) {
        services.openMessageBox(this, kNoManaTag, "ART_MSG_NO_MANA", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
        return;
    }
    if (ZMessageBox* box =
            services.openMessageBox(this, kBuyTag, "ART_BUY_ATTEMPTS_MSG", "MESSAGEBOX_YES", "MESSAGEBOX_NO"))
        box->setPrice(ofFormatString("%d", m_price));
}

void ArtifactSubmit::dialogClosed(Dialog* dialog, unsigned tag)
{
    postBarPane(this, "back");
    const auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != 1)
        return;
    if (tag == kBuyTag)
        buyAttempts();
    else if (tag == kNoManaTag)
        GoodsServices::instance().applicationCommand("show_bank", {"crossfade"});
}

void ArtifactSubmit::buyAttempts()
{
    Commodity* mana = findGood("mana");
    // The question was asked with enough mana; a balance that fell since buys nothing.
    if (mana == nullptr || mana->getAmount() < static_cast<std::uint64_t>(m_price)) {
        ofLog(OF_WARNING, "Attempts not bought: %d mana needed, %llu held.", m_price,
              static_cast<unsigned long long>(mana != nullptr ? mana->getAmount() : 0));
        return;
    }
    mana->subtract(static_cast<std::uint64_t>(m_price));
    refill();
    saveAttempts();
    dispatchNamedEvent(kChangedEvent, this);
}
