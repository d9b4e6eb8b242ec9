#pragma once

#include "render/widgets/Widget.h"

// Places its visible children on a grid of fixed cells when shown ("Grid"): down each
// column to the grid's height (the default) or, with "grid_type" beginning with "h",
// along each row to its width. The children's own sizes play no part.
class GridWidget : public Widget {
public:
    GridWidget() = default;
    explicit GridWidget(const std::string& name) : Widget(name) { }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;

    void layoutGrid();

    float getCellWidth() const { return m_cellWidth; }
    float getCellHeight() const { return m_cellHeight; }
    bool isColumnWise() const { return m_columnWise; }

private:
    float m_cellWidth = 100.0f;
    float m_cellHeight = 100.0f;
    bool m_columnWise = true;
};
