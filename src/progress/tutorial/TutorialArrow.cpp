#include "progress/tutorial/TutorialArrow.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/widgets/Label.h"

#include <tinyxml.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

TutorialArrow::TutorialArrow() = default;

TutorialArrow::TutorialArrow(const std::string& name) : Widget(name)
{
}

TutorialArrow::~TutorialArrow() = default;

void TutorialArrow::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    // An arrow is known by the id it was made with; a name in its file does not replace it.
    const std::string id = getName();
    // Reused with another direction: without this the pictures of both files would show.
    removeAllChildren();
    Widget::loadFromXml(basePath, element);
    if (!id.empty())
        setName(id);

    if (const char* speed = element->Attribute("speed")) {
        // One to three whole numbers at blanks; the missing ones are 0.
        std::vector<std::string> pieces;
        splitString(pieces, speed, " \t", true);
        float values[3] = {0.0f, 0.0f, 0.0f};
        bool ok = !pieces.empty() && pieces.size() <= 3;
        for (std::size_t i = 0; ok && i < pieces.size(); ++i) {
            const std::optional<float> value = readNumber<float>(pieces[i]);
            ok = value.has_value();
            values[i] = value.value_or(0.0f);
        }
        if (ok)
            m_speed = ofPoint(values[0], values[1], values[2]);
        else
            ofLog(OF_ERROR, "Layout %s: TutorialArrow %s: speed \"%s\" is not one to three numbers; %g %g %g is kept.",
                  basePath.c_str(), getName().c_str(), speed, m_speed.x, m_speed.y, m_speed.z);
    }
    if (const char* amp = element->Attribute("amp"))
        m_amplitude = readNumberOr<float>(amp, m_amplitude, {basePath, "TutorialArrow " + getName() + " amp"});
    if (const char* text = element->Attribute("text"))
        setText(true, text);
    m_anchor = ofPoint(getRect().x, getRect().y, 0.0f);
}

void TutorialArrow::onShow()
{
    Widget::onShow();
    m_elapsed = ZTime::fromSeconds(ofRandom(0.0f, 100.0f) / 100.0 * std::numbers::pi);
}

void TutorialArrow::update(const ZTime& dt)
{
    Widget::update(dt);
    m_elapsed += dt;
    const double t = m_elapsed.toSeconds();
    const float x =
        m_anchor.x + m_offset.x + m_amplitude * std::sin(static_cast<float>(t * m_speed.x * std::numbers::pi));
    const float y =
        m_anchor.y + m_offset.y + m_amplitude * std::sin(static_cast<float>(t * m_speed.y * std::numbers::pi));
    Widget::setPosition(x, y);
}

void TutorialArrow::setPosition(float x, float y)
{
    setPosition(ofPoint(x, y, 0.0f));
}

void TutorialArrow::setPosition(const ofPoint& point)
{
    m_anchor = point;
    Widget::setPosition(point.x, point.y);
}

void TutorialArrow::setText(bool isKey, const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(findChild("text", true)))
        label->setText(isKey, text);
}
