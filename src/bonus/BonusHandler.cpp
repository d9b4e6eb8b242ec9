/*
 * Gives handlers their fallback behaviour: without an earning rule of its own, a check reports -1
 * straight away, so nothing is credited and the callback still receives the handler it has to
 * delete.
 */
#include "bonus/BonusHandler.h"

#include "core/app/FactoryRegistry.h"
#include "goods/BonusPack.h"

BonusHandler::BonusHandler() = default;

BonusHandler::~BonusHandler() = default;

BonusPack* BonusHandler::getBonus(bool textRequired)
{
    if (m_pack != nullptr && textRequired && m_pack->text.empty())
        return nullptr;
    return m_pack.get();
}

void BonusHandler::check(const std::string& bonusId, BonusCheckCallback callback)
{
    if (callback != nullptr)
        callback(bonusId, -1, "", this);
}

std::unique_ptr<BonusHandler> createBonusHandler(const std::string& name)
{
    return createByName<BonusHandler>(FactoryRegistry::instance(), name);
}
