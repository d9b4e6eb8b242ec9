/*
 * Moves a list of widgets along straight lines according to the progress of one scrolling source.
 * Loading stores only paths and end points, showing resolves the paths to widgets, and each update
 * reads the progress once and applies it to all resolved items.
 */
#include "render/widgets/containers/ParallaxController.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "render/widgets/WidgetPath.h"
#include "render/widgets/containers/IParallaxSource.h"

#include <tinyxml.h>

void ParallaxController::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_items.clear();
    for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        const std::string tag = child->ValueStr();
        const std::string path = getAttrString(child, "path", "");
        if (path.empty())
            continue;
        if (tag == "Item") {
            auto item = std::make_unique<Item>();
            item->path = path;
            item->from = ofPoint(getAttrFloat(child, "from_x", 0.0f), getAttrFloat(child, "from_y", 0.0f), 0.0f);
            item->to = ofPoint(getAttrFloat(child, "to_x", 0.0f), getAttrFloat(child, "to_y", 0.0f), 0.0f);
            item->mode = getAttrString(child, "mode", "xy");
            m_items.push_back(std::move(item));
        } else if (tag == "Source") {
            m_sourcePath = path;
            // Dropping the old pointer makes the next show look up the new path.
            m_source = nullptr;
        }
    }
}

void ParallaxController::onShow()
{
    Widget::onShow();
    // Only items still without a widget are looked up, so a path that failed at one show is tried
    // again at the next.
    for (const auto& item : m_items)
        if (item->widget == nullptr)
            item->widget = findWidgetByPath(splitWidgetPath(item->path), this);
    if (m_source == nullptr && !m_sourcePath.empty())
        m_source = dynamic_cast<IParallaxSource*>(findWidgetByPath(splitWidgetPath(m_sourcePath), this));
}

void ParallaxController::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_source == nullptr)
        return;
    const ofPoint f = m_source->getParallaxProgress();
    for (const auto& item : m_items) {
        if (item->widget == nullptr)
            continue;
        // Starting from the present position leaves an axis the mode does not name untouched.
        ofPoint p = item->widget->getPosition();
        // With from_x 0, to_x -200 and progress 0.25, x becomes -50. Missing end points count as
        // 0, so an "xy" item without from_y and to_y is held at y = 0.
        if (item->mode.find('x') != std::string::npos)
            p.x = ofLerp(item->from.x, item->to.x, f.x);
        if (item->mode.find('y') != std::string::npos)
            p.y = ofLerp(item->from.y, item->to.y, f.y);
        item->widget->setPosition(p);
    }
}
