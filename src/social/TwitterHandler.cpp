/*
 * Runs the Twitter requests as chains of asynchronous steps. Each step asks the service for
 * something, and its completion posts the next step to MainThreadTasks, so the chains advance only
 * while that queue is being run. Connecting and the follow check both ask for access twice, and
 * the follow check then looks up the friendship. The service pointer is shared by all handlers,
 * the connected flag lives in the config, and the user name is kept in the handler.
 */
#include "social/TwitterHandler.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventNames.h"
#include "core/text/OfUtils.h"
#include "goods/GoodsServices.h"
#include "social/MainThreadTasks.h"
#include "social/TwitterAnswers.h"

#include <utility>

namespace {

// Returns a reference to the one static pointer, so setService() can assign through it; it stays
// null until then.
TwitterService*& serviceSlot()
{
    static TwitterService* service = nullptr;
    return service;
}

void setLostFocusType(unsigned type)
{
    if (Application* application = Application::instance())
        application->setLostFocusType(type);
}

void showDismissBox(const std::string& message)
{
    GoodsServices::instance().openMessageBox(nullptr, 0, message, "DISMISS", "");
}

// Completions come on the service's threads; the game is touched only on the main thread.
void onMain(std::function<void()> task)
{
    // The queued tasks capture the handler's this pointer, so the handler must outlive every
    // request it has started.
    MainThreadTasks::instance().post(std::move(task));
}

} // namespace

void TwitterHandler::setService(TwitterService* service)
{
    serviceSlot() = service;
}

TwitterService* TwitterHandler::service()
{
    return serviceSlot();
}

void TwitterHandler::setConnected(bool connected)
{
    if (Config* config = Application::currentConfig())
        config->setString(kConnectedKey, connected ? "1" : "0");
}

// Reads the stored flag and does not ask the account store; without a config the answer is not
// connected.
bool TwitterHandler::isConnected()
{
    const Config* config = Application::currentConfig();
    return config != nullptr && config->getBool(kConnectedKey);
}

void TwitterHandler::start()
{
    // The follow check is the one action handled here; all others go through the base class.
    if (m_info.action == "check_follow")
        checkFollow();
    else
        SocialHandler::start();
}

void TwitterHandler::share()
{
    TwitterService* twitter = service();
    if (twitter == nullptr) {
        finish();
        return;
    }
    // Type 1 is set before the sheet opens, and the completion puts it back to 0 whatever the
    // result.
    setLostFocusType(1);
    twitter->showTweetSheet(m_info.text, m_info.link, [this, twitter](int result) {
        onMain([this, twitter, result] {
            setLostFocusType(0);
            // Only result 1 shows the success message; a cancelled sheet is still closed and the
            // request still finishes.
            if (result == 1)
                GoodsServices::instance().openMessageBoxOver(nullptr, 0, "TWITTER_SENT_SUCCESS", "DISMISS", "");
            twitter->closeTweetSheet();
            finish();
        });
    });
}

// First half of the login: it checks that accounts can be reached and asks for access. The outcome
// goes on in afterFirstAccess(), and each early exit goes through onLoginFailed(), which also
// finishes the request.
void TwitterHandler::connect()
{
    TwitterService* twitter = service();
    if (twitter == nullptr || !twitter->hasAccountStore()) {
        // Once: the player may try again and again, the reason stays the same.
        static bool told = false;
        if (!std::exchange(told, true))
            ofLog(OF_NOTICE, "Twitter accounts are not available on this host");
        onLoginFailed();
        return;
    }
    const TwitterService::AccessRequest kind = twitter->accessRequest();
    if (kind == TwitterService::AccessRequest::None) {
        onLoginFailed();
        return;
    }
    twitter->requestAccess(kind, [this](bool granted, const std::string&) {
        onMain([this, granted] { afterFirstAccess(granted); });
    });
}

void TwitterHandler::afterFirstAccess(bool granted)
{
    // The service is read again because this step runs later than connect() and the shared pointer
    // may have been changed meanwhile.
    TwitterService* twitter = service();
    if (!granted || twitter == nullptr) {
        onLoginFailed();
        return;
    }
    // Access can be granted on a device with no account; the player is then told to log in and the
    // second request is not made.
    if (twitter->accounts().empty()) {
        showDismissBox("TWITTER_PLEASE_LOGIN");
        onLoginFailed();
        return;
    }
    setLostFocusType(1);
    const TwitterService::AccessRequest kind = twitter->accessRequest();
    // The kind travels with the request, so the answer is judged by what was asked for and not by
    // a later reading.
    twitter->requestAccess(kind, [this, kind](bool secondGranted, const std::string& reason) {
        onMain([this, kind, secondGranted, reason] { afterSecondAccess(kind, secondGranted, reason); });
    });
}

void TwitterHandler::afterSecondAccess(TwitterService::AccessRequest kind, bool granted, const std::string& reason)
{
    // Undoes the type 1 set before the second request, ahead of the branches, so that success and
    // refusal both restore it.
    setLostFocusType(0);
    const bool withOptions = kind == TwitterService::AccessRequest::WithOptions;
    if (granted) {
        // Only the options-based kind fetches the user name here and posts the success event; the
        // older kind goes straight to onLoginSucceeded().
        if (withOptions) {
            (void)getUserId();
            postNetworkEvent(kEventSocialNetConnectionSuccess, kNetwork);
        }
        onLoginSucceeded();
        return;
    }
    // A refused options-based request always shows a box, with a standard text when no reason
    // came. The older kind shows one only when there is a reason.
    if (withOptions)
        showDismissBox(reason.empty() ? "TWITTER_PLEASE_ALLOW" : reason);
    else if (!reason.empty())
        showDismissBox(reason);
    onLoginFailed();
}

void TwitterHandler::logout(SocialCallback callback)
{
    setConnected(false);
    // beginLogout() takes the callback before reportSuccess() runs, since that call is what
    // answers it.
    beginLogout(kNetwork, std::move(callback));
    reportSuccess();
}

void TwitterHandler::onLoginSucceeded()
{
    // The flag is stored before success is reported, so code reacting to the report can already
    // find it set.
    setConnected(true);
    reportSuccess();
    finish();
}

void TwitterHandler::onLoginFailed()
{
    postNetworkEvent(kEventSocialNetConnectionFail, kNetwork);
    finish();
}

std::string TwitterHandler::getUserId()
{
    TwitterService* twitter = service();
    // The first account's name is read once and then kept; an empty result is not final, so a
    // later call tries again.
    if (m_userName.empty() && twitter != nullptr && twitter->hasAccountStore()) {
        const std::vector<std::string> names = twitter->accounts();
        if (!names.empty())
            m_userName = names.front();
    }
    return m_userName;
}

void TwitterHandler::checkFollow()
{
    TwitterService* twitter = service();
    const TwitterService::AccessRequest kind = twitter != nullptr && twitter->hasAccountStore()
                                                   ? twitter->accessRequest()
                                                   : TwitterService::AccessRequest::None;
    // None also covers a null service, so the pointer can be used freely below this check.
    if (kind == TwitterService::AccessRequest::None) {
        finish();
        return;
    }
    twitter->requestAccess(kind, [this, twitter, kind](bool granted, const std::string&) {
        onMain([this, twitter, kind, granted] {
            if (!granted) {
                finish();
                return;
            }
            // The list is taken now; the account is used once the second answer is in.
            auto names = std::make_shared<std::vector<std::string>>(twitter->accounts());
            // The second answer's granted flag is ignored; what decides is whether the list taken
            // before it holds a name.
            twitter->requestAccess(kind, [this, names](bool, const std::string&) {
                onMain([this, names] {
                    if (names->empty()) {
                        finish();
                        return;
                    }
                    m_userName = names->front();
                    lookUpFollow();
                });
            });
        });
    });
}

void TwitterHandler::lookUpFollow()
{
    TwitterService* twitter = service();
    const Config* config = Application::currentConfig();
    // The account to look for comes from the configured page address; no config or no name in it
    // ends the check without a lookup.
    const std::optional<std::string> target =
        config ? twitterAccountName(config->getString(cfg::kSocialNetTwitterAccount)) : std::nullopt;
    if (twitter == nullptr || !target) {
        finish();
        return;
    }
    twitter->lookupFriendship(m_userName, *target, [this](std::optional<std::string> data, const std::string& error) {
        onMain([this, data = std::move(data), error] { afterFollowAnswer(data, error); });
    });
}

void TwitterHandler::afterFollowAnswer(const std::optional<std::string>& data, const std::string& error)
{
    // Only missing data skips the success report. An answer of "false" is still a successful
    // check, and its result is stored before it is reported.
    if (!data) {
        finish();
        return;
    }
    m_info.result = twitterFollowResult(*data);
    reportSuccess(error);
    finish();
}
