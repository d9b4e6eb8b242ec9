/*
 * Implements the keyframes of a widget animation: load takes the time and the frame's own values
 * from an XML element, and apply puts them on the target. Colour, position, scale and rotation
 * frames blend towards the next frame if it has the same type, and otherwise hold their own value.
 * Event, visibility and skeleton frames act once and set fired, which stays set until reset is
 * called. The caller chooses the frame, the progress and the following frame.
 */
#include "animation/ZAniFrame.h"

#include "animation/SkeletonWidget.h"
#include "core/text/StringUtils.h"

#include "core/events/EventBus.h"
#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <tinyxml.h>

namespace {

// Progress is not clamped, so a value outside 0 to 1 lands beyond a or b.
float lerp(float a, float b, float progress)
{
    return a + (b - a) * progress;
}

// "x y" or "x,y"; a missing or unreadable part keeps its default.
void readPoint(const TiXmlElement* element, const char* name, float& x, float& y)
{
    ofPoint point(x, y);
    getAttrPoint(element, name, point);
    x = point.x;
    y = point.y;
}

} // namespace

// The other load methods call this first, as it is what sets the frame's time.
void ZAniFrame::load(const TiXmlElement* element)
{
    time = ZTime::fromSeconds(getAttrFloat(element, "time", 0.0f));
}

void ZColorFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    color = getAttrHex(element, "color", 0xffffffffu);
}

void ZColorFrame::apply(Widget* target, float progress, const ZAniFrame* next)
{
    if (!target)
        return;
    // The cast gives null both for a missing next frame and for one of another type; the end then
    // equals the start and the colour holds.
    const auto* to = dynamic_cast<const ZColorFrame*>(next);
    const std::uint32_t end = to ? to->color : color;
    std::uint32_t packed = 0;
    // Each byte is blended on its own so that nothing carries into its neighbour. Fractions are
    // cut off: from 0 to 255 at progress 0.5 gives 127.
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((color >> shift) & 0xffu);
        const float b = static_cast<float>((end >> shift) & 0xffu);
        packed |= (static_cast<std::uint32_t>(lerp(a, b, progress)) & 0xffu) << shift;
    }
    target->setColor(packed);
}

void ZPositionFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    readPoint(element, "pos", x, y);
}

void ZPositionFrame::apply(Widget* target, float progress, const ZAniFrame* next)
{
    if (!target)
        return;
    const auto* to = dynamic_cast<const ZPositionFrame*>(next);
    target->setPosition(to ? lerp(x, to->x, progress) : x, to ? lerp(y, to->y, progress) : y);
}

void ZScaleFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    readPoint(element, "scale", x, y);
}

void ZScaleFrame::apply(Widget* target, float progress, const ZAniFrame* next)
{
    if (!target)
        return;
    const auto* to = dynamic_cast<const ZScaleFrame*>(next);
    target->setScale(ofPoint(to ? lerp(x, to->x, progress) : x, to ? lerp(y, to->y, progress) : y));
}

void ZRotateFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    angle = getAttrFloat(element, "angle", 0.0f);
}

void ZRotateFrame::apply(Widget* target, float progress, const ZAniFrame* next)
{
    if (!target)
        return;
    // Plain numbers, not the shorter arc: 350 to 10 turns back through 180.
    const auto* to = dynamic_cast<const ZRotateFrame*>(next);
    target->setRotation(Angle::fromDegrees(to ? lerp(angle, to->angle, progress) : angle));
}

void ZEventFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    eventName = getAttrString(element, "id", "");
    // An element without text gets an empty JSON object as its parameter.
    std::string text = getElementText(element, "");
    param = Json(text.empty() ? std::string_view("{}") : std::string_view(text));
}

// The target is not used, so the event goes out even when the widget path did not resolve.
void ZEventFrame::apply(Widget*, float, const ZAniFrame*)
{
    if (fired || eventName.empty())
        return;
    // Set before dispatching, so a listener that leads back to this frame finds it already spent.
    fired = true;
    dispatchNamedEvent(eventName, nullptr, &param);
}

void ZVisibleFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    visible = getAttrInt(element, "visible", 1) != 0;
}

void ZVisibleFrame::apply(Widget* target, float, const ZAniFrame*)
{
    if (fired)
        return;
    // Marked as spent even without a target; a widget that turns up later is not changed until
    // reset re-arms the frame.
    fired = true;
    if (target)
        target->setVisible(visible);
}

void ZSkeletonFrame::load(const TiXmlElement* element)
{
    ZAniFrame::load(element);
    command = getAttrString(element, "cmd", "");
    splitString(params, getAttrString(element, "param", ""), " /,", true);
    // The flags are read here, so a refused one is logged once, with the file.
    const NumberSource source{xmlFileName(element), "SkeletonFrame param"};
    // Does not check the index, so the size tests below must stay in front of the calls. An
    // unreadable piece counts as 0, that is false.
    auto flag = [&](std::size_t i) { return readNumberOr<int>(params[i], 0, source) != 0; };
    // Kept as designed: the loop flag counts only with three or more pieces.
    loop = command == "play" && params.size() >= 3 && flag(1);
    flipX = command == "flip" && params.size() >= 2 && flag(0);
    flipY = command == "flip" && params.size() >= 3 && flag(1);
}

void ZSkeletonFrame::apply(Widget* target, float, const ZAniFrame*)
{
    // Null for a missing target and for any other kind of widget. In both cases the frame returns
    // before fired is set and stays armed, unlike a visibility frame. An unknown command, by
    // contrast, is spent without effect.
    auto* skeleton = dynamic_cast<SkeletonWidget*>(target);
    if (!skeleton || fired || command.empty())
        return;
    fired = true;
    if (command == "play")
        skeleton->play(params.empty() ? std::string() : params[0], loop);
    else if (command == "flip")
        skeleton->setFlip(flipX, flipY);
}
