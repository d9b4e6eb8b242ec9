/*
 * Settles which widget a timed effector acts on and ends the effector, before Effector::update can
 * run, once that widget is lost.
 */
#include "animation/EffectorWidget.h"

#include "animation/ActionXml.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetPath.h"

void EffectorWidget::update(const ZTime& dt)
{
    if (targetLost()) {
        setFinished(true);
        return;
    }
    Effector::update(dt);
}

bool EffectorWidget::load(const TiXmlElement* element)
{
    const bool ok = Effector::load(element);
    m_path = ActionAttrReader(element).getString("path", "");
    return ok;
}

Widget* EffectorWidget::bindTarget(Widget* root, Widget* defaultTarget)
{
    if (root && !m_path.empty())
        setTarget(findWidgetByPath(splitWidgetPath(m_path), root));
    // A target already present wins over the default. storeTarget bypasses overrides that compute
    // their values in setTarget.
    if (!getTarget())
        storeTarget(defaultTarget);
    return getTarget();
}
