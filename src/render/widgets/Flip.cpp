/*
 * Turns a widget's mirror flags into a source rectangle that runs backwards: x 10, width 30
 * becomes x 40, width -30.
 */
#include "render/widgets/Flip.h"

ofRectangle mirrorRectByFlip(const Flip* flip, const ofRectangle& rect)
{
    if (flip == nullptr)
        return rect;
    ofRectangle out = rect;
    if (flip->isFlipX()) {
        out.x = rect.x + rect.width;
        out.width = -rect.width;
    }
    if (flip->isFlipY()) {
        out.y = rect.y + rect.height;
        out.height = -rect.height;
    }
    return out;
}
