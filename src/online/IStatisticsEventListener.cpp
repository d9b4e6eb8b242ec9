/*
 * Looks an incoming event up by name in a table and hands it to that row's handler; subscriptions
 * follow the table's names.
 */
#include "online/IStatisticsEventListener.h"

#include "core/events/Event.h"

#include <utility>

bool IStatisticsEventListener::processEvent(Event* event)
{
    if (event == nullptr || m_sink == nullptr)
        return false;
    const auto row = m_rows.find(event->name);
    if (row != m_rows.end() && row->second.handler != nullptr)
        row->second.handler(*event, row->second.statName, *m_sink);
    return false;
}

void IStatisticsEventListener::detach()
{
    unlistenAll();
    m_rows.clear();
    m_sink = nullptr;
}

void IStatisticsEventListener::setRows(std::map<std::string, Row> rows)
{
    // Comes before the swap, so no subscription to a dropped row is left.
    unlistenAll();
    m_rows = std::move(rows);
    for (const auto& [name, row] : m_rows)
        listen(name);
}
