#pragma once

#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"
#include "render/widgets/TexturePart.h"
#include "render/widgets/Widget.h"
#include "render/widgets/containers/ProgressBar.h"

#include <string>

class ZImage;

// One image of a bar with the drawn part and rect it had when the bar initialised, so
// every crop starts from the whole image.
struct ProgressBarPart {
    ZImage* image = nullptr; // a child, not owned
    TexturePart initialPart;
    ofRectangle initialRect;
};

// A bar of image children ("ProgressBarWidget"): the fill image is cut to the filled
// fraction, the background to the rest, and an optional glow sits at the end of the
// fill. The images and settings come from the widget's properties at its first show; the
// value can also come from an event with a JSON parameter {"min", "max", "val"}.
class ProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    enum Direction : int { kBottomToTop = 0, kLeftToRight = 1, kTopToBottom = 2, kRightToLeft = 3 };

    ProgressBarWidget() = default;
    explicit ProgressBarWidget(const std::string& name) : Widget(name) { }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void arrangeChildren() override { Widget::arrangeChildren(); }
    // Never consumes the event.
    bool processEvent(Event* event) override;

    // Crops the bar to the fraction and the background to the rest; places the glow.
    void updateBar();
    // Shows the bar whole without touching the value.
    void layoutParts();

    int getDirection() const { return m_direction; }
    const std::string& getEventName() const { return m_eventName; }
    const ProgressBarPart& getBar() const { return m_bar; }
    const ProgressBarPart& getBackground() const { return m_background; }

    // The first letter: N/n bottom to top, S/s top to bottom, W/w right to left, anything
    // else left to right.
    static int parseDirection(const std::string& text);
    // Cuts the part's image to the fraction along the direction, from its initial part.
    static void cropPartByFraction(ProgressBarPart& part, int direction, float fraction);

protected:
    void onValueChanged() override { updateBar(); }

private:
    void initFromProperties();
    void placeGlow();
    ProgressBarPart takePart(const std::string& childName);

    ProgressBarPart m_background;
    ProgressBarPart m_bar;
    ZImage* m_glow = nullptr;
    ofPoint m_glowOffset;
    int m_direction = kLeftToRight;
    std::string m_eventName;
};
