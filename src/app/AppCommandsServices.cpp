// The commands of AppCommands that reach dialogs, the store, links and sharing.

#include "app/AppCommands.h"
#include "goods/MessageBoxPentagram.h"

#include "app/AppFrame.h"
#include "app/AppMessageBoxes.h"
#include "app/BuyInAppMessageBox.h"
#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"
#include "screens/Dialog.h"
#include "screens/ZMessageBox.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr char kNoEnoughLight[] = "no_enough_light";
constexpr char kAdInappBought[] = "ad_inapp_bought";
constexpr char kFullMarketLinkCounter[] = "full_market_link_click_counter";
constexpr char kDisableRestoreQuestion[] = "disable_query_retrive_purchases";
constexpr char kSuggestRateAndReview[] = "config_should_suggest_rate_and_review";
constexpr char kRateDialogId[] = "RateAndReviewDialog";
constexpr char kInviteSubject[] = "W8_SHARE_INVITE_DESCRIPTION";

// The link keys of "url" and the Device getter each stands for.
using LinkGetter = std::string (Device::*)();
// The getters are called on the device when a link is opened, so the table holds no addresses
// itself. Keep the length in step with the rows: too many do not compile, while too few leave null
// keys, which the comparison in url cannot take.
constexpr std::array<std::pair<const char*, LinkGetter>, 10> kLinkKeys = {{
    {"voFreeLink", &Device::getVOFreeLink},
    {"vsFreeLink", &Device::getVSFreeLink},
    {"vtFreeLink", &Device::getVTFreeLink},
    {"vnFreeLink", &Device::getVNFreeLink},
    {"vmFreeLink", &Device::getVMFreeLink},
    {"voLink", &Device::getVOLink},
    {"vsLink", &Device::getVSLink},
    {"vtLink", &Device::getVTLink},
    {"vnLink", &Device::getVNLink},
    {"vmLink", &Device::getVMLink},
}};

} // namespace

// ---- message boxes and leaving the program

bool AppCommands::msgBox(const Params& params)
{
    if (params.empty())
        return false;
    // This one key opens a special box, which m_boxes comes to own and also serves as delegate.
    // Any other value is shown as the text of a plain box.
    if (params[0] == kNoEnoughLight) {
        m_boxes.setupOwnedMessageBox(std::make_unique<MessageBoxPentagram>(), &m_boxes, 0, "", "", "");
        return true;
    }
    return msgBoxUpgrade(params);
}

bool AppCommands::msgBoxUpgrade(const Params& params)
{
    if (params.empty())
        return false;
    // No delegate is needed, since nothing depends on the answer.
    m_boxes.showMessageBox(nullptr, 0, params[0], "DISMISS", "");
    return true;
}

bool AppCommands::exitQuestion(const Params&)
{
    m_boxes.showExitDialog();
    return true;
}

bool AppCommands::forceExit(const Params&)
{
    // The answer is true even without a device, when nothing is closed.
    if (Device* device = Device::instance())
        device->exitApplication(0);
    return true;
}

// ---- store and purchases

bool AppCommands::buyEnergy(const Params& params)
{
    if (params.empty())
        return false;
    Config* config = m_application.getConfig();
    // The offer keys hold small objects {"id": product, "what": ...}; anything else is taken
    // as the product id itself.
    const Json offer(config != nullptr ? config->getString(params[0]) : std::string());
    const JsonRef id = offer.get("id");
    // With {"id": "p1"} stored under the key, the product is p1. A missing configuration, an "id"
    // that is not a string or an empty one leads to the fallback below, so "p1" can also be passed
    // directly.
    std::string productId = id.type() == JsonType::String ? id.toString() : std::string();
    if (productId.empty())
        productId = params[0];
    // The click is reported before the purchase is asked for, so it counts whatever comes of the
    // purchase.
    dispatchNamedEvent(kEventInappClick, &m_application, &productId);
    m_application.services().buyInApp(productId);
    return false;
}

bool AppCommands::buyEnergy2(const Params& params)
{
    if (params.empty())
        return false;
    // Asks first: the delegate holds the parameter for the answer to the box. Unlike buyEnergy, no
    // offer is looked up here; the text is handed over as given.
    auto delegate = std::make_unique<BuyInAppMessageBox>(m_application, params[0]);
    ZMessageBox* box = m_boxes.showMessageBoxTemplate(ZMessageBox::kDefaultTemplate, delegate.get(), 0,
                                                      "BUY_THIS_INAPP", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    // Keeps the delegate alive as long as the box that points to it; without this it would be
    // destroyed on return.
    m_boxes.keepUntilGone(box, std::move(delegate));
    return false;
}

bool AppCommands::restoreInapps(const Params&)
{
    Config* config = m_application.getConfig();
    // With the flag set, the restore starts at once. Otherwise the box below asks, and m_boxes, as
    // its delegate, can tell the answer by the tag.
    if (config != nullptr && config->getBool(kDisableRestoreQuestion)) {
        m_application.services().restorePurchases();
        return false;
    }
    m_boxes.showMessageBox(&m_boxes, AppMessageBoxes::kRestorePurchasesTag, "MESSAGEBOX_RESTORE_INAPPS",
                           "MESSAGEBOX_RESTORE_INAPPS_OK", "MESSAGEBOX_RESTORE_INAPPS_CANCEL");
    return false;
}

bool AppCommands::noAdd(const Params&)
{
    if (Config* config = m_application.getConfig())
        config->setUInt(kAdInappBought, config->getBool(kAdInappBought) ? 0 : 1);
    return false;
}

// ---- links, sharing and statistics

bool AppCommands::url(const Params& params)
{
    if (params.empty())
        return false;
    Device* device = Device::instance();
    if (device == nullptr)
        return true;
    std::string text = params[0];
    // Only a whole match is replaced; other text, such as a full address, goes to openUrl
    // unchanged. The keys differ, so the search can stop at the first hit.
    for (const auto& [key, getter] : kLinkKeys) {
        if (text == key) {
            text = (device->*getter)();
            break;
        }
    }
    device->openUrl(text);
    // "review" and "full_market_link" are not in the table, so openUrl has received these words
    // themselves. The follow-up work starts after that call and does not depend on its result.
    if (text == "review") {
        std::string achievement = "Reviewer";
        dispatchNamedEvent(kEventCheckAchievement, &m_application, &achievement);
        return true;
    }
    if (text == "full_market_link") {
        std::uint64_t count = 0;
        if (Config* config = m_application.getConfig()) {
            // The new count is stored before the event is sent: with 4 in the configuration, 5 is
            // saved and reported. Without a configuration nothing is saved and the event carries
            // 0. Listeners get a pointer to a 64-bit number, so the type of count must not change
            // alone.
            count = config->getULong(kFullMarketLinkCounter) + 1;
            config->setULong(kFullMarketLinkCounter, static_cast<unsigned long>(count));
        }
        dispatchNamedEvent(kEventFullMarketLinkClicked, nullptr, &count);
    }
    return true;
}

bool AppCommands::gotoAllGames(const Params&)
{
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    const std::string link = device->getAllZandrelGamesLink();
    if (link.empty())
        ofLog(OF_WARNING, "goto_AllZandrelGames: there is no address of the maker's games on this host");
    else
        device->openUrl(link);
    return false;
}

bool AppCommands::invite(const Params&)
{
    Device* device = Device::instance();
    if (device == nullptr)
        return false;
    // A device without HTML mail gets the word "invite" through openUrl and has to make the
    // invitation from that; the template is not read then.
    if (!device->canSendHTMLMail()) {
        device->openUrl("invite");
        return false;
    }
    Localization* localization = Localization::instance();
    // Without a localization the text key itself becomes the subject.
    const std::string subject = localization != nullptr ? localization->getText(kInviteSubject) : kInviteSubject;
    const std::string path =
        (localization != nullptr ? localization->currentLanguageFolder() : std::string()) + "/invite.html";
    std::string body;
    if (!device->readResourceFile(path, body))
        ofLog(OF_ERROR, "invite: cannot read %s; the mail goes without a text", path.c_str());
    WidgetXmlSymbolResolver resolver(nullptr);
    // A brace that is never closed does not stop the mail. In "{a} and {b" the first symbol is
    // replaced, "{b" stays as written, and the text is sent like that after the log entry.
    if (!substituteBraces(body, [&resolver](const std::string& symbol) { return resolver.resolve(symbol); }))
        ofLog(OF_ERROR, "error parsing file %s", path.c_str());
    device->sendSupportMail("", subject, body);
    return false;
}

bool AppCommands::socialConnect(const Params& params)
{
    if (!params.empty())
        m_application.services().connectSocial(params[0]);
    return false;
}

bool AppCommands::rateGame(const Params&)
{
    if (Device* device = Device::instance())
        device->openReviewPage();
    Dialog* current = m_frame.getDialogManager().getCurrentDialog();
    // Only the rating dialog is closed; if another dialog is current, it stays open.
    if (current != nullptr && current->getDialogId() == kRateDialogId)
        current->close();
    if (Config* config = m_application.getConfig())
        config->setUInt(kSuggestRateAndReview, 0);
    return false;
}

bool AppCommands::sendBannerStat(const Params& params)
{
    if (params.empty())
        return false;
    // A copy, as the event takes a pointer and params is const. No sender is given.
    std::string banner = params[0];
    dispatchNamedEvent(kEventBannerClick, nullptr, &banner);
    return false;
}

bool AppCommands::sendUniverseBannerStat(const Params& params)
{
    if (params.empty())
        return false;
    // The same steps as in sendBannerStat; only the event differs, so listeners can count the two
    // kinds of banner apart.
    std::string banner = params[0];
    dispatchNamedEvent(kEventUniverseBannerClick, nullptr, &banner);
    return false;
}
