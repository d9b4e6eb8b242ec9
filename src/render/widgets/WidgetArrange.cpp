/*
 * Places the visible, anchored children inside this widget's bounds, in list order. A first pass
 * adds up the sizes of the children centred along the flow axis, because the second pass must know
 * where that run starts before it places its first member. The second pass keeps one running
 * offset per edge plus a cursor for the centred run. These advance only along the flow axis, so
 * across it children sharing an anchor may overlap.
 */
#include "render/widgets/Widget.h"

#include "render/widgets/Anchor.h"

#include <cmath>

void Widget::arrangeChildren()
{
    using namespace anchor;
    const float W = m_bounds.width;
    const float H = m_bounds.height;
    auto arranged = [](const Widget* child) { return child->isVisible() && isAnchored(child->m_anchor); };

    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
    for (const Widget* child : m_children) {
        if (!arranged(child))
            continue;
        if (m_horizontalFlow && horizontal(child->m_anchor) == kHCenter)
            totalWidth += child->m_rect.width;
        if (!m_horizontalFlow && vertical(child->m_anchor) == kVCenter)
            totalHeight += child->m_rect.height;
    }

    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    // With W = 100 and centred widths 20 and 40 the run starts at (100 - 60) / 2 = 20, so the two
    // land at x = 20 and x = 40.
    float cursorX = (W - totalWidth) / 2.0f;
    float cursorY = (H - totalHeight) / 2.0f;
    for (Widget* child : m_children) {
        if (!arranged(child))
            continue;
        const unsigned code = child->m_anchor;
        const float w = child->m_rect.width;
        const float h = child->m_rect.height;
        float x = child->m_rect.x;
        float y = child->m_rect.y;

        switch (horizontal(code)) {
        // No horizontal anchor: the child keeps the x already in its rect. The vertical switch
        // does the same for y.
        case 0:
            break;
        case kLeft:
            x = left;
            if (m_horizontalFlow)
                left += w;
            break;
        case kHCenter:
            if (m_horizontalFlow) {
                x = cursorX;
                cursorX += w;
            } else {
                x = (W - w) / 2.0f;
            }
            break;
        case kRight:
            // Right-anchored children stack inwards from the edge: with W = 100, widths 10 and 20
            // give x = 90 and then 70, so the earlier child is the outer one.
            x = W - right - w;
            if (m_horizontalFlow)
                right += w;
            break;
        default:
            x = 0.0f;
            break;
        }

        switch (vertical(code)) {
        case 0:
            break;
        case kTop:
            y = top;
            if (!m_horizontalFlow)
                top += h;
            break;
        case kVCenter:
            if (!m_horizontalFlow) {
                y = cursorY;
                cursorY += h;
            } else {
                y = (H - h) / 2.0f;
            }
            break;
        case kBottom:
            y = H - bottom - h;
            if (!m_horizontalFlow)
                bottom += h;
            break;
        default:
            y = 0.0f;
            break;
        }

        // Only the final position is rounded down. The running offsets keep their fractions, so
        // rounding does not build up along a row.
        if (mode(code) == kSnap) {
            x = std::floor(x);
            y = std::floor(y);
        }
        child->setPosition(x, y);
    }
}
