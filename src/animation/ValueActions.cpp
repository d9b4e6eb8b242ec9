/*
 * Turns a progress value p into changes on a widget: rotation, scale, colour or a position on a
 * curve, with a plain wait beside them. The load methods read XML attributes through an
 * ActionAttrReader and return false when the base load or an attribute fails. Rotation and scale
 * do not look at the target while loading; the first apply after a load or reset captures its
 * current values, with m_needsStart as the latch. The later apply calls then only interpolate
 * between the two stored ends.
 */
#include "animation/ValueActions.h"

#include "animation/ActionXml.h"
#include "core/text/NumberUtils.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "render/widgets/Angle.h"

#include <tinyxml.h>

#include <cmath>

namespace {

// Moves angle by a whole turn towards toward when they lie more than half a turn apart.
float nearestTurn(float angle, float toward)
{
    // With angle 350 and toward 10 the gap is 340, so the result is -10, only 20 away. A single
    // turn is added or taken, so inputs several turns apart stay apart.
    if (std::fabs(angle - toward) > 180.0f)
        angle += angle <= toward ? 360.0f : -360.0f;
    return angle;
}

// Compares as Angle values and writes only on a difference, so a finished or motionless turn does
// not set the rotation again. A null target is accepted.
void setRotationIfChanged(Widget* target, float degrees)
{
    const Angle value = Angle::fromDegrees(degrees);
    if (target && target->getRotation() != value)
        target->setRotation(value);
}

} // namespace

void ActionWait::apply(float)
{
    finishOnTime();
}

bool ActionWait::load(const TiXmlElement* element)
{
    bool ok = Action::load(element);
    ActionAttrReader reader(element);
    const std::string range = reader.getString("range", "-1 0");
    std::vector<std::string> pieces;
    splitString(pieces, range, " ,;", true);
    // A negative first number marks the range as not given: the default "-1 0" leaves the duration
    // as the base load set it.
    float numbers[2] = {-1.0f, 0.0f};
    if (pieces.empty() || pieces.size() > 2) {
        reader.fail("range", range);
    } else {
        numbers[1] = 0.0f;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (!parseWholeFloat(pieces[i], numbers[i]))
                reader.fail("range", range);
    }
    if (reader.ok() && numbers[0] >= 0.0f) {
        const float second = std::fabs(numbers[1]);
        const float seconds = std::fabs(numbers[0]) + numbers[1] > 0.0f ? ofRandom(0.0f, second) : 0.0f;
        setDuration(ZTime::fromSeconds(seconds));
    }
    return ok && reader.ok();
}

void ActionRotate::apply(float p)
{
    Widget* target = getTypedTarget();
    // Start values are taken here and not in reset, so they reflect where the widget stands when
    // the run really begins.
    if (m_needsStart) {
        m_needsStart = false;
        if (target) {
            const float r = target->getRotation().degrees();
            // The captured rotation is shifted, not the given angle. In mode "t" with the widget
            // at 350 and an end of 10, the start becomes -10 and the turn covers 20 degrees
            // instead of 340 back.
            if (!hasLetter(m_mode, 'f'))
                m_start = nearestTurn(r, Angle::normalize(m_end));
            if (!hasLetter(m_mode, 't'))
                m_end = nearestTurn(r, Angle::normalize(m_start));
            if (hasLetter(m_mode, 'o'))
                m_end = m_end + m_start;
        }
    }
    setRotationIfChanged(target, m_start + (m_end - m_start) * p);
    finishOnTime();
}

void ActionRotate::reset()
{
    ActionTarget<Widget>::reset();
    m_needsStart = true;
}

bool ActionRotate::load(const TiXmlElement* element)
{
    bool ok = ActionTarget<Widget>::load(element);
    ActionAttrReader reader(element);
    m_start = reader.getFloatOrRandom("from", 0.0f);
    m_end = reader.getFloat("to", 0.0f);
    const float by = reader.getFloat("by", 0.0f);
    // A nonzero "by" overrides "to": from 30 with by 90 ends at 120. A zero "by" counts as absent.
    if (by != 0.0f)
        m_end = m_start + by;
    // Lowered because apply tests for lowercase letters.
    m_mode = toLower(reader.getString("mode", "ft"));
    m_needsStart = true;
    return ok && reader.ok();
}

void ActionRotateBy::apply(float p)
{
    Widget* target = getTypedTarget();
    // The start is captured once per run, so a repeat after reset goes on from where the last one
    // ended: a turn of 90 from 0 reaches 90, then 180.
    if (m_needsStart) {
        m_needsStart = false;
        if (target)
            m_start = target->getRotation().degrees();
    }
    setRotationIfChanged(target, m_start + m_turn * p);
    finishOnTime();
}

void ActionRotateBy::reset()
{
    ActionTarget<Widget>::reset();
    m_needsStart = true;
}

bool ActionRotateBy::load(const TiXmlElement* element)
{
    bool ok = ActionTarget<Widget>::load(element);
    ActionAttrReader reader(element);
    m_turn = reader.getFloatOrRandom("angle", 0.0f);
    m_needsStart = true;
    return ok && reader.ok();
}

void ActionScale::apply(float p)
{
    Widget* target = getTypedTarget();
    if (m_needsStart) {
        m_needsStart = false;
        if (target) {
            const ofPoint s = target->getScale();
            if (!hasLetter(m_mode, 'f'))
                m_from = s;
            if (!hasLetter(m_mode, 't'))
                m_to = s;
            if (hasLetter(m_mode, 'o'))
                m_to = m_to + m_from;
            // The letter "x" animates x alone: both y ends are pinned to the current y scale. "y"
            // does the same for x, and both letters together hold the scale still. These come last
            // so that they override the ends chosen above.
            if (hasLetter(m_mode, 'x'))
                m_from.y = m_to.y = s.y;
            if (hasLetter(m_mode, 'y'))
                m_from.x = m_to.x = s.x;
        }
    }
    if (target)
        target->setScale(ofPoint(m_from.x + (m_to.x - m_from.x) * p, m_from.y + (m_to.y - m_from.y) * p, 0.0f));
    // On the last step the exact end is written, whatever p was, so the target does not stop short
    // of it.
    if (getActiveTime() >= getDuration()) {
        if (target)
            target->setScale(m_to);
        setFinished(true);
    }
}

void ActionScale::reset()
{
    ActionTarget<Widget>::reset();
    m_needsStart = true;
}

bool ActionScale::load(const TiXmlElement* element)
{
    bool ok = ActionTarget<Widget>::load(element);
    ActionAttrReader reader(element);
    m_from = ofPoint(reader.getFloat("from_x", 1.0f), reader.getFloat("from_y", 1.0f), 0.0f);
    m_to = ofPoint(reader.getFloat("to_x", 1.0f), reader.getFloat("to_y", 1.0f), 0.0f);
    m_mode = toLower(reader.getString("mode", "ft"));
    m_needsStart = true;
    return ok && reader.ok();
}

void ActionScale::reverse()
{
    std::swap(m_from, m_to);
}

namespace {
// Null until a setter is installed; until then button scaling only lets its time pass.
ButtonPressScaleSetter g_pressScaleSetter = nullptr;
}

void setButtonPressScaleSetter(ButtonPressScaleSetter setter)
{
    g_pressScaleSetter = setter;
}

// Uses m_from and m_to just as they were set, without the mode letters or the start capture of
// ActionScale::apply. The setter's answer is ignored, so on a widget that is no button the action
// still runs out its time.
void ActionButtonScale::apply(float p)
{
    Widget* target = getTypedTarget();
    if (target && g_pressScaleSetter)
        g_pressScaleSetter(target,
                           ofPoint(m_from.x + (m_to.x - m_from.x) * p, m_from.y + (m_to.y - m_from.y) * p, 0.0f));
    finishOnTime();
}

void ActionColor::apply(float p)
{
    IColor* target = getTypedTarget();
    if (target)
        target->setColor(lerpColor(m_from, m_to, p));
    // The end colour is written after the blend, so the result is exact even if p is not 1 at that
    // moment.
    if (getActiveTime() >= getDuration()) {
        setFinished(true);
        if (target)
            target->setColor(m_to);
    }
}

bool ActionColor::load(const TiXmlElement* element)
{
    bool ok = ActionTarget<IColor>::load(element);
    ActionAttrReader reader(element);
    m_from = reader.getHex("from", 0xffffffffu);
    m_to = reader.getHex("to", 0xffffffffu);
    return ok && reader.ok();
}

ActionMoveSpline::ActionMoveSpline() = default;
ActionMoveSpline::~ActionMoveSpline() = default;

void ActionMoveSpline::apply(float p)
{
    // Built on the first apply and then kept. Changing getPoints() afterwards does not rebuild the
    // curve; only load drops it.
    if (!m_spline)
        m_spline = std::make_unique<ofxMSASpline2D>(m_points);
    if (Widget* target = getTarget()) {
        const ofPoint q = m_spline->sampleAt(p);
        // Shifts by half the bounds: a 100 by 40 widget at curve point (200, 100) is placed at
        // (150, 80).
        if (m_center) {
            const ofRectangle& bounds = target->getBounds();
            target->setPosition(ofPoint(q.x - bounds.width / 2.0f, q.y - bounds.height / 2.0f));
        } else {
            target->setPosition(q);
        }
    }
    if (p >= 1.0f)
        setFinished(true);
}

bool ActionMoveSpline::load(const TiXmlElement* element)
{
    bool ok = Action::load(element);
    ActionAttrReader reader(element);
    // Both are cleared so that a second load replaces the old path instead of adding to it.
    m_points.clear();
    m_spline.reset();
    // Without the attribute a value given earlier through setCenter stays in force.
    if (reader.has("center"))
        m_center = reader.getInt("center", 0) != 0;
    if (element) {
        for (const TiXmlElement* point = element->FirstChildElement("Point"); point;
             point = point->NextSiblingElement("Point")) {
            ActionAttrReader pointReader(point);
            m_points.push_back(pointReader.getPointXY("coor", ofPoint()));
            // A bad point does not stop the loop; the remaining ones are still read, and the whole
            // load then reports failure.
            if (!pointReader.ok())
                reader.fail("Point", "coor");
        }
    }
    return ok && reader.ok();
}
