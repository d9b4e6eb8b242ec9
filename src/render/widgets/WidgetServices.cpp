/*
 * Gives widgets their screen metrics, drawing offsets and clips through one replaceable object.
 * Callers work in virtual units; the default methods multiply by the content scale on the way to
 * GL pixels and divide by it on the way back.
 */
#include "render/widgets/WidgetServices.h"

#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"

#include <GLES/gl.h>

#include <algorithm>

namespace {

WidgetServices*& installed()
{
    static WidgetServices* s_services = nullptr;
    return s_services;
}

float viewportSize(int index)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return static_cast<float>(viewport[index]);
}

} // namespace

// Looked up on each call, so a change of services takes effect at once. An installed object must
// outlive its use, or be replaced by null first.
WidgetServices& widgetServices()
{
    static WidgetServices s_defaults;
    WidgetServices* services = installed();
    return services ? *services : s_defaults;
}

void setWidgetServices(WidgetServices* services)
{
    installed() = services;
}

float WidgetServices::getContentScale()
{
    return ScalingImage::contentScale();
}

float WidgetServices::getVirtualWidth()
{
    const float cs = getContentScale();
    // A viewport 960 pixels wide at content scale 2 is 480 units wide; a scale of zero or less
    // gives 0 instead of a division.
    return cs > 0.0f ? viewportSize(2) / cs : 0.0f;
}

float WidgetServices::getVirtualHeight()
{
    const float cs = getContentScale();
    return cs > 0.0f ? viewportSize(3) / cs : 0.0f;
}

void WidgetServices::translate(float x, float y)
{
    const float cs = getContentScale();
    ofTranslate(x * cs, y * cs);
}

void WidgetServices::scaleRect(const ofRectangle& rect)
{
    const float cs = getContentScale();
    ofRect(rect.x * cs, rect.y * cs, rect.width * cs, rect.height * cs);
}

// Narrows the current clip but does not save it: callers that need it back call ofPushClip first,
// as Widget::beginClip does. At scale 2, x from 10 to 60 becomes 20 to 120, and a current clip of
// 0 to 100 cuts that to 20 to 100. Rectangles that do not meet give size zero, never a negative
// one.
void WidgetServices::pushClip(const ofRectangle& rect)
{
    const float cs = getContentScale();
    float x0 = rect.x * cs, y0 = rect.y * cs;
    float x1 = x0 + rect.width * cs, y1 = y0 + rect.height * cs;
    ofRectangle current;
    if (ofGetClipRect(current)) {
        x0 = std::max(x0, current.x);
        y0 = std::max(y0, current.y);
        x1 = std::min(x1, current.x + current.width);
        y1 = std::min(y1, current.y + current.height);
    }
    ofSetClipRect(ofRectangle(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)), viewportSize(3));
}

void WidgetServices::popClip()
{
    ofDisableClip();
}
