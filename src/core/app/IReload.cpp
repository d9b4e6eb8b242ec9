/*
 * Keeps a list of all living IReload objects, which join in their constructors and leave in their
 * destructor, and reloads them in that order. The list has no lock.
 */
#include "core/app/IReload.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Entry = std::pair<IReload*, unsigned long long>;

// Never destroyed, so objects with static storage may leave it at exit in any order.
std::vector<Entry>& registered()
{
    static auto* list = new std::vector<Entry>();
    return *list;
}

unsigned long long s_nextSerial = 0;

unsigned long long add(IReload* object)
{
    std::vector<Entry>& list = registered();
    const unsigned long long serial = ++s_nextSerial;
    list.emplace_back(object, serial);
    return serial;
}

} // namespace

IReload::IReload() : m_serial(add(this))
{
}

IReload::IReload(const IReload&) : m_serial(add(this))
{
}

IReload::~IReload()
{
    std::erase_if(registered(), [this](const Entry& entry) { return entry.first == this; });
}

void reloadAll()
{
    // Walks a copy because reload() may create or destroy objects and so change the list.
    // Comparing address and serial together skips a new object that took a destroyed one's
    // address.
    const std::vector<Entry> snapshot = registered();
    for (const Entry& entry : snapshot) {
        const std::vector<Entry>& live = registered();
        if (std::find(live.begin(), live.end(), entry) != live.end())
            entry.first->reload();
    }
}
