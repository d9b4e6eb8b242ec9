#pragma once

#include "render/widgets/ZImage.h"
#include "render/widgets/containers/ProgressBar.h"

#include <memory>

class OGLVertexBuffer;

// A picture drawn as a pie that fills clockwise from twelve o'clock in whole degrees
// ("RadialProgressBarWidget"): the inscribed disc of the source rectangle is mapped onto
// the inscribed disc of the bounds. Rebuilt from the value every frame.
class RadialProgressBarWidget : public ZImage, public ProgressBar {
public:
    static constexpr unsigned kVertexCapacity = 361;

    // The vertex buffer comes from the device; without a device nothing is drawn.
    RadialProgressBarWidget();
    explicit RadialProgressBarWidget(const std::string& name);
    ~RadialProgressBarWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override
    {
        ZImage::loadFromXml(basePath, element);
    }
    void onShow() override;
    void onDeactivate() override { Widget::onDeactivate(); }
    void drawContent() override;

    float getStartAngle() const { return m_startAngle; }
    float getSweep() const { return m_sweep; }
    // The one-degree wedges the current value draws.
    int wedgeCount() const;

private:
    float m_startAngle = -90.0f;
    float m_sweep = 360.0f;
    std::unique_ptr<OGLVertexBuffer> m_buffer;
};
