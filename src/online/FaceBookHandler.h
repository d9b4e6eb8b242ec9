#pragma once

#include "online/HttpForm.h"
#include "online/SocialHandler.h"
#include "online/ofxHttpEventListener.h"

#include <string>

class ofxHttpUtils;

// The Facebook member of the social handlers. The login lives in the settings (the token;
// empty means signed out), the platform's login flow is asked for one when a post needs it,
// and the posts go to the Graph API through the game's request thread. Every path of a
// request ends in exactly one finish(); the answers come on the main thread.
class FaceBookHandler : public SocialHandler, public ofxHttpEventListener {
public:
    static constexpr char kNetwork[] = "facebook";

    // The game's request thread (not owned); without one every Graph request fails at once.
    static void setHttp(ofxHttpUtils* http);
    static ofxHttpUtils* http();
    // Queues a Graph request at the path of the Graph address setting; with no address (the
    // game is offline) or no request thread the listener hears a failure instead.
    static void sendGraph(HttpForm form, const std::string& path);
    // The stored token, empty when signed out.
    static std::string storedToken();
    // Posts the named event with no sender and the text "facebook".
    static void postEvent(const std::string& name);

    FaceBookHandler();

    void start() override;
    void share() override;
    void connect() override;
    // Forgets the login; answers the callback with "disconnected". Does not finish.
    void logout(SocialCallback callback) override;
    void onLoginSucceeded() override;
    void onLoginFailed() override;
    bool isConnected() override;
    std::string getUserId() override;

    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;

private:
    void logIn();
    void sendFeed();
    void sendOpenGraph();
    void sendScore();
    void checkLike();
    void answerCheckLike(const ofxHttpResponse& response);
    void failRequest(const std::string& message);
};
