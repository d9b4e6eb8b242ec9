#pragma once

#include "render/widgets/Widget.h"

// A filled rectangle over the widget's bounds in white, so it shows in the widget's colour
// tinted by its ancestors ("RectWidget" with "color" 80000000 darkens by half).
class RectWidget : public Widget {
public:
    using Widget::Widget;
    void drawContent() override;
};
