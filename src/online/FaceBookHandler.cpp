/*
 * Carries out one social request against the Graph API. The start() method picks a send method by
 * m_info.action; that method builds a form with this handler as listener and passes it to
 * sendGraph(). The answer returns through newResponse() or newError(), which report the result and
 * finish. Where share() or connect() finds no token, the platform's login runs first, and
 * onLoginSucceeded() resumes the waiting request. The token is read from the settings at each use,
 * so a logout or an exchange shows in the next request.
 */
#include "online/FaceBookHandler.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/time/Clock.h"
#include "goods/GoodsServices.h"
#include "online/BundleAddress.h"
#include "online/FBExtendListener.h"
#include "online/FacebookGraphAnswers.h"
#include "online/SocialShareHelper.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

#include <utility>

namespace {

// The error code on which newError() drops the stored token and queues a new login.
constexpr int kGraphTokenInvalid = 2500;

// Returns a reference to the one pointer, so setHttp() can assign through it. The object pointed
// to is not owned and must outlive its use here.
ofxHttpUtils*& facebookHttpSlot()
{
    static ofxHttpUtils* http = nullptr;
    return http;
}

std::string fbSetting(const char* key)
{
    const Config* config = Application::currentConfig();
    return config != nullptr ? config->getString(key) : std::string();
}

void fbStoreSetting(const char* key, const std::string& value)
{
    if (Config* config = Application::currentConfig())
        config->setString(key, value);
}

// The token travels encoded: it comes from outside answers, and must not add fields.
void fbAddToken(HttpForm& form)
{
    form.addField("access_token", urlEncode(FaceBookHandler::storedToken()));
}

// std::exchange sets the flag and returns its former value, so the text is logged on the first
// call for a given flag and skipped afterwards.
void fbLogOnce(bool& told, const char* text)
{
    if (!std::exchange(told, true))
        ofLog(OF_NOTICE, "%s", text);
}

} // namespace

void FaceBookHandler::setHttp(ofxHttpUtils* http)
{
    facebookHttpSlot() = http;
}

ofxHttpUtils* FaceBookHandler::http()
{
    return facebookHttpSlot();
}

// The path is appended to the address as it stands, so it must bring its own leading slash. The
// form is taken by value: the action and name set here do not reach the caller's form.
void FaceBookHandler::sendGraph(HttpForm form, const std::string& path)
{
    const std::string base = bundleSecretAddress(cfg::kFacebookGraphUrl);
    ofxHttpUtils* requests = http();
    form.action = base + path;
    form.name = "facebook " + path;
    if (base.empty() || requests == nullptr) {
        static bool told = false;
        fbLogOnce(told,
                  base.empty()
                      ? "Facebook: no Graph address is in the bundle settings (facebook_graph_url); the game is offline"
                      : "Facebook: no request thread; Graph requests fail");
        // With a request thread the failure is handed to it. Without one newError() runs right
        // here, before sendGraph() returns, so a listener that deletes itself is already gone by
        // then and the handler may already have finished. Callers must not use the listener after
        // this call.
        if (requests != nullptr) {
            requests->addFailure(form.action, form.listener, "offline");
        } else if (form.listener != nullptr) {
            ofxHttpResponse response;
            response.status = 400;
            response.reasonForStatus = "offline";
            response.url = form.action;
            form.listener->newError(response);
        }
        return;
    }
    requests->addForm(form);
}

std::string FaceBookHandler::storedToken()
{
    return fbSetting(cfg::kSocialNetFaceBookToken);
}

void FaceBookHandler::postEvent(const std::string& name)
{
    postNetworkEvent(name, kNetwork);
}

FaceBookHandler::FaceBookHandler()
{
    if (ofxHttpUtils* requests = http())
        requests->setVerbose(false);
}

void FaceBookHandler::start()
{
    const std::string& action = m_info.action;
    if (action == "check_like") {
        checkLike();
    } else if (action == "opengraph" || action == "score") {
        // Unlike share() and connect(), these two do not ask for a login: when signed out the
        // request just finishes, and nothing is sent.
        if (!isConnected())
            finish();
        else if (action == "opengraph")
            sendOpenGraph();
        else
            sendScore();
    } else {
        SocialHandler::start();
    }
}

void FaceBookHandler::share()
{
    if (isConnected())
        sendFeed();
    else
        logIn();
}

void FaceBookHandler::connect()
{
    if (isConnected())
        finish();
    else
        logIn();
}

void FaceBookHandler::logIn()
{
    // The handler stays the active one; the platform's answer resumes it.
    if (Device* device = Device::instance())
        device->connectFacebook(this);
    else
        onLoginFailed();
}

// The token is cleared before the callback is answered and the disconnect event goes out, so
// whoever reacts to either finds isConnected() false. The caller still has to call finish() if a
// request is active, as onLoginFailed() does.
void FaceBookHandler::logout(SocialCallback callback)
{
    beginLogout(kNetwork, std::move(callback));
    fbStoreSetting(cfg::kSocialNetFaceBookToken, "");
    fbStoreSetting(cfg::kSocialNetFaceBookUser, "");
    if (Config* config = Application::currentConfig()) {
        const std::int64_t now = Clock::nowSeconds();
        // A clock reading of zero or less is stored as 0; a negative one cast to unsigned would
        // become a huge time.
        config->setULong(cfg::kFacebookLastLogout, now > 0 ? static_cast<unsigned long>(now) : 0UL);
    }
    fbStoreSetting(cfg::kSocialNetFaceBookTokenUserId, "");
    fbStoreSetting(cfg::kSocialNetFaceBookTokenUserName, "");
    fbStoreSetting(cfg::kSocialNetFaceBookTokenUrlImg, "");
    reportSuccess("disconnected");
    dispatchNamedEvent(kEventSocialNetDisconnect, nullptr);
}

void FaceBookHandler::onLoginSucceeded()
{
    // A login that left no token cannot act for the player.
    if (!isConnected()) {
        ofLog(OF_ERROR, "Facebook: the login reported success without a token; taken as failed");
        onLoginFailed();
        return;
    }
    postEvent(kEventSocialNetConnectionSuccess);

    // This request and the exchange below have listeners of their own that delete themselves, so
    // their answers do not depend on this handler, which may finish its own request first.
    HttpForm me;
    me.method = HttpForm::kQuery;
    fbAddToken(me);
    me.listener = new FBUserIdSaver();
    sendGraph(std::move(me), "/me");

    const std::string secret = bundleSecret(cfg::kSocialNetFacebookAppSecret);
    if (secret.empty()) {
        static bool told = false;
        fbLogOnce(told, "Facebook: no app secret is set; the token is not exchanged");
        postEvent("event_social_net_extension_fail");
    } else {
        // Encoded once because the same token goes out in two fields, access_token and
        // fb_exchange_token.
        const std::string token = urlEncode(storedToken());
        HttpForm exchange;
        exchange.method = HttpForm::kPost;
        exchange.addField("access_token", token);
        exchange.addField("grant_type", "fb_exchange_token");
        exchange.addField("client_id", urlEncode(fbSetting(cfg::kSocialNetFacebookAccountId)));
        exchange.addField("client_secret", urlEncode(secret));
        exchange.addField("fb_exchange_token", token);
        exchange.listener = new FBExtendListener();
        sendGraph(std::move(exchange), "/oauth/access_token");
    }

    // A plain connect is complete once the token is there. Any other action goes through start()
    // again, and this time isConnected() holds, so it is sent instead of asking for another login.
    if (m_info.action == "connect") {
        reportSuccess();
        finish();
        return;
    }
    start();
}

void FaceBookHandler::onLoginFailed()
{
    ofLog(OF_NOTICE, "Facebook: the login failed; the request ends signed out");
    postEvent(kEventSocialNetConnectionFail);
    postEvent(kEventSocialNetIdReceivedFail);
    // Clears what an incomplete login may have left in the settings and answers the callback with
    // "disconnected". Since logout() does not finish, the call below must follow.
    logout(m_callback);
    finish();
}

bool FaceBookHandler::isConnected()
{
    return !storedToken().empty();
}

std::string FaceBookHandler::getUserId()
{
    return fbSetting(cfg::kSocialNetFaceBookUser);
}

void FaceBookHandler::sendFeed()
{
    HttpForm form;
    form.method = HttpForm::kPost;
    form.addField("message", urlEncode(m_info.text));
    form.addField("picture", urlEncode(m_info.picture));
    form.addField("link", urlEncode(m_info.link));
    fbAddToken(form);
    form.listener = this;
    sendGraph(std::move(form), "/me/feed");
}

// The request text is JSON: "action" becomes the last part of the path and the members of "params"
// become fields. For example {"action":"win","params":{"level":"3"}} goes to /me/win with level=3
// and the token. Text that does not parse counts as having no action and fails before anything is
// sent.
void FaceBookHandler::sendOpenGraph()
{
    const Json json(m_info.text);
    const std::string action = json.hasError() ? std::string() : json.get("action").toString();
    if (action.empty()) {
        ofLog(OF_ERROR, "Facebook: the open graph request \"%s\" names no action; nothing is sent",
              m_info.text.c_str());
        failRequest("some error");
        return;
    }
    HttpForm form;
    form.method = HttpForm::kQuery | HttpForm::kPost;
    for (JsonRef member = json.get("params").firstChild(); !member.isNull(); member.next())
        form.addField(std::string(member.name()), urlEncode(member.toString()));
    fbAddToken(form);
    form.listener = this;
    sendGraph(std::move(form), "/me/" + action);
}

void FaceBookHandler::sendScore()
{
    HttpForm form;
    form.method = HttpForm::kQuery | HttpForm::kPost;
    form.addField("score", urlEncode(m_info.result));
    fbAddToken(form);
    form.listener = this;
    sendGraph(std::move(form), "/me/scores");
}

// Asks one of two questions. With an empty text it looks up the page named by the link, without a
// token; otherwise it asks whether the player's likes include the id in the text, which needs the
// stored token.
void FaceBookHandler::checkLike()
{
    HttpForm form;
    form.method = HttpForm::kQuery;
    form.listener = this;
    if (m_info.text.empty()) {
        sendGraph(std::move(form), "/" + m_info.link);
        return;
    }
    // The likes of the player need the player's login.
    if (!isConnected()) {
        ofLog(OF_NOTICE, "Facebook: the likes check needs a login; none is stored");
        reportError("some error");
        finish();
        return;
    }
    fbAddToken(form);
    sendGraph(std::move(form), "/me/likes/" + m_info.text);
}

// The two questions of checkLike() share one listener, so the answer's address tells them apart.
// With the link "mypage", an address holding "mypage" is the page lookup; /me/likes/123 does not
// hold it and is read as the likes answer. An empty link also counts as a page lookup.
void FaceBookHandler::answerCheckLike(const ofxHttpResponse& response)
{
    const bool pageAnswer = m_info.link.empty() || response.url.find(m_info.link) != std::string::npos;
    if (pageAnswer) {
        if (response.status == 200 && graph::hasUsername(response.responseBody)) {
            m_info.result = "true";
            reportSuccess();
        } else {
            reportError("invalid link");
        }
        finish();
        return;
    }
    // An empty likes list is a valid answer, so it is reported as a success with the result
    // "false", not as an error.
    m_info.result = graph::hasLikes(response.responseBody) ? "true" : "false";
    reportSuccess();
    finish();
}

void FaceBookHandler::newResponse(const ofxHttpResponse& response)
{
    // A failed page lookup goes there too, so that it is reported as "invalid link". A failed
    // likes request, whose address lacks the link, falls through to the general handling below.
    if (m_info.action == "check_like" &&
        (response.status == 200 || m_info.link.empty() || response.url.find(m_info.link) != std::string::npos)) {
        answerCheckLike(response);
        return;
    }
    if (response.status == 200) {
        reportSuccess();
        if (m_info.action == "share") {
            GoodsServices::instance().openMessageBoxOver(nullptr, 0, "FACEBOOK_SENT_SUCCESS", "DISMISS", "");
            std::string follower = "Follower";
            dispatchNamedEvent(kEventCheckAchievement, nullptr, &follower);
        }
        finish();
        return;
    }
    // A 4xx answer takes the error path, where its body can be searched for a Graph error code and
    // its reason is reported. Other statuses, such as 500, end with the fixed message.
    if (response.status >= 400 && response.status <= 499) {
        newError(response);
        return;
    }
    failRequest("some error");
}

// Shares get extra handling before the common failure: a refused token leads to a new login
// without a message box, and any other error shows the box. Both cases still reach failRequest(),
// which ends this request.
void FaceBookHandler::newError(const ofxHttpResponse& response)
{
    if (m_info.action == "share") {
        const std::optional<int> code = graph::errorCode(response.responseBody);
        if (code && *code == kGraphTokenInvalid) {
            // This handler is finishing: a new connect waits its turn in the queue, and the
            // refused token goes so that it really logs in.
            ofLog(OF_NOTICE, "Facebook: the stored login was refused; a new login is queued");
            fbStoreSetting(cfg::kSocialNetFaceBookToken, "");
            SocialShareHelper::instance().connect(kNetwork, {});
        } else {
            GoodsServices::instance().openMessageBoxOver(nullptr, 0, "FACEBOOK_SENT_FAIL", "DISMISS", "");
        }
    }
    failRequest(response.reasonForStatus);
}

// The common end of a failed request: events first, then the report, and finish() last, so callers
// must return without finishing again.
void FaceBookHandler::failRequest(const std::string& message)
{
    postEvent(kEventSocialNetConnectionFail);
    postEvent(kEventSocialNetIdReceivedFail);
    reportError(message);
    finish();
}
