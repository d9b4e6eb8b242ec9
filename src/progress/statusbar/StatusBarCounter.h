#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class FlashTimer;
class Label;

// What the found-element and opened-group counters share: the "value" label filled from
// the localized "alias" format with the count (coloured by the class's flash timer) and the
// total; a new count on "event_update_statusbar", with a flash. While no game is current
// the value is empty.
class StatusBarCounter : public Widget, public EventListener {
public:
    ~StatusBarCounter() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    // Reads the count and total of the current game, then shows them.
    virtual void updateCount() = 0;
    void showValue();

    std::int64_t getCount() const { return m_count; }
    std::uint64_t getTotal() const { return m_total; }
    Label* getValueLabel() const { return m_value; }
    const std::string& getAlias() const { return m_alias; }

protected:
    // The timer all counters of the class share.
    virtual FlashTimer& flashTimer() = 0;
    void setCounts(std::int64_t count, std::uint64_t total);
    // No game is current: nothing to count.
    void clearValue();

private:
    Label* m_value = nullptr; // a descendant, not owned
    std::string m_alias;
    std::int64_t m_count = 0;
    std::uint64_t m_total = 0;
};
