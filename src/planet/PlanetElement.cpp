/*
 * Stamps an element as shown, carries the stamp to and from the save, and sets the layer's
 * visibility from it when the layer is attached.
 */
#include "planet/PlanetElement.h"

#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Widget.h"

#include <tinyxml.h>

void PlanetElement::markShown()
{
    // isShown compares the stamp with 0, so the element counts as shown for a non-zero frame time.
    m_showed = PlanetServices::instance().getLastUpdateTime();
}

void PlanetElement::attachWidget(Widget* widget)
{
    m_widget.reset(widget);
    if (widget != nullptr)
        widget->setVisible(m_opened && isShown());
}

void PlanetElement::save(TiXmlElement* element) const
{
    if (element == nullptr)
        return;
    element->SetAttribute("id", m_id);
    // 64-bit stamps: a 32-bit print would wrap in 2038.
    addXmlText(addXmlElement(element, "showed"), std::to_string(m_showed));
}

void PlanetElement::load(const TiXmlElement* element)
{
    // Reset first, so a save without the child leaves the element not shown instead of keeping an
    // earlier stamp.
    m_showed = 0;
    const TiXmlElement* showed = element != nullptr ? element->FirstChildElement("showed") : nullptr;
    const std::string text = getElementText(showed, "");
    if (!text.empty()) {
        const std::string file = xmlFileName(element);
        const std::string item = "showed of " + m_id;
        m_showed = readNumberOr<std::int64_t>(text, 0, NumberSource{file, item}, 0);
    }
}
