/*
 * Keeps the pointer to the installed offers and falls back to a default object while it is null.
 */
#include "screens/menus/MenuOffers.h"

#include "core/text/OfUtils.h"

namespace {

MenuOffers*& installed()
{
    static MenuOffers* s_offers = nullptr;
    return s_offers;
}

} // namespace

bool MenuOffers::showPendingOffer()
{
    // Shared by all objects using this default, so the notice is logged once a process.
    static bool said = false;
    if (!said) {
        said = true;
        ofLog(OF_NOTICE, "Main menu: the shop's offers are not up yet; no offer is shown");
    }
    return false;
}

MenuOffers& menuOffers()
{
    static MenuOffers s_defaults;
    MenuOffers* offers = installed();
    return offers != nullptr ? *offers : s_defaults;
}

// The object must outlive its installation, since menuOffers dereferences the kept pointer.
void setMenuOffers(MenuOffers* offers)
{
    installed() = offers;
}
