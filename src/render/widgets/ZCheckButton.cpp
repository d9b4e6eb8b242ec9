#include "render/widgets/ZCheckButton.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

namespace {
constexpr const char* kRadioEvent = "event_radio_button_change";
}

// ---- ZCheckButton

void ZCheckButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    if (const char* readOnly = element->Attribute("read_only")) {
        const std::string value = readOnly;
        if (value == "true" || value == "1")
            m_readOnly = true;
    }
}

void ZCheckButton::refresh()
{
    if (m_onChild == nullptr || m_offChild == nullptr)
        return;
    m_onChild->setVisible(m_checkState == kOn || m_checkState == kTurningOff);
    m_onChild->setAlpha(m_checkState == kTurningOff ? 0.5f : 1.0f);
    m_offChild->setVisible(m_checkState == kOff || m_checkState == kTurningOn);
    m_offChild->setAlpha(m_checkState == kTurningOn ? 0.5f : 1.0f);
}

void ZCheckButton::onShow()
{
    m_onChild = nullptr;
    m_offChild = nullptr;
    for (Widget* child : getChildren()) {
        if (m_onChild == nullptr && child->getName() == "on")
            m_onChild = child;
        if (m_offChild == nullptr && child->getName() == "off")
            m_offChild = child;
    }
    refresh();
    ZButton::onShow();
}

void ZCheckButton::setOn()
{
    m_checkState = kOn;
    refresh();
}

void ZCheckButton::setOff()
{
    m_checkState = kOff;
    refresh();
}

void ZCheckButton::commitToggle(bool accept)
{
    if (accept)
        m_checkState = m_checkState == kTurningOff ? kOff : kOn;
    else
        m_checkState = m_checkState == kTurningOff ? kOn : kOff;
    refresh();
}

void ZCheckButton::requestToggle()
{
    if (m_checkDelegate != nullptr)
        m_checkDelegate->onToggleRequest(this, &ZCheckButton::commitToggle);
}

bool ZCheckButton::touchDown(const ofPoint& point)
{
    if (m_readOnly || m_checkState == kTurningOff || m_checkState == kTurningOn)
        return false;
    return ZButton::touchDown(point);
}

void ZCheckButton::touchUp(const ofPoint& point)
{
    if (m_readOnly)
        return;
    if (isPressed()) {
        if (m_checkState == kTurningOff || m_checkState == kTurningOn)
            return;
        // Pending only when the release clicks: a release outside asks nobody, and a
        // pending state nobody was asked about would refuse every later tap.
        if (isEnabled() && containsPoint(point)) {
            m_checkState = m_checkState == kOn ? kTurningOff : kTurningOn;
            refresh();
        }
    }
    ZButton::touchUp(point);
}

void ZCheckButton::notifyClicked()
{
    if (m_checkState == kTurningOff || m_checkState == kTurningOn)
        requestToggle();
}

// ---- ZRadioButton

ZRadioButton::ZRadioButton() { listen(kRadioEvent); }

ZRadioButton::ZRadioButton(const std::string& name) : ZCheckButton(name) { listen(kRadioEvent); }

ZRadioButton::~ZRadioButton() { unlistenAll(); }

void ZRadioButton::setGroup(const std::string& layout, const std::string& group)
{
    m_layoutName = layout;
    m_groupName = group;
}

void ZRadioButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    if (element != nullptr) {
        const char* layout = element->Attribute("layout");
        if (layout != nullptr && std::string(layout) != "current") {
            m_layoutName = layout;
        } else {
            // No current screen: the empty name.
            Widget* current = widgetServices().getCurrentLayout();
            m_layoutName = current != nullptr ? current->getName() : std::string();
        }
        if (const char* group = element->Attribute("group"))
            m_groupName = group;
    }
    ZCheckButton::loadFromXml(basePath, element);
}

bool ZRadioButton::touchDown(const ofPoint& point)
{
    if (getState() == kOn)
        return false;
    return ZCheckButton::touchDown(point);
}

void ZRadioButton::touchUp(const ofPoint& point)
{
    if (getState() == kOn)
        return;
    ZCheckButton::touchUp(point);
}

void ZRadioButton::requestToggle()
{
    if (m_radioDelegate != nullptr)
        m_radioDelegate->onToggleRequest(this, &ZCheckButton::commitToggle);
}

void ZRadioButton::commitToggle(bool accept)
{
    ZCheckButton::commitToggle(accept);
    if (!accept)
        return;
    Json change;
    change.add("layout", JsonType::String).setString(m_layoutName);
    change.add("group", JsonType::String).setString(m_groupName);
    change.add("state", JsonType::Integer).setInt(getState());
    change.add("name", JsonType::String).setString(getName());
    dispatchNamedEvent(kRadioEvent, static_cast<Widget*>(this), &change);
}

bool ZRadioButton::processEvent(Event* event)
{
    if (event == nullptr || event->name != kRadioEvent)
        return false;
    const Json* change = event->paramAs<Json>();
    if (change == nullptr)
        return false;
    const std::string layout = change->get("layout").toString("");
    const std::string group = change->get("group").toString("");
    const int state = change->get("state").asIntOr(0);
    if (event->sender != static_cast<Widget*>(this) && layout == m_layoutName && group == m_groupName && state == kOn)
        setOff();
    return false;
}

// ---- ToolbarButton

void ToolbarButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    ZButton::loadFromXml(basePath, element);
    if (element != nullptr)
        if (const char* tap = element->Attribute("tap"))
            m_tapImagePath = tap;
}

void ToolbarButton::onLoadResources(bool async)
{
    m_highlightLeft = ZTime();
    ZButton::onLoadResources(async);
    if (m_tapImage != nullptr)
        return;
    if (ImageManager* images = pictureServices().getImageManager())
        m_tapImage = images->getImage(m_tapImagePath, false);
}

void ToolbarButton::onUnloadResources()
{
    if (m_tapImage != nullptr)
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_tapImagePath);
    m_tapImage = nullptr;
    ZButton::onUnloadResources();
}

void ToolbarButton::update(const ZTime& dt)
{
    if (m_highlightLeft.milliseconds() > 0)
        m_highlightLeft -= dt;
    ZButton::update(dt);
}

bool ToolbarButton::isHighlighted() const
{
    return m_tapImage != nullptr && (m_highlightLeft.milliseconds() > 0 || isPressed());
}

void ToolbarButton::drawContent()
{
    if (isHighlighted()) {
        ofSetColor(255, 255, 255, 255);
        const ofRectangle& bounds = getBounds();
        const float w = m_tapImage->getWidth();
        const float h = m_tapImage->getHeight();
        m_tapImage->draw((bounds.width - w) / 2, (bounds.height - h) / 2);
    }
    ZButton::drawContent();
}

void ToolbarButton::touchUp(const ofPoint& point)
{
    ZButton::touchUp(point);
    if (containsPoint(point))
        m_highlightLeft = ZTime::fromSeconds(0.3);
}
