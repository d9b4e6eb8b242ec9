/*
 * Builds a spline and a picture for each listed element on load, then moves the pictures along
 * their splines in update. They share one clock, and each path starts a screen width further left
 * than the one before, so the pictures cross in a row. The clock advances only in updates made
 * while the widget is visible.
 */
#include "progress/teaser/FlyingElements.h"

#include "core/text/XmlReaders.h"
#include "core/time/Random.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/teaser/FloatingElements.h"
#include "progress/teaser/TeaserXml.h"
#include "render/widgets/WidgetServices.h"

#include <memory>

void FlyingElements::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_flightTime = ZTime::fromSeconds(readScriptNumber(element, "time", 5.0f, basePath));
    const ElementImagesManager2* atlas = BaseElementImage::applicationElementImages();
    // The pictures are square, a cell's width on each side.
    const int a = atlas != nullptr ? static_cast<int>(atlas->getElementWidth()) : 0;
    const int width = static_cast<int>(widgetServices().getVirtualWidth());
    const int height = static_cast<int>(widgetServices().getVirtualHeight());
    // Each of the five points lies one step further right. With a width of 1000 and a of 100 the
    // step is 1050: the first path has x from -200 to 4000, the second from -1200 to 3000.
    const int step = width + a / 2;
    int i = 0;
    for (const std::string& name : readElementList(getAttrString(element, "elements", ""))) {
        ofxMSASpline2D path;
        for (int k = 0; k < 5; ++k) {
            const int r = static_cast<int>(Random::below(100));
            path.push_back(
                ofPoint(static_cast<float>(-(2 * a + i * width) + k * step), static_cast<float>(height / 4 + r), 0.0f));
        }
        auto picture = std::make_unique<ElementImage>(name, "");
        const ofPoint start = path.sampleAt(0.0f);
        picture->setRect(ofRectangle(start.x, start.y, static_cast<float>(a), static_cast<float>(a)));
        // The plain pointer is taken before the move empties the unique_ptr; m_flights relies on
        // the child staying alive.
        ElementImage* raw = picture.get();
        addOwnedChild(std::move(picture), 0, true);
        m_flights.emplace_back(std::move(path), raw);
        ++i;
    }
}

void FlyingElements::update(const ZTime& dt)
{
    if (!isVisible())
        return;
    m_clock += dt;
    // A flight time of 0 or less is over at once: every picture at its end.
    const float t = m_flightTime > ZTime() ? static_cast<float>(m_clock / m_flightTime) : 1.0f;
    for (auto& [path, picture] : m_flights) {
        const ofPoint at = path.sampleAt(t);
        picture->setPosition(at.x, at.y);
    }
}
