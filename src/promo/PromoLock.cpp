#include "promo/PromoLock.h"

#include "promo/PromoManager.h"

void PromoLock::take()
{
    if (m_manager != nullptr)
        return;
    m_manager = PromoManager::instance();
    if (m_manager != nullptr)
        m_manager->lock();
}

void PromoLock::release()
{
    PromoManager* manager = m_manager;
    m_manager = nullptr;
    // A manager replaced meanwhile took its lock count with it.
    if (manager != nullptr && manager == PromoManager::instance())
        manager->unlock();
}
