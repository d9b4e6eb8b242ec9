#pragma once

#include "core/app/FactoryObject.h"
#include "online/ShareInfo.h"

#include <string>

// The worker of one social network, registered in the object factory under the network's
// name and made by SocialShareHelper for each request. It runs once the requests before it
// are over and must call finish() exactly once when its work is over, on every path; the
// share helper deletes it there, so nothing may touch it afterwards.
class SocialHandler : public im::FactoryObject {
public:
    ~SocialHandler() override;

    // Copies the request and keeps the callback.
    virtual void init(const ShareInfo& info, SocialCallback callback);
    // "share": share(); "connect": connect(); any other action: finish().
    virtual void start();
    virtual void share() { finish(); }
    virtual void connect() { finish(); }
    virtual void logout(SocialCallback callback) { }
    // The platform's log-in flow reports its result.
    virtual void onLoginSucceeded() { }
    virtual void onLoginFailed() { finish(); }
    virtual bool isConnected() { return false; }
    virtual std::string getUserId() { return {}; }
    // The callback, when there is one, with error 1 and the message.
    virtual void reportError(const std::string& message);
    // The callback, when there is one, with error 0 and the message.
    void reportSuccess(const std::string& message = {});

    // Hands the handler back to the share helper, which deletes it.
    void finish();

    const ShareInfo& getInfo() const { return m_info; }

protected:
    // Posts the named event with no sender and the network's name as its text, which is
    // what the listeners of the social events read.
    static void postNetworkEvent(const std::string& name, const char* network);
    // The start of every log-out: the request becomes the network's "disconnect", answered
    // through this callback.
    void beginLogout(const char* network, SocialCallback callback);

    ShareInfo m_info;
    SocialCallback m_callback;
};
