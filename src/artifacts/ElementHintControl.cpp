/*
 * Works out which elements the artifact still lacks by striking the placed ones off its list, then
 * puts a random one of the rest into a random empty slot. It acts once per activation, and a unit
 * is spent only after the slot is filled.
 */
#include "artifacts/ElementHintControl.h"

#include "artifacts/Artifact.h"
#include "artifacts/IArtifactsLayout.h"
#include "core/time/Random.h"
#include "play/pictures/ElementImage.h"
#include "play/slots/ElementSlot.h"

#include <algorithm>
#include <memory>

void ElementHintControl::activate()
{
    // Cleared before the early returns, so the hint does not stay active when nothing can be
    // placed.
    setHintActive(false);
    const Artifact* artifact = screen()->getArtifact();
    if (artifact == nullptr)
        return;
    const std::vector<ElementSlot*>& slots = screen()->getSlots();
    std::vector<std::string> missing = artifact->getElements();
    std::vector<ElementSlot*> empty;
    for (ElementSlot* slot : slots) {
        if (slot->isEmpty()) {
            empty.push_back(slot);
            continue;
        }
        const auto* picture = dynamic_cast<const BaseElementImage*>(slot->getElementWidget());
        if (picture == nullptr)
            continue;
        const auto found = std::find(missing.begin(), missing.end(), picture->getElementName());
        // Removes one occurrence per placed picture: for A, A, B with one A placed, A and B are
        // still missing.
        if (found != missing.end())
            missing.erase(found);
    }
    if (empty.empty() || missing.empty())
        return;
    const std::string name = missing[Random::next() % missing.size()];
    ElementSlot* target = empty[Random::next() % empty.size()];
    const Game::ElementMap& opened = openedMainGameElements();
    const auto record = opened.find(name);
    // An element without an opened record still gets a picture, with its name as both arguments.
    auto picture = record != opened.end() ? std::make_unique<ElementImage>(record->second, name)
                                          : std::make_unique<ElementImage>(name, name);
    picture->onShow();
    target->setElement(picture.release());
    spendOne();
}
