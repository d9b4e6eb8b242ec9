#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/containers/IGalleryWidget.h"
#include "render/widgets/containers/IParallaxSource.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

// Stands in for the carousel of the menus until it lands: elements `spacing` apart, a
// scroll position (0 at the first element, −spacing × i at element i) and the offset of
// a running drag. The page buttons jump straight to their target.
class FakeGalleryWidget : public Widget, public IGalleryWidget, public IParallaxSource {
public:
    using Widget::Widget;

    int elementCount = 0;
    float spacing = 100.0f;
    float scrollPosition = 0.0f;
    float dragOffset = 0.0f;
    int nextCalls = 0;
    int prevCalls = 0;

    int getElementCount() const override { return elementCount; }
    // The element nearest the scroll position, halves away from zero; 0 past the start.
    int currentIndex() const override
    {
        if (scrollPosition > 0.0f || spacing == 0.0f || elementCount == 0)
            return 0;
        const int index = -static_cast<int>(std::round(scrollPosition / spacing));
        return std::min(index, elementCount - 1);
    }
    int scrollNext() override
    {
        ++nextCalls;
        const int index = currentIndex();
        if (index < elementCount - 1)
            scrollPosition = -spacing * static_cast<float>(index + 1);
        return index;
    }
    int scrollPrev() override
    {
        ++prevCalls;
        const int index = currentIndex();
        if (index > 0)
            scrollPosition = -spacing * static_cast<float>(index - 1);
        return index;
    }
    ofPoint getParallaxProgress() override
    {
        const float span = spacing * static_cast<float>(elementCount - 1);
        return ofPoint(span != 0.0f ? -(scrollPosition + dragOffset) / span : 0.0f, 0.5f, 0.0f);
    }
};

} // namespace testsupport
