#pragma once

#include "core/events/EventListener.h"

#include <map>
#include <string>

class Event;
class StatisticsManager;

// A listener that turns game and platform events into statistics events of its sink, by a
// table of rows: event name to handler and statistics name.
class IStatisticsEventListener : public EventListener {
public:
    // Runs only with a sink; the statistics name is the row's.
    using Handler = void (*)(const Event& event, const char* statName, StatisticsManager& sink);
    struct Row {
        Handler handler = nullptr;
        const char* statName = "";
    };

    ~IStatisticsEventListener() override = default;

    // Runs the row of the event's name; never consumes the event.
    bool processEvent(Event* event) override;
    // Stores a sink that is not null, then builds its rows and subscribes to them; a null
    // sink keeps the stored one, and without any nothing happens.
    virtual void init(StatisticsManager* sink) = 0;
    // Forgets the sink and hears nothing more: the sink is about to go.
    void detach();
    StatisticsManager* sink() const { return m_sink; }

protected:
    // Unsubscribes, then subscribes to every row's event.
    void setRows(std::map<std::string, Row> rows);
    void setSink(StatisticsManager* sink) { m_sink = sink; }

private:
    std::map<std::string, Row> m_rows;
    StatisticsManager* m_sink = nullptr;
};
