/*
 * Swings the arrow around an anchor and fits its bubble to the text. Time gathered in update()
 * drives a sine for each axis, while the anchor changes only through the position setters and the
 * layout file. setText() first returns the bubble parts to their recorded rectangles and then
 * enlarges them by the height the wrapped text lacks. moveBubble() and mirrorBubble() change only
 * the current rectangles, so the next setText() undoes them and they belong after it.
 */
#include "progress/tutorial/TutorialArrow.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/font/ScalingFont.h"
#include "render/widgets/Label.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// What moves together when a bubble must stay on the screen.
constexpr const char* kBubbleParts[] = {"bubble", "text"};

} // namespace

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
        // The limit of three also keeps the index into values in range. "2 1" gives the speed 2,
        // 1, 0, while "2 x" or four numbers leave the old speed whole, never half replaced.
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
    m_bubbleHome.clear();
    for (const char* part : kBubbleParts)
        if (const Widget* widget = findChild(part, false))
            m_bubbleHome.emplace_back(part, widget->getRect());
}

void TutorialArrow::onShow()
{
    Widget::onShow();
    // The start lies between 0 and pi seconds, so arrows shown together do not swing in step.
    m_elapsed = ZTime::fromSeconds(ofRandom(0.0f, 100.0f) / 100.0 * std::numbers::pi);
}

void TutorialArrow::update(const ZTime& dt)
{
    Widget::update(dt);
    m_elapsed += dt;
    const double t = m_elapsed.toSeconds();
    // A speed of 1 makes a full swing in 2 seconds: at t = 0.5 the sine of pi/2 is 1 and the
    // default amplitude puts the arrow 3 to the right. With speed 0 the sine stays 0 and that axis
    // rests at anchor plus offset.
    const float x =
        m_anchor.x + m_offset.x + m_amplitude * std::sin(static_cast<float>(t * m_speed.x * std::numbers::pi));
    const float y =
        m_anchor.y + m_offset.y + m_amplitude * std::sin(static_cast<float>(t * m_speed.y * std::numbers::pi));
    // The class's own setter would take the swung point as the new anchor, and the arrow would
    // drift away a little with each update.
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
    // Growth is added to the current rectangles, so without this step the extra height of one long
    // text would stay and add up with the next.
    restoreBubble();
    if (auto* label = dynamic_cast<Label*>(findChild("text", true)))
        label->setText(isKey, text);
    growBubbleToText();
}

float TutorialArrow::textHeight()
{
    auto* label = dynamic_cast<Label*>(findChild("text", false));
    const ScalingFont* font = label != nullptr ? label->getFont() : nullptr;
    if (font == nullptr || label->getText().empty())
        return 0.0f;
    // The wrapped text read below comes from this layout, so it has to run first.
    label->layoutText(true, 0.0f);
    const std::string& wrapped = label->getWrappedText();
    if (wrapped.empty())
        return 0.0f;
    const auto lines = static_cast<float>(std::count(wrapped.begin(), wrapped.end(), '\n') + 1);
    // A label without its own line height takes the font's, cut to a whole number. Three lines of
    // 20 with a pixel size of 32 at content scale 2 need 2 * 20 + 16 = 56.
    const float lineHeight =
        label->getLineHeight() != 0 ? static_cast<float>(label->getLineHeight()) : std::trunc(font->getLineHeight());
    // Every line's height but the last one's, which needs only its letters.
    return (lines - 1.0f) * lineHeight + font->getPixelSize() / ScalingFont::contentScale();
}

void TutorialArrow::restoreBubble()
{
    for (const auto& [name, rect] : m_bubbleHome)
        if (Widget* part = findChild(name, false))
            part->setRect(rect);
}

void TutorialArrow::growBubbleToText()
{
    Widget* text = findChild("text", false);
    if (text == nullptr)
        return;
    // A text needing 56 in a label 40 high gives 16, which both parts grow by. The parts never
    // shrink here: a text that fits, or a height of 0, changes nothing.
    const float extra = std::ceil(textHeight() - text->getRect().height);
    if (extra <= 0.0f)
        return;
    // A bubble above the tip grows upwards, one below it downwards: the arrow stays free.
    const bool above = bubbleRect().y + bubbleRect().height * 0.5f < 0.0f;
    for (const char* name : kBubbleParts)
        if (Widget* part = findChild(name, false)) {
            ofRectangle rect = part->getRect();
            rect.height += extra;
            if (above)
                rect.y -= extra;
            part->setRect(rect);
        }
}

ofRectangle TutorialArrow::bubbleRect()
{
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const char* name : kBubbleParts) {
        Widget* part = findChild(name, false);
        if (part == nullptr)
            continue;
        const ofRectangle& r = part->getRect();
        // The first part found sets the edges. Starting from the zeros instead would stretch the
        // result to the arrow's origin: a bubble from x 10 to 110 would come out as 0 to 110.
        left = any ? std::min(left, r.x) : r.x;
        top = any ? std::min(top, r.y) : r.y;
        right = any ? std::max(right, r.x + r.width) : r.x + r.width;
        bottom = any ? std::max(bottom, r.y + r.height) : r.y + r.height;
        any = true;
    }
    return {left, top, right - left, bottom - top};
}

void TutorialArrow::moveBubble(const ofPoint& by)
{
    for (const char* name : kBubbleParts)
        if (Widget* part = findChild(name, false)) {
            ofRectangle rect = part->getRect();
            rect.x += by.x;
            rect.y += by.y;
            part->setRect(rect);
        }
}

void TutorialArrow::mirrorBubble()
{
    for (const char* name : kBubbleParts)
        if (Widget* part = findChild(name, false)) {
            ofRectangle rect = part->getRect();
            // The lower edge becomes the upper one with its sign turned: y -80 with height 50
            // spans -80 to -30 and becomes 30 to 80. A second call restores the first position.
            rect.y = -(rect.y + rect.height);
            part->setRect(rect);
        }
}
