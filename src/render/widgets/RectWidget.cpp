/*
 * Fills a rectangle of the bounds' size placed at the origin; the bounds' own position is not
 * used.
 */
#include "render/widgets/RectWidget.h"

#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetServices.h"

void RectWidget::drawContent()
{
    ofSetHexColor(0xFFFFFFFFu);
    const ofRectangle& bounds = getBounds();
    widgetServices().scaleRect(ofRectangle(0.0f, 0.0f, bounds.width, bounds.height));
}
