/*
 * Draws a widget tree and converts points between widgets. Drawing brackets a widget's content and
 * its children between beginDraw and endDraw, so the matrix, colour multiplier, clip and blending
 * set by a parent hold for its whole subtree and are undone afterwards. The world matrix, built by
 * climbing the parents, places the clip rectangles in root coordinates. Point conversion is a
 * separate and simpler path that adds and subtracts rect offsets only, so scale and rotation play
 * no part in it.
 */
#include "render/widgets/Widget.h"

#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

#include <GLES/gl.h>

#include <vector>

void Widget::draw()
{
    if (!isVisible())
        return;
    beginDraw();
    drawContent();
    for (Widget* child : m_children)
        child->draw();
    endDraw();
}

// Issues the same steps in the same order as WidgetTransform::getMatrix: out to position plus
// pivot, rotate, scale, back by the pivot. A change to one must be made in the other, or the
// picture and the matrix drift apart. Translations go through the services because they are in
// virtual units; rotation and scale have no unit to convert.
void Widget::applyTransformGL() const
{
    WidgetServices& services = widgetServices();
    const ofPoint& position = m_transform.getPosition();
    const ofPoint& pivot = m_transform.getPivot();
    const ofPoint& scale = m_transform.getScale();
    const float tx = position.x + pivot.x;
    const float ty = position.y + pivot.y;
    if (tx != 0.0f || ty != 0.0f)
        services.translate(tx, ty);
    const float degrees = m_transform.getRotation().degrees();
    if (degrees != 0.0f)
        ofRotate(degrees);
    if (scale.x != 1.0f || scale.y != 1.0f)
        ofScale(scale.x, scale.y, 1.0f);
    if (pivot.x != 0.0f || pivot.y != 0.0f)
        services.translate(-pivot.x, -pivot.y);
}

// Every push here has its pop in endDraw, in reverse order. Both read m_clipMode and
// m_additiveBlending, so neither may change while the widget is being drawn, or the stacks lose
// their balance.
void Widget::beginDraw()
{
    if (m_additiveBlending) {
        // Restored at the end, so a nested additive widget hands back what its parent set.
        m_savedBlendEnabled = glIsEnabled(GL_BLEND) == GL_TRUE;
        GLint src = GL_SRC_ALPHA;
        GLint dst = GL_ONE_MINUS_SRC_ALPHA;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        m_savedBlendSrc = src;
        m_savedBlendDst = dst;
        ofEnableAdditiveBlending();
    }
    ofPushMatrix();
    applyTransformGL();
    ofPushColorMultiplier(static_cast<unsigned>(m_color));
    if (m_clipMode != kClipNone)
        beginClip();
}

void Widget::beginClip()
{
    WidgetServices& services = widgetServices();
    ofPushClip();
    switch (m_clipMode) {
    case kClipOff:
        // Turns clipping off for this subtree, so it can draw outside an ancestor's clip; the
        // ofPopClip in endDraw closes the level opened above.
        services.popClip();
        break;
    case kClipBounds:
        // The clip is an upright box around the transformed bounds, so a rotated widget is clipped
        // more loosely than its own outline.
        services.pushClip(AffineTransform2D::boundingBox(m_bounds, getWorldMatrix()));
        break;
    case kClipRect:
        services.pushClip(AffineTransform2D::boundingBox(m_clipRect, getWorldMatrix()));
        break;
    case kClipScreen:
        services.pushClip(ofRectangle(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight()));
        break;
    default:
        break;
    }
}

void Widget::endDraw()
{
    if (m_clipMode != kClipNone)
        ofPopClip();
    ofPopColorMultiplier();
    ofPopMatrix();
    if (m_additiveBlending) {
        const auto src = static_cast<GLenum>(m_savedBlendSrc);
        const auto dst = static_cast<GLenum>(m_savedBlendDst);
        // The two usual factor pairs go back through the of helpers and any other pair is set
        // directly in GL. Blending that was off before is switched off again.
        if (m_savedBlendEnabled && src == GL_SRC_ALPHA && dst == GL_ONE_MINUS_SRC_ALPHA) {
            ofEnableAlphaBlending();
        } else if (m_savedBlendEnabled && src == GL_SRC_ALPHA && dst == GL_ONE) {
            ofEnableAdditiveBlending();
        } else if (m_savedBlendEnabled) {
            glEnable(GL_BLEND);
            glBlendFunc(src, dst);
        } else {
            glDisable(GL_BLEND);
        }
    }
}

// Starts with the widget's own matrix and appends each ancestor's, nearest first; the order
// matters because matrix products do not commute. Nothing is cached, so each call costs one
// product per ancestor.
AffineTransform2D Widget::getWorldMatrix() const
{
    AffineTransform2D matrix = getLocalMatrix();
    for (const Widget* widget = m_parent; widget; widget = widget->m_parent)
        matrix = AffineTransform2D::concatenate(matrix, widget->getLocalMatrix());
    return matrix;
}

AffineTransform2D Widget::getInverseWorldMatrix() const
{
    return getWorldMatrix().inverted();
}

namespace {

// Null counts as 0 and a root as 1, so a null widget stands for the space outside the root.
int depthOf(const Widget* widget)
{
    int depth = 0;
    for (; widget; widget = widget->getParent())
        ++depth;
    return depth;
}

// Adds the rect offsets of `from` up to (not including) the common ancestor, then
// subtracts those of the target's chain below it; without a common ancestor, all of both.
ofPoint convertBetween(const ofPoint& point, const Widget* from, const Widget* to)
{
    ofPoint result = point;
    int up = depthOf(from);
    int down = depthOf(to);
    // At most one of these two loops runs: the deeper side climbs until both are level.
    for (; up > down; --up, from = from->getParent()) {
        result.x += from->getRect().x;
        result.y += from->getRect().y;
    }
    for (; down > up; --down, to = to->getParent()) {
        result.x -= to->getRect().x;
        result.y -= to->getRect().y;
    }
    // Level with each other now: climb both until they meet (or both pass the roots).
    for (; from != to; from = from->getParent(), to = to->getParent()) {
        result.x += from->getRect().x - to->getRect().x;
        result.y += from->getRect().y - to->getRect().y;
    }
    return result;
}

} // namespace

// For example, (5, 5) in a widget whose rect starts at (10, 0), inside a parent whose rect starts
// at (100, 0), becomes (115, 5) for the grandparent. A null target also adds the root's own
// offset.
ofPoint Widget::convertPointTo(const ofPoint& point, const Widget* target) const
{
    return convertBetween(point, this, target);
}

ofPoint Widget::convertPointFrom(const ofPoint& point, const Widget* source) const
{
    return convertBetween(point, source, this);
}
