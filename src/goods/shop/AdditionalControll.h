#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

// Shows one of the extra offer rows "add_pentagram_rm", "add_bonuspack_rm" and
// "add_bonuspack" ("AdditionalControll").
class AdditionalControll : public Widget, public EventListener {
public:
    ~AdditionalControll() override;

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void chooseOffer(bool bought);
};
