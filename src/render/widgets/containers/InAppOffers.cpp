/*
 * Keeps the installed offers in a function-local static pointer and falls back to a static default
 * object while it is null.
 */
#include "render/widgets/containers/InAppOffers.h"

namespace {

InAppOffers*& installed()
{
    static InAppOffers* s_offers = nullptr;
    return s_offers;
}

} // namespace

InAppOffers& inAppOffers()
{
    static InAppOffers s_defaults;
    InAppOffers* offers = installed();
    return offers != nullptr ? *offers : s_defaults;
}

void setInAppOffers(InAppOffers* offers)
{
    installed() = offers;
}
