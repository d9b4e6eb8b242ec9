/*
 * Draws a progress value by cutting two images to complementary shares and putting a glow at the
 * fill's edge. The first show looks up the images and remembers their uncut geometry; later shows
 * only redraw and listen again. A value change, from code or from the JSON event, reaches
 * updateBar through onValueChanged, which recomputes the crops from the remembered geometry, so
 * rounding does not build up.
 */
#include "render/widgets/containers/ProgressBarWidget.h"

#include "core/events/Event.h"
#include "core/geom/Geometry.h"
#include "core/json/Json.h"
#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/ZImage.h"

void ProgressBarWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_eventName = getAttrString(element, "event", m_eventName);
}

int ProgressBarWidget::parseDirection(const std::string& text)
{
    if (text.empty())
        return kLeftToRight;
    switch (text[0]) {
    case 'N':
    case 'n':
        return kBottomToTop;
    case 'S':
    case 's':
        return kTopToBottom;
    case 'W':
    case 'w':
        return kRightToLeft;
    default:
        return kLeftToRight;
    }
}

ProgressBarPart ProgressBarWidget::takePart(const std::string& childName)
{
    ProgressBarPart part;
    part.image = dynamic_cast<ZImage*>(findChild(childName, true));
    if (part.image != nullptr) {
        part.initialPart = part.image->getTexturePart();
        part.initialRect = part.image->getRect();
    }
    return part;
}

void ProgressBarWidget::initFromProperties()
{
    m_background = takePart(getString("bkg", "bkg"));
    m_bar = takePart(getString("bar", "bar"));
    m_glow = dynamic_cast<ZImage*>(findChild(getString("glow_bar", "glow_bar"), true));
    m_glowOffset = parsePoint(getString("glow_offset", "0,0"), {getSourceFile(), getName() + " glow_offset"});
    const int direction = parseDirection(getString("dir", "E"));
    if (direction != m_direction) {
        m_direction = direction;
        setLayoutDirty();
    }
    setValue(static_cast<double>(getFloat("val", 1.0f)));
    // Later shows must skip this method: by then the images are cropped, and takePart would record
    // the cut rects as the whole ones.
    setProperty("needInit", "0");
}

void ProgressBarWidget::onShow()
{
    Widget::onShow();
    if (getBool("needInit", true))
        initFromProperties();
    // Needed even after initialisation, because setValue stays silent when the requested value
    // equals the one already held.
    updateBar();
    listen(m_eventName);
}

void ProgressBarWidget::onDeactivate()
{
    unlistenAll();
    Widget::onDeactivate();
}

bool ProgressBarWidget::processEvent(Event* event)
{
    if (event == nullptr || m_eventName.empty() || event->name != m_eventName)
        return false;
    const Json* json = event->paramAs<Json>();
    if (json == nullptr)
        return false;
    const double max = json->get("max").asFloatOr(static_cast<float>(getMax()));
    const double min = json->get("min").asFloatOr(static_cast<float>(getMin()));
    const double value = json->get("val").asFloatOr(static_cast<float>(getValue()));
    // The limits go first so that the value is clamped into the new range: from 0..1, an event
    // with max 50 and val 20 ends at 20, whereas setting the value first would cut it to 1.
    setMax(max);
    setMin(min);
    setValue(value);
    return false;
}

void ProgressBarWidget::cropPartByFraction(ProgressBarPart& part, int direction, float f)
{
    if (part.image == nullptr)
        return;
    ofRectangle source = part.initialPart.rect;
    ofRectangle rect = part.initialRect;
    switch (direction) {
    case kBottomToTop:
        // The far edge stays put and the near one moves: height 100 at fraction 0.25 shifts y by
        // 75 and leaves 25. Source and screen rect shrink alike, so the picture is cut and not
        // squashed.
        source.y += source.height - source.height * f;
        source.height *= f;
        rect.y += rect.height - rect.height * f;
        rect.height *= f;
        break;
    case kLeftToRight:
        source.width *= f;
        rect.width *= f;
        break;
    case kTopToBottom:
        source.height *= f;
        rect.height *= f;
        break;
    case kRightToLeft:
        source.x += source.width - source.width * f;
        source.width *= f;
        rect.x += rect.width - rect.width * f;
        rect.width *= f;
        break;
    default:
        break;
    }
    part.image->setTexturePart(TexturePart(part.image->getTexture(), source));
    part.image->setRect(rect);
}

void ProgressBarWidget::placeGlow()
{
    if (m_glow == nullptr)
        return;
    ofRectangle bar;
    if (m_bar.image != nullptr)
        bar = m_bar.image->getRect();
    const ofRectangle& glow = m_glow->getRect();
    // Reads the bar's rect after cropping, so it has to follow cropPartByFraction. The x offset
    // counts in glow widths: -0.5 with a glow 20 wide moves it 10 to the left.
    m_glow->setPosition(bar.x + bar.width + glow.width * m_glowOffset.x, glow.y);
}

void ProgressBarWidget::updateBar()
{
    const float f = getFraction();
    cropPartByFraction(m_bar, m_direction, f);
    // Adding 2 modulo 4 gives the opposite direction: left to right (1) becomes right to left (3),
    // so the background keeps the end that the fill has not reached.
    cropPartByFraction(m_background, (m_direction + 2) % 4, 1.0f - f);
    placeGlow();
}

void ProgressBarWidget::layoutParts()
{
    cropPartByFraction(m_bar, kLeftToRight, 1.0f);
    cropPartByFraction(m_background, kLeftToRight, 1.0f);
    placeGlow();
}
