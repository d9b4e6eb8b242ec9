/*
 * Lays a row's children end to end and sizes the row around them, reporting whether its width or
 * height changed.
 */
#include "play/alphabet/AlphabetLine.h"

#include <algorithm>

bool AlphabetLine::fitToChildren(bool)
{
    float x = 0.0f;
    float height = 0.0f;
    for (Widget* child : getChildren()) {
        child->setPosition(x, 0.0f);
        x += child->getRect().width;
        height = std::max(height, child->getRect().height);
    }
    const bool changed = x != getRect().width || height != getRect().height;
    setRect(ofRectangle(0.0f, 0.0f, x, height));
    return changed;
}
