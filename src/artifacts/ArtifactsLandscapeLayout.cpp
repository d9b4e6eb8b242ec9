#include "artifacts/ArtifactsLandscapeLayout.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/text/StringUtils.h"
#include "goods/hints/HintItem.h"
#include "play/pictures/BaseElementImage.h"
#include "play/pictures/ElementImage.h"
#include "play/slots/ElementSlot.h"

#include <algorithm>

void ArtifactsLandscapeLayout::onShow()
{
    ArtifactsLayout::onShow();
    listen("event_hint_use");
}

bool ArtifactsLandscapeLayout::processEvent(Event* event)
{
    if (event->name == ElementSlot::kSlotEvent) {
        auto* slot = static_cast<ElementSlot*>(event->sender);
        const std::string* change = event->paramAs<std::string>();
        BaseElementImage* selected = getSelectedPicture();
        if (slot != nullptr && selected != nullptr && change != nullptr && *change != "add") {
            auto picture = selected->getElement() != nullptr
                               ? std::make_unique<ElementImage>(selected->getElement(), selected->getElementName())
                               : std::make_unique<ElementImage>(selected->getElementName(), selected->getElementName());
            picture->onShow();
            slot->setElement(picture.release());
            clearSelection();
        }
        updateSubmitButton();
        updateResetButton();
        return false;
    }
    if (event->name == "event_hint_use") {
        changePane({"back"});
        return false;
    }
    processCommonEvent(event);
    return false;
}

void ArtifactsLandscapeLayout::onNeedBuyHint(HintItem* row)
{
    Device* device = Device::instance();
    if (row != nullptr && device != nullptr && toLower(device->getStore()).find("steam") != std::string::npos) {
        CommandHandlerRegistry::instance().dispatch(CommandBinding("buy_energy", {row->getCommodityName()}, ""));
        return;
    }
    buyHint(row);
}

void ArtifactsLandscapeLayout::elementTouchDown(BaseElementImage* picture, const ofPoint&)
{
    if (picture != nullptr && picture == getSelectedPicture())
        clearSelection();
}

void ArtifactsLandscapeLayout::elementTouchMoved(BaseElementImage* picture, const ofPoint&)
{
    if (picture == nullptr || getSelectedPicture() != nullptr)
        return;
    deleteDragged();
    setSelected(picture);
    startDragCopy(picture);
    picture->setVisible(false);
}

void ArtifactsLandscapeLayout::elementTouchUp(BaseElementImage* picture, const ofPoint& point)
{
    if (picture == nullptr || getDraggedPicture() != nullptr || (point.x < 0.0f && point.y < 0.0f))
        return;
    const std::vector<ElementSlot*>& slots = getSlots();
    const auto empty = std::find_if(slots.begin(), slots.end(), [](ElementSlot* slot) { return slot->isEmpty(); });
    if (empty == slots.end())
        return;
    if (getSelectedPicture() != nullptr)
        clearSelection();
    startDragCopy(picture);
    dropIntoSlot(*empty);
}
