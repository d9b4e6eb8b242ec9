#pragma once

#include "animation/ofxMSASpline2D.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"

#include <utility>
#include <vector>

class ElementImage;

// Element pictures that fly across the screen from the left along random curves
// ("FlyingElements"), one screen width apart, all within one flight time; each holds its
// end once the time is over.
class FlyingElements : public Widget {
public:
    FlyingElements() = default;
    ~FlyingElements() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Nothing while hidden; the pictures are moved here, not updated as children.
    void update(const ZTime& dt) override;

    const std::vector<std::pair<ofxMSASpline2D, ElementImage*>>& getFlights() const { return m_flights; }

private:
    std::vector<std::pair<ofxMSASpline2D, ElementImage*>> m_flights; // pictures owned as children
    ZTime m_clock;
    ZTime m_flightTime = ZTime::fromSeconds(5.0);
};
