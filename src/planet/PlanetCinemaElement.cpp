/*
 * Hands the name carried in the cinema's show-element events to a child picture, listening between
 * its own onShow and onHide.
 */
#include "planet/PlanetCinemaElement.h"

#include "core/app/FactoryRegistry.h"
#include "game/Game.h"
#include "planet/PlanetCinema.h"
#include "play/pictures/ElementWidget.h"

void PlanetCinemaElement::onShow()
{
    listen(PlanetCinema::kShowElementEvent);
}

void PlanetCinemaElement::onHide()
{
    unlisten(PlanetCinema::kShowElementEvent);
}

bool PlanetCinemaElement::processEvent(Event* event)
{
    if (event == nullptr || event->name != PlanetCinema::kShowElementEvent)
        return false;
    const Game::ElementInfo* info = event->paramAs<Game::ElementInfo>();
    ElementWidget* element = childAs<ElementWidget>(this, "element");
    if (info == nullptr || element == nullptr)
        return false;
    element->setElementName(info->getName());
    // Called by hand, since this widget's own onShow does not reach the child; the name is set
    // first so the child starts with it.
    element->onShow();
    return false;
}

void registerPlanetCinemaElement(FactoryRegistry& registry)
{
    registry.registerType<PlanetCinemaElement>("PlanetCinemaElement");
}
