/*
 * Covers the current screen with a backdrop and a centred waiting picture, and takes both down
 * again. The two widgets are members of this object, so the screen they are added to must let go
 * of them before they are destroyed. When wait screens are disabled, showing and hiding both do
 * nothing.
 */
#include "screens/WaitScreen.h"

#include "render/widgets/WidgetServices.h"
#include "screens/ScreenServices.h"

const std::string BackdropWaitScreen::kBackdropPicture = "message_box/semiblack.png";
const std::string BackdropWaitScreen::kWaitingPicture = "interface/waiting.png";

BackdropWaitScreen::~BackdropWaitScreen()
{
    m_backdrop.removeFromParent();
    m_waiting.removeFromParent();
}

void BackdropWaitScreen::showScreen()
{
    ScreenServices& services = screenServices();
    if (services.isWaitScreenDisabled())
        return;
    if (ScalingImage* backdrop = services.getImage(kBackdropPicture))
        m_backdrop.setTexture(backdrop);
    if (ScalingImage* waiting = services.getImage(kWaitingPicture))
        m_waiting.setTexture(waiting);
    WidgetServices& metrics = widgetServices();
    const float width = metrics.getVirtualWidth();
    const float height = metrics.getVirtualHeight();
    m_backdrop.setRect(ofRectangle(0.0f, 0.0f, width, height));
    m_backdrop.setAlpha(m_backdropAlpha);
    // Fitted before it is centred, because the position depends on the final size: a picture 100
    // wide on a screen 1024 wide goes to x 462.
    m_waiting.fitToChildren();
    const ofRectangle& picture = m_waiting.getRect();
    m_waiting.setPosition((width - picture.width) / 2.0f, (height - picture.height) / 2.0f);
    if (Widget* screen = metrics.getCurrentLayout()) {
        screen->addChild(&m_backdrop, kZ, true);
        screen->addChild(&m_waiting, kZ, true);
    }
}

void BackdropWaitScreen::hideScreen()
{
    ScreenServices& services = screenServices();
    if (services.isWaitScreenDisabled())
        return;
    // A texture is set only when showScreen obtained the picture, so hiding twice does not release
    // it twice.
    if (m_backdrop.getTexture()) {
        services.releaseImage(kBackdropPicture);
        m_backdrop.clearTexture();
    }
    if (m_waiting.getTexture()) {
        services.releaseImage(kWaitingPicture);
        m_waiting.clearTexture();
    }
    m_backdrop.removeFromParent();
    m_waiting.removeFromParent();
    // Hiding ends the global wait screen's life (normally this one): nothing of this
    // object is used after.
    std::unique_ptr<WaitScreen> ended = WaitScreen::take();
}
