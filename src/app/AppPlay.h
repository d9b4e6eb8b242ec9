#pragma once

#include "play/PlayServices.h"

class AppFrame;
class Application;

// The running game's answers to the play screens: voices, the product game's hook, the
// quotes, the notification log's count and message boxes with a price. Installs itself
// while it lives.
class AppPlay : public PlayServices {
public:
    AppPlay(Application& application, AppFrame& frame);
    ~AppPlay() override;
    AppPlay(const AppPlay&) = delete;
    AppPlay& operator=(const AppPlay&) = delete;

    void playVoice(const std::string& name) override;
    void afterReaction() override;
    Quote randomQuote(const std::string& key) override;
    std::int32_t newNotificationCount() override;
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2, const std::string& price) override;
    std::optional<int> messageBoxResult(Dialog* dialog) override;

private:
    Application& m_application;
    AppFrame& m_frame;
};
