/*
 * Runs one log-in from the URL scheme to the stored token. The service's answer is posted to the
 * main thread, where the token is saved or emptied before the handler is told.
 */
#include "social/FacebookHelper.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/StringUtils.h"
#include "online/SocialHandler.h"
#include "social/MainThreadTasks.h"

namespace {

// Does nothing while there is no application or configuration.
void storeToken(const std::string& token)
{
    Application* application = Application::instance();
    if (Config* config = application ? application->getConfig() : nullptr)
        config->setString(cfg::kSocialNetFaceBookToken, token);
}

} // namespace

std::string FacebookHelper::urlSchemeSuffix(const std::string& bundleSuffix, const std::string& platform,
                                            const std::string& shortGameId, const std::string& gameTypeName)
{
    if (!bundleSuffix.empty())
        return bundleSuffix;
    // Short id "Ab", platform "IOS_DEV" and type "Game" give "abiosgame".
    const std::size_t development = platform.find("_DEV");
    const std::string base = development == std::string::npos ? platform : platform.substr(0, development);
    return toLower(shortGameId + base + gameTypeName);
}

void FacebookHelper::connectWithHandler(SocialHandler* handler)
{
    if (handler == nullptr)
        return;
    Device* device = Device::instance();
    // Without a device the log-in still starts, with no suffix set here.
    if (device != nullptr) {
        m_service.setUrlSchemeSuffix(urlSchemeSuffix(device->getBundleValue("FBUrlSuffix"), device->getPlatform(),
                                                     device->getShortGameID(), device->getGameTypeName()));
    }
    m_service.logIn({"email"}, [handler](const FacebookLoginService::Result& result) {
        // The result is copied because the task may run after the callback's reference is gone.
        // The handler is a plain pointer and must still exist then.
        MainThreadTasks::instance().post([handler, result] {
            if (!result.error.empty() || result.cancelled) {
                storeToken("");
                handler->onLoginFailed();
            } else {
                storeToken(result.token);
                handler->onLoginSucceeded();
            }
        });
    });
}
