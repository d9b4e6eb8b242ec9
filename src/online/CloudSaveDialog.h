#pragma once

#include "animation/EffectorGroup.h"
#include "game/GameProgress.h"
#include "render/widgets/BkgImage.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/Dialog.h"

#include <string>

class ZButton;

// The cloud saves' choice: the device's progress beside the cloud's, with upload, download,
// the Facebook login and close. The template follows what is known of the cloud; the
// player's choice is left as a result code (CloudManager::DialogResult) for the cloud manager.
class CloudSaveDialog : public Dialog, public ZButtonDelegate {
public:
    // Mode 1 is the alternative service's look, 0 Facebook's.
    static constexpr int kModeFacebook = 0;
    static constexpr int kModeAlternative = 1;
    static constexpr char kNoFacebookTemplate[] = "message_box/message_box_cloud_sync_no_facebook.xml";
    static constexpr char kNoSteamConnectTemplate[] = "message_box/message_box_cloud_sync_no_steam_connect.xml";
    static constexpr char kNoServerTemplate[] = "message_box/message_box_cloud_sync_no_server.xml";
    static constexpr char kNoServerSteamTemplate[] = "message_box/message_box_cloud_sync_no_server_steam.xml";
    static constexpr char kServerTemplate[] = "message_box/message_box_cloud_sync_server.xml";
    static constexpr char kServerSteamTemplate[] = "message_box/message_box_cloud_sync_server_steam.xml";

    CloudSaveDialog();
    ~CloudSaveDialog() override;

    // A cloud main count below 0 means unknown (no connection), 0 no copy in the cloud.
    void setup(const GameProgress& device, const GameProgress& cloud, int mode);
    int getResult() const { return m_result; }
    bool cloudHasCopy() const { return !m_cloudEmpty; }
    bool isConnected() const { return m_connected; }
    const GameProgress& getDeviceProgress() const { return m_deviceProgress; }
    const GameProgress& getCloudProgress() const { return m_cloudProgress; }

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override { return Dialog::touchDown(point); }
    void arrangeChildren() override;
    void dismiss() override;
    void setResult() override;
    void onButtonClicked(ZButton* button) override;

    BkgImage& getBackdrop() { return m_backdrop; }

private:
    ZButton* m_uploadButton = nullptr;
    ZButton* m_downloadButton = nullptr;
    ZButton* m_closeButton = nullptr;
    ZButton* m_facebookButton = nullptr;
    int m_result = 0; // CloudManager::kResultNone
    // Dismissed since the last showing: the answer is given.
    bool m_dismissed = false;
    BkgImage m_backdrop;
    EffectorGroup m_backdropEffectors;
    bool m_connected = false;
    bool m_cloudEmpty = true;
    GameProgress m_deviceProgress;
    GameProgress m_cloudProgress;
};
