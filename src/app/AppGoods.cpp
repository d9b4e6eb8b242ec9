/*
 * Answers what the game flow and the goods ask of the application by passing each request on to
 * the frame, the application, the goods runtime or a global helper. On construction the object
 * installs itself as the instance behind both service interfaces, and on destruction it withdraws.
 * Message boxes go through the frame's AppMessageBoxes, while pentagram and current game questions
 * go to the frame's game flow, looked up again on each call. The game flow, the notification log
 * and several helpers may be absent, and each such case has a quiet fallback: nothing happens, or
 * a neutral value is returned.
 */
#include "app/AppGoods.h"

#include "app/AppFrame.h"
#include "app/AppGameServices.h"
#include "app/AppMessageBoxes.h"
#include "audio/SoundManager.h"
#include "bonus/BonusChecker.h"
#include "core/app/Application.h"
#include "core/device/Device.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "online/SocialShareHelper.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationInfo2.h"
#include "progress/notification/NotificationInfo3.h"
#include "progress/notification/NotificationMng.h"
#include "promo/FullscreenPromoOperator.h"
#include "screens/ZMessageBox.h"
#include "shop/AutoOffers.h"
#include "shop/UnlockGameWidget.h"

AppGoods::AppGoods(Application& application, AppFrame& frame, SchedulerTime& scheduler)
    : m_application(application), m_frame(frame), m_scheduler(scheduler)
{
    // One object serves both interfaces, so it is registered twice; callers reach it through
    // either instance without knowing this class.
    GameFlowServices::setInstance(this);
    GoodsServices::setInstance(this);
}

AppGoods::~AppGoods()
{
    // Only a registration that still points here is withdrawn, so destroying this object can't
    // unhook another one installed later. This body runs before the members are destroyed, so
    // m_runtime and m_notifications are still alive while the instances are reset.
    if (&GoodsServices::instance() == this)
        GoodsServices::setInstance(nullptr);
    if (&GameFlowServices::instance() == this)
        GameFlowServices::setInstance(nullptr);
}

void AppGoods::createNotificationLog()
{
    // A repeated call keeps the existing log and its entries. The save file lies in the documents
    // folder, while the layout dictionary is read from the resources.
    if (!m_notifications)
        m_notifications = std::make_unique<NotificationMng>(m_application.documentsPath(NotificationMng::kSaveFile),
                                                            m_application.resourcePath("data/layouts_dictionary.xml"));
}

void AppGoods::addUnlockNotification(const std::string& message, const std::string& value, const std::string& icon)
{
    // Before createNotificationLog has run, the notification is dropped, not held back for later.
    if (!m_notifications)
        return;
    m_notifications->addNotification(std::make_unique<NotificationInfo2>(message, value, icon, "", "", ""));
}

void AppGoods::postCompleted(const std::string& kind, const std::string& id)
{
    SocialShareHelper::instance().postCompleted(kind, id);
}

void AppGoods::clearNotifications()
{
    if (m_notifications)
        m_notifications->clear();
}

// The notification class depends on which texts are filled: a title or a name alone is enough for
// NotificationInfo3, so title "" with name "Lamp" still takes that branch. Only when both are
// empty is the plain NotificationInfo made, with message and icon. Without a log nothing is added.
void AppGoods::addNotification(const std::string& message, const std::string& icon, const std::string& title,
                               const std::string& name)
{
    if (!m_notifications)
        return;
    // A present carries its title and name; a recharged hint none.
    if (!title.empty() || !name.empty())
        m_notifications->addNotification(std::make_unique<NotificationInfo3>(message, title, name, icon, "", "", ""));
    else
        m_notifications->addNotification(std::make_unique<NotificationInfo>(message, icon, "", "", ""));
}

void AppGoods::load(const std::string& shopFolder, bool clear)
{
    // Clearing has to come before loading, or it would throw away the goods just read. Without
    // clear, the load runs on top of what the manager already holds.
    if (clear)
        m_runtime.manager().clear();
    m_runtime.load(shopFolder);
}

void AppGoods::showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                              const std::string& button1, const std::string& button2)
{
    m_frame.messageBoxes().showMessageBox(delegate, tag, message, button1, button2);
}

// Unlike openMessageBoxTemplate, this makes a new box outside the pool and hands its ownership to
// AppMessageBoxes, which deletes it after it has gone. The price reset that pooled boxes get is
// not applied here.
void AppGoods::setupMessageBox(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                               const std::string& message, const std::string& button1, const std::string& button2)
{
    m_frame.messageBoxes().setupOwnedMessageBox(std::make_unique<ZMessageBox>(templatePath), delegate, tag, message,
                                                button1, button2);
}

std::optional<int> AppGoods::getMessageBoxResult(Dialog* dialog)
{
    // The cast gives null both for a null dialog and for a dialog of another kind, so either
    // yields nullopt. That keeps "not a message box" apart from every real result value.
    if (const auto* box = dynamic_cast<const ZMessageBox*>(dialog))
        return box->getResult();
    return std::nullopt;
}

void AppGoods::changeScreen(const std::string& name)
{
    m_application.changeLayout(name, "");
}

void AppGoods::forgetDialogDelegate(const DialogDelegate* delegate)
{
    m_frame.getDialogManager().forgetDelegate(delegate);
}

// The empty message passed on leaves the text that the caller already put into the box. Ownership
// moves with the box, so the caller must not delete it afterwards.
void AppGoods::queueMessageBox(std::unique_ptr<ZMessageBox> box, DialogDelegate* delegate, unsigned tag,
                               const std::string& button1, const std::string& button2)
{
    m_frame.messageBoxes().setupOwnedMessageBox(std::move(box), delegate, tag, "", button1, button2);
}

ICommodity* AppGoods::getCommodity(const std::string& name)
{
    return m_runtime.getCommodity(name);
}

void AppGoods::refreshAllCommodities()
{
    m_runtime.manager().refreshAll();
}

std::int64_t AppGoods::getLastUpdateTime()
{
    return m_application.getLastUpdateTime();
}

void AppGoods::playSound(const std::string& name)
{
    m_frame.getSoundManager().playSound(name, false);
}

// Succeeds only when there is a game flow and it has a current game; otherwise type and name keep
// whatever the caller had in them. A non-null game implies a non-null flow, which is why flow is
// used below without a second check.
bool AppGoods::currentGame(std::string& type, std::string& name)
{
    GameFlow* flow = m_frame.getGameFlow();
    Game* game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (game == nullptr)
        return false;
    type = game->getGameType();
    name = flow->getCurrentGameName();
    return true;
}

std::uint32_t AppGoods::pentagramPower()
{
    // With no game flow the power reads as 0, the same as an empty pentagram, so a caller can't
    // tell the two apart from this value.
    GameFlow* flow = m_frame.getGameFlow();
    return flow != nullptr ? static_cast<std::uint32_t>(flow->getPentagram().getPower()) : 0;
}

std::uint32_t AppGoods::pentagramStep()
{
    GameFlow* flow = m_frame.getGameFlow();
    return flow != nullptr ? static_cast<std::uint32_t>(flow->getPentagram().getStep()) : 0;
}

std::uint32_t AppGoods::pentagramMaxPower()
{
    GameFlow* flow = m_frame.getGameFlow();
    return flow != nullptr ? static_cast<std::uint32_t>(flow->getPentagram().getMaxPower()) : 0;
}

void AppGoods::setPentagramPower(std::uint32_t power)
{
    // Without a game flow the new power is discarded; nothing remembers it for a flow created
    // later.
    if (GameFlow* flow = m_frame.getGameFlow())
        flow->getPentagram().setPower(power);
}

std::uint32_t AppGoods::pentagramType()
{
    GameFlow* flow = m_frame.getGameFlow();
    // The fallback here is 3, unlike the 0 of the other pentagram readings, so a caller must not
    // take 0 as the sign of a missing game flow.
    return flow != nullptr ? flow->getPentagramType() : 3;
}

void AppGoods::updateGameFlow(const ZTime& dt)
{
    if (GameFlow* flow = m_frame.getGameFlow())
        flow->update(dt);
}

ZMessageBox* AppGoods::openMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                      const std::string& button1, const std::string& button2)
{
    // Does the same as showMessageBox but hands the box back, so the caller can go on filling it.
    // The pointer is only borrowed, since the box comes from the pool.
    return m_frame.messageBoxes().showMessageBox(delegate, tag, message, button1, button2);
}

ZMessageBox* AppGoods::openMessageBoxOver(DialogDelegate* delegate, unsigned tag, const std::string& message,
                                          const std::string& button1, const std::string& button2)
{
    return m_frame.messageBoxes().showMessageBoxOver(delegate, tag, message, button1, button2);
}

ZMessageBox* AppGoods::openMessageBoxTemplate(const std::string& templatePath, DialogDelegate* delegate, unsigned tag,
                                              const std::string& message, const std::string& button1,
                                              const std::string& button2)
{
    return m_frame.messageBoxes().showMessageBoxTemplate(templatePath, delegate, tag, message, button1, button2);
}

std::unique_ptr<EventListener> AppGoods::createUnlockWidget(GameFlow& flow)
{
    return std::make_unique<UnlockGameWidget>(flow);
}

void AppGoods::showFullscreenPromotion()
{
    if (FullscreenPromoOperator* promotions = FullscreenPromoOperator::instance())
        promotions->show();
}

std::int64_t AppGoods::pentagramSecondsToNextReload()
{
    GameFlow* flow = m_frame.getGameFlow();
    // A result of 0 also stands for no game flow, not only for a reload that is due.
    return flow != nullptr ? flow->getPentagram().getSecondsToNextReload() : 0;
}

int AppGoods::shopDiscount(const Commodity* good)
{
    const AutoOffers* offers = m_frame.getGameServices().getAutoOffers();
    // Without automatic offers the discount is 0, so the price stays as it is.
    return offers != nullptr ? offers->getShopDiscount(good) : 0;
}

// The bonus checker takes over when it exists, and the result is then true whatever it does with
// the packs. Without one, the base class's own version handles the request and its result is
// passed on, so the same arguments go to exactly one of the two.
bool AppGoods::giveBonus(BonusPack* bought, BonusPack* free, const std::string& message, DialogDelegate* delegate)
{
    BonusChecker* checker = BonusChecker::instance();
    if (checker == nullptr)
        return GoodsServices::giveBonus(bought, free, message, delegate);
    checker->giveBonus(bought, free, message, delegate, false);
    return true;
}

void AppGoods::writeDailyBonusPlan()
{
    if (BonusChecker* checker = BonusChecker::instance())
        checker->writeDailyBonusPlan();
}

bool AppGoods::hasVideoAvail()
{
    Device* device = Device::instance();
    // The null test comes first, so with no device the answer is simply false.
    return device != nullptr && device->hasVideoAvail();
}
