/*
 * Draws a picture as a fan of one-degree triangles around the centre of the bounds, as many as the
 * progress fraction allows. The constructors obtain the vertex buffer, and drawContent fills and
 * flushes it from the current value, so a value change needs no hook here.
 */
#include "render/widgets/containers/RadialProgressBarWidget.h"

#include "core/device/Device.h"
#include "core/geom/Geometry.h"
#include "core/text/OfUtils.h"
#include "render/gl/OGLVertexBuffer.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/WidgetServices.h"

namespace {

std::unique_ptr<OGLVertexBuffer> makeBuffer()
{
    Device* device = Device::instance();
    // A null buffer is a valid state: drawContent tests for it and returns.
    if (device == nullptr) {
        ofLog(OF_ERROR, "RadialProgressBarWidget: no device to make its vertex buffer; the pie is not drawn");
        return nullptr;
    }
    return device->createVertexBuffer(RadialProgressBarWidget::kVertexCapacity);
}

VertexBuffer::Vertex vertex(float x, float y, float u, float v)
{
    VertexBuffer::Vertex out;
    out.x = x;
    out.y = y;
    out.r = out.g = out.b = out.a = 0xFF;
    out.u = u;
    out.v = v;
    return out;
}

} // namespace

RadialProgressBarWidget::RadialProgressBarWidget() : m_buffer(makeBuffer())
{
}

RadialProgressBarWidget::RadialProgressBarWidget(const std::string& name) : ZImage(name), m_buffer(makeBuffer())
{
}

RadialProgressBarWidget::~RadialProgressBarWidget() = default;

void RadialProgressBarWidget::onShow()
{
    Widget::onShow();
}

int RadialProgressBarWidget::wedgeCount() const
{
    // Has to use the same limit and loop as drawContent to report what is drawn. Partial degrees
    // are dropped: fraction 0.5 gives 180 wedges, and 0.004 gives 1.44 degrees and so one wedge.
    const float limit = m_sweep * getFraction();
    int count = 0;
    for (int u = 1; static_cast<float>(u) <= limit; ++u)
        ++count;
    return count;
}

void RadialProgressBarWidget::drawContent()
{
    if (m_buffer == nullptr)
        return;
    const float f = getFraction();
    const ofRectangle& bounds = getBounds();
    const float cx = bounds.x + bounds.width / 2.0f;
    const float cy = bounds.y + bounds.height / 2.0f;
    // The shorter side decides, so the disc stays round: bounds of 200 by 100 give a radius of 50.
    // The texture radius is chosen the same way from the source rect.
    const float radius = std::min(bounds.width / 2.0f, bounds.height / 2.0f);
    const TexturePart& part = getTexturePart();
    const ofRectangle& src = part.rect;
    const float tcx = src.x + src.width / 2.0f;
    const float tcy = src.y + src.height / 2.0f;
    const float tr = std::min(src.width / 2.0f, src.height / 2.0f);
    const float s = widgetServices().getContentScale();

    VertexBuffer::Triangle triangle;
    triangle.image = part.image;
    const float limit = m_sweep * f;
    for (int u = 1; static_cast<float>(u) <= limit; ++u) {
        // Wedge u spans the degree from u - 1 to u past the start angle, so the first runs from
        // -90 to -89 and neighbours share an edge without a gap.
        const ofPoint d0 = unitVectorFromAngle(m_startAngle + static_cast<float>(u) - 1.0f);
        const ofPoint d1 = unitVectorFromAngle(m_startAngle + static_cast<float>(u));
        // The content scale applies to positions and texture coordinates alike.
        triangle.vertices[0] = vertex(cx * s, cy * s, tcx * s, tcy * s);
        triangle.vertices[1] =
            vertex((cx + radius * d0.x) * s, (cy + radius * d0.y) * s, (tcx + tr * d0.x) * s, (tcy + tr * d0.y) * s);
        triangle.vertices[2] =
            vertex((cx + radius * d1.x) * s, (cy + radius * d1.y) * s, (tcx + tr * d1.x) * s, (tcy + tr * d1.y) * s);
        m_buffer->addTriangle(triangle);
    }
    m_buffer->flush();
}
