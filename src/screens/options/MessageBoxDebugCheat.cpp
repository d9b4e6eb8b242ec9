/*
 * Shows device facts and live configuration values as rows of text that follow a finger. The
 * constructor gathers the keys once, while each draw builds the text anew, so the values are
 * current but the set of keys stays as it was at construction. The touch handlers and update share
 * the offsets and the velocity: a drag lives in m_dragOffset, touchUp folds it into
 * m_scrollOffset, and update then moves that offset with a shrinking velocity.
 */
#include "screens/options/MessageBoxDebugCheat.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/StringUtils.h"
#include "render/font/FontManager.h"
#include "render/font/ScalingFont.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZButton.h"
#include "screens/options/OptionsServices.h"

namespace {

// Null when there is no font manager or neither spelling is found; drawContent then still records
// its rows but draws no text.
ScalingFont* panelFont()
{
    FontManager* fonts = FontManager::instance();
    if (fonts == nullptr)
        return nullptr;
    // Our font configuration spells the small font with a capital.
    ScalingFont* font = fonts->getFont("small");
    return font != nullptr ? font : fonts->getFont("Small");
}

ofRectangle fullScreen()
{
    WidgetServices& services = widgetServices();
    return ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight());
}

} // namespace

MessageBoxDebugCheat::MessageBoxDebugCheat(const std::string& templatePath) : ZMessageBox(templatePath)
{
    setRect(fullScreen());
    if (const Config* store = Application::currentConfig())
        store->collectKeys(m_keys, "", false);
}

std::string MessageBoxDebugCheat::buildInfoText()
{
    Device* device = Device::instance();
    // Six empty fields joined, so the text keeps its five separators.
    if (device == nullptr)
        return "/////";
    return device->getVersion() + "/" + device->getRevision() + "/" + device->getShortGameID() + "/" +
           device->getPlatform() + "/" + device->getStore() + "/" + device->getUDID();
}

bool MessageBoxDebugCheat::isSecret(const std::string& key)
{
    // Only the "secret" and "password" tests use the lowered copy, so "Client_Secret" matches; the
    // others see the key as spelled.
    const std::string lower = toLower(key);
    return cfg::isTokenKey(key) || key.starts_with(cfg::kCloudSasPrefix) || key == cfg::kOptionsPinCode ||
           lower.find("secret") != std::string::npos || lower.find("password") != std::string::npos;
}

std::string MessageBoxDebugCheat::lineText(const std::string& key)
{
    const Config* store = Application::currentConfig();
    // The mask is chosen before the store is read, so a secret value never enters the line.
    const std::string value = isSecret(key) ? std::string(kMask) : (store != nullptr ? store->getString(key) : "");
    return key + " = " + value;
}

void MessageBoxDebugCheat::onShow()
{
    ZMessageBox::onShow();
    // Whatever the template says, the panel covers the whole screen.
    setRect(fullScreen());
    if (Widget* close = findChild("close", true)) {
        ofRectangle rect = close->getRect();
        // With a panel 800 wide and a button 50 wide, x is 750, flush with the right edge.
        rect.x = getRect().width - rect.width;
        rect.y = 0.0f;
        close->setRect(rect);
    }
}

void MessageBoxDebugCheat::update(const ZTime& dt)
{
    ZMessageBox::update(dt);
    if (m_touching)
        return;
    const float ms = static_cast<float>(dt.milliseconds());
    // A longer frame slows the fling more: with friction 1, 100 ms gives 1 / (1 + 1) = 0.5, and
    // the offset then moves by 5 times the halved velocity.
    const float k = 1.0f / (ms * m_friction * 0.01f + 1.0f);
    m_velocity = m_velocity * k;
    m_scrollOffset = m_scrollOffset + m_velocity * (ms * 0.05f);
}

void MessageBoxDebugCheat::drawContent()
{
    OptionsServices& services = OptionsServices::instance();
    const float usableHeight = services.getUsableHeight();
    ofSetColor(0, 0, 0, 255);
    widgetServices().scaleRect(ofRectangle(0.0f, 0.0f, services.getUsableWidth(), usableHeight));
    ofSetColor(255, 255, 255, 255);
    m_drawnLines.clear();
    m_infoText = buildInfoText();
    const float x = m_scrollOffset.x + m_dragOffset.x;
    const float top = m_scrollOffset.y + m_dragOffset.y;
    ScalingFont* font = panelFont();
    // A line's y is its top; the font draws from its base line, one step lower.
    if (font != nullptr)
        font->drawString(m_infoText, x, top + kLineStep);
    m_drawnLines.emplace_back(top, m_infoText);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        const float y = kLineStep * static_cast<float>(i + 1) + top;
        // With top at -50, key 0 lands at -30 and is skipped, while key 1 at -10 still shows its
        // lower half.
        if (y <= -kLineStep || y >= usableHeight)
            continue;
        std::string line = lineText(m_keys[i]);
        if (font != nullptr)
            font->drawString(line, x, y + kLineStep);
        m_drawnLines.emplace_back(y, std::move(line));
    }
}

bool MessageBoxDebugCheat::touchDown(const ofPoint& point)
{
    (void)Dialog::touchDown(point);
    m_touchStart = point;
    m_lastTouch = point;
    m_touching = true;
    return true;
}

void MessageBoxDebugCheat::touchMoved(const ofPoint& point)
{
    Widget::touchMoved(point);
    if (!m_touching)
        return;
    m_dragOffset = point - m_touchStart;
    m_velocity = point - m_lastTouch;
    m_lastTouch = point;
}

void MessageBoxDebugCheat::touchUp(const ofPoint& point)
{
    Widget::touchUp(point);
    m_touching = false;
    // Rows are placed by the sum of both offsets, so folding -25 into -40 gives -65 and nothing
    // jumps when the finger lifts.
    m_scrollOffset = m_scrollOffset + m_dragOffset;
    m_dragOffset = ofPoint();
}
