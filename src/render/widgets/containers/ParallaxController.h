#pragma once

#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

class IParallaxSource;

// Moves widgets of its screen in step with a scrolling source ("ParallaxController"):
// each item follows the line from its "from" to its "to" position on the axes its mode
// names, by the source's progress. Draws nothing.
class ParallaxController : public Widget {
public:
    struct Item {
        Widget* widget = nullptr; // resolved on show, not owned
        std::string path;
        ofPoint from;
        ofPoint to;
        std::string mode = "xy";
    };

    ParallaxController() = default;
    explicit ParallaxController(const std::string& name) : Widget(name) { }
    ~ParallaxController() override = default;

    // "Item" children (path, from_x, from_y, to_x, to_y, mode) and the last "Source" (path).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override { Widget::onDeactivate(); }
    void update(const ZTime& dt) override;

    const std::vector<std::unique_ptr<Item>>& getItems() const { return m_items; }
    IParallaxSource* getSource() const { return m_source; }
    const std::string& getSourcePath() const { return m_sourcePath; }

private:
    IParallaxSource* m_source = nullptr; // resolved on show, not owned
    std::string m_sourcePath;
    std::vector<std::unique_ptr<Item>> m_items;
};
