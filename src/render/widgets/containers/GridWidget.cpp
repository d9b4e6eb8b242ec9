/*
 * Reads a cell size and a direction from the XML and, at each show, walks the children once with a
 * running x and y. Later changes to visibility or size take effect only when layoutGrid runs
 * again.
 */
#include "render/widgets/containers/GridWidget.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <tinyxml.h>

#include <vector>

void GridWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    if (const char* width = element->Attribute("cell_width"))
        m_cellWidth = ofToFloat(width, m_cellWidth, {basePath, getName() + " cell_width"});
    if (const char* height = element->Attribute("cell_height"))
        m_cellHeight = ofToFloat(height, m_cellHeight, {basePath, getName() + " cell_height"});
    const char* type = element->Attribute("grid_type");
    m_columnWise = !(type != nullptr && type[0] == 'h');
}

void GridWidget::onShow()
{
    Widget::onShow();
    layoutGrid();
}

void GridWidget::layoutGrid()
{
    const float width = getRect().width;
    const float height = getRect().height;
    float x = 0.0f;
    float y = 0.0f;
    const std::vector<Widget*> children = getChildren();
    for (Widget* child : children) {
        // A hidden child takes no cell; the next visible one moves up into its place.
        if (child->isVisible()) {
            child->setPosition(x, y);
            if (m_columnWise)
                y += m_cellHeight;
            else
                x += m_cellWidth;
        }
        if (x >= width) {
            x = 0.0f;
            y += m_cellHeight;
        }
        // A cell is used while its top lies inside: height 250 with 100 high cells gives rows at
        // 0, 100 and 200, then a new column.
        if (y >= height) {
            x += m_cellWidth;
            y = 0.0f;
        }
    }
}
