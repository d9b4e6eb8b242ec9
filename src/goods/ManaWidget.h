#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

class Commodity;

// The player's mana: the number in "value", the icon "icon" just before it and the glow
// "glow" centred on it; follows every change of mana.
class ManaWidget : public Widget, public EventListener {
public:
    ManaWidget();
    ~ManaWidget() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;
    void refresh();

    unsigned long getShownAmount() const { return m_shown; }

private:
    Commodity* m_mana = nullptr; // in the registry; not owned
    unsigned long m_shown = 0;
    // The number was measured with a loaded font. A counter shown before the fonts are
    // loaded (the first menu at start-up) lays its icon out again once they are.
    bool m_measured = true;
};
