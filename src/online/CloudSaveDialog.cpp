/*
 * Shows device and cloud progress side by side and turns the player's click into a result code.
 * The dialog is reused, so setup has to run before a showing: it resets the result and picks the
 * template that onShow then reads. A click stores the result first and dismisses afterwards, and
 * onHide detaches the buttons and empties the dialog for the next round. The backdrop is a member
 * that hangs in the current screen, not in the dialog, so it is faded, updated and removed
 * separately.
 */
#include "online/CloudSaveDialog.h"

#include "animation/EffectorWidgetAlpha.h"
#include "online/CloudManager.h"
#include "online/ICloudSyncProgressLabel.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ScreenServices.h"
#include "screens/ZMessageBox.h"

#include <cstdint>

namespace {

// The first of the names the template has as a button.
ZButton* cloudButton(Widget* root, const char* name, const char* fallback = nullptr)
{
    // A gray button found through the fallback lands in the same member as the normal one and gets
    // the delegate too, so its click is also answered.
    if (auto* button = childAs<ZButton>(root, name))
        return button;
    return fallback != nullptr ? childAs<ZButton>(root, fallback) : nullptr;
}

} // namespace

CloudSaveDialog::CloudSaveDialog() : Dialog("cloud_save_dialog")
{
}

CloudSaveDialog::~CloudSaveDialog()
{
    // The backdrop is a member: it must leave the current screen before it goes.
    m_backdrop.removeFromParent();
    // The effectors point at the backdrop, so they are dropped along with it.
    m_backdropEffectors.clear();
}

void CloudSaveDialog::setup(const GameProgress& device, const GameProgress& cloud, int mode)
{
    m_deviceProgress = device;
    m_cloudProgress = cloud;
    // The dialog is cached: a choice of its last showing must not answer this one.
    m_result = CloudManager::kResultNone;
    // The main count alone picks the state; quests and puzzles are just displayed. A count of -1
    // gives not connected and empty, 0 connected and empty, 12 connected with a copy.
    const std::int32_t main = cloud.mainElements;
    const bool alternative = mode == kModeAlternative;
    if (main < 0) {
        m_connected = false;
        m_cloudEmpty = true;
        setXmlFile(alternative ? kNoSteamConnectTemplate : kNoFacebookTemplate);
    } else if (main == 0) {
        m_connected = true;
        m_cloudEmpty = true;
        setXmlFile(alternative ? kNoServerSteamTemplate : kNoServerTemplate);
    } else {
        m_connected = true;
        m_cloudEmpty = false;
        setXmlFile(alternative ? kServerSteamTemplate : kServerTemplate);
    }
}

void CloudSaveDialog::onShow()
{
    // The old pointers belong to widgets that onHide removed, and a template need not contain all
    // four buttons.
    m_uploadButton = m_downloadButton = m_closeButton = m_facebookButton = nullptr;
    m_dismissed = false;
    // The template chosen by setup is read again at every showing.
    resetXmlState();
    Dialog::onShow();
    // Lookups wait until the base class has handled the showing, because the dialog was emptied
    // when it was last hidden.
    m_closeButton = cloudButton(this, "close_button");
    m_uploadButton = cloudButton(this, "upload_button", "upload_button_gray");
    m_downloadButton = cloudButton(this, "download_button", "download_button_gray");
    m_facebookButton = cloudButton(this, "facebook_button");
    for (ZButton* button : {m_closeButton, m_uploadButton, m_downloadButton, m_facebookButton})
        if (button != nullptr)
            button->setDelegate(this);
    // Both labels are optional, as the template decides which of them exist.
    if (auto* current = childAs<ICloudSyncProgressLabel>(this, "current_progress"))
        current->setProgress(m_deviceProgress);
    if (auto* cloud = childAs<ICloudSyncProgressLabel>(this, "cloud_progress"))
        cloud->setProgress(m_cloudProgress);
    setLayoutDirty();

    // The picture obtained here is given back in onHide.
    if (ScalingImage* picture = screenServices().getImage(ZMessageBox::kBackdropPicture))
        m_backdrop.setTexture(picture);
    WidgetServices& services = widgetServices();
    m_backdrop.setRect(ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight()));
    m_backdropEffectors.add(new EffectorWidgetAlpha(&m_backdrop, 0.0f, 0.2f, 0.0f, 1.0f), true);
    // The parent check keeps a backdrop that is still attached from being added twice.
    if (Widget* screen = services.getCurrentLayout())
        if (m_backdrop.getParent() == nullptr)
            screen->addChild(&m_backdrop, ZMessageBox::kBackdropZ, true);
}

void CloudSaveDialog::update(const ZTime& dt)
{
    Dialog::update(dt);
    // The backdrop's fades live in their own group, which would stand still without this call.
    m_backdropEffectors.update(dt);
}

void CloudSaveDialog::arrangeChildren()
{
    Widget::arrangeChildren();
    for (ZButton* button : {m_closeButton, m_uploadButton, m_downloadButton})
        setShown(button, true);
    if (Widget* black = findChild("black", true)) {
        WidgetServices& services = widgetServices();
        const ofRectangle& box = getRect();
        // With the dialog at (100, 50) and a screen of 1024 by 768 this gives (-200, -100, 2048,
        // 1536). Measured from the dialog's corner, that reaches past the screen on all sides.
        black->setRect(ofRectangle(-2.0f * box.x, -2.0f * box.y, 2.0f * services.getVirtualWidth(),
                                   2.0f * services.getVirtualHeight()));
    }
}

void CloudSaveDialog::onButtonClicked(ZButton* button)
{
    // A dialog without a closing animation is not "closing" until the queue takes it away
    // in the next frame: a second click in this one must not change the answer.
    if (isClosing() || m_dismissed || button == nullptr)
        return;
    if (button == m_closeButton) {
        m_result = CloudManager::kResultClosed;
    } else if (button == m_uploadButton) {
        // Upload depends on the connection and download on the copy. A main count of -1 gives
        // kResultUploadNotConnected or kResultDownloadNoCopy, 0 gives kResultUpload or
        // kResultDownloadNoCopy, and 12 gives kResultUpload or kResultDownload.
        m_result = m_connected ? CloudManager::kResultUpload : CloudManager::kResultUploadNotConnected;
    } else if (button == m_downloadButton) {
        m_result = m_cloudEmpty ? CloudManager::kResultDownloadNoCopy : CloudManager::kResultDownload;
    } else if (button == m_facebookButton) {
        m_result = CloudManager::kResultFacebook;
    } else {
        // A button that is none of the four leaves no answer, and the dialog stays open.
        m_result = CloudManager::kResultNone;
        return;
    }
    dismiss();
}

void CloudSaveDialog::dismiss()
{
    // Set before the base call, so further clicks are already ignored while the dismissal runs.
    m_dismissed = true;
    Dialog::dismiss();
    m_backdropEffectors.add(new EffectorWidgetAlpha(&m_backdrop, 0.0f, 0.1f, 1.0f, 0.0f), true);
}

void CloudSaveDialog::setResult()
{
    // Leaves the same code as the close button, so this path counts as closing without a choice.
    m_result = CloudManager::kResultClosed;
    Dialog::setResult();
}

void CloudSaveDialog::onHide()
{
    for (ZButton* button : {m_closeButton, m_uploadButton, m_downloadButton, m_facebookButton})
        if (button != nullptr)
            button->setDelegate(nullptr);
    m_uploadButton = m_downloadButton = m_closeButton = m_facebookButton = nullptr;
    // The texture shows whether onShow obtained the picture. Clearing it after the release keeps a
    // second onHide from releasing it again.
    if (m_backdrop.getTexture() != nullptr) {
        screenServices().releaseImage(ZMessageBox::kBackdropPicture);
        m_backdrop.clearTexture();
    }
    m_backdrop.removeFromParent();
    Dialog::onHide();
    // The next showing reads its template afresh.
    removeAllChildren();
}
