#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

class Commodity;
class Label;

// Shows the amount of the good "commodity" in its child label "value", kept current on every
// change of any good.
class CommodityQuantity : public Widget, public EventListener {
public:
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;

    void refresh();

private:
    Commodity* m_commodity = nullptr; // in the registry; not owned
    Label* m_value = nullptr;         // a child; not owned
};
