#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

// Shows the element the planet cinema is revealing ("PlanetCinemaElement"): while shown it
// hears "e_planet_cinema_show_element" and sets its child "element" (an ElementWidget) to
// that element. Showing and hiding it does not pass on to its children.
class PlanetCinemaElement : public Widget, public EventListener {
public:
    PlanetCinemaElement() = default;

    void onShow() override;
    void onHide() override;
    // Never consumes the event.
    bool processEvent(Event* event) override;
};

class FactoryRegistry;
// Registers "PlanetCinemaElement" (called by the planet's factory registration).
void registerPlanetCinemaElement(FactoryRegistry& registry);
