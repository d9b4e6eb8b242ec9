#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class NotificationInfo;

// The in-game notification log as the popup and the log list use it (NotificationMng).
// The log owns its entries; a pointer it hands out stays valid until the log deletes
// entries (clear, reload), which changes its generation.
class NotificationLog {
public:
    virtual ~NotificationLog() = default;

    // Takes the entry and saves the log; nothing for a null one.
    virtual void addNotification(std::unique_ptr<NotificationInfo> info) = 0;
    // The oldest entry not shown yet; null when none.
    virtual NotificationInfo* findUnshown() = 0;
    // Marks the entry shown and saves the log; nothing for an entry not in the log.
    virtual void markShown(NotificationInfo* info) = 0;
    // Every entry, oldest first.
    virtual std::vector<NotificationInfo*> getList() = 0;
    virtual std::int32_t getNewCount() = 0;
    virtual void resetNewCount() = 0;
    // Changes whenever the log deletes entries, so a holder of an entry can tell that it is gone.
    virtual std::uint64_t getGeneration() = 0;
};
