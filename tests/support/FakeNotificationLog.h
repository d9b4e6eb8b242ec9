#pragma once

#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationLog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Stands in for the in-game notification log: owns its entries, oldest first; clear and
// reload delete them and change the generation; records the marks and resets.
class FakeNotificationLog : public NotificationLog {
public:
    NotificationInfo& add(const std::string& message, const std::string& icon = "", const std::string& clickCmd = "",
                          const std::string& clickParam = "", const std::string& clickHandler = "",
                          std::int64_t time = 0)
    {
        entries.push_back(std::make_unique<NotificationInfo>(message, icon, clickCmd, clickParam, clickHandler));
        entries.back()->setTime(time);
        ++newCount;
        return *entries.back();
    }
    void addNotification(std::unique_ptr<NotificationInfo> info) override
    {
        if (!info)
            return;
        entries.push_back(std::move(info));
        ++newCount;
    }
    // Deletes every entry, as NotificationMng::clear and a reload do.
    void clear()
    {
        entries.clear();
        ++generation;
    }

    NotificationInfo* findUnshown() override
    {
        for (const auto& entry : entries)
            if (!entry->isShown())
                return entry.get();
        return nullptr;
    }
    void markShown(NotificationInfo* info) override
    {
        marked.push_back(info != nullptr ? info->getMessage() : std::string());
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [info](const std::unique_ptr<NotificationInfo>& e) { return e.get() == info; });
        if (found != entries.end())
            (*found)->setShown(true);
    }
    std::vector<NotificationInfo*> getList() override
    {
        std::vector<NotificationInfo*> list;
        for (const auto& entry : entries)
            list.push_back(entry.get());
        return list;
    }
    std::int32_t getNewCount() override { return newCount; }
    void resetNewCount() override
    {
        newCount = 0;
        ++resets;
    }
    std::uint64_t getGeneration() override { return generation; }

    std::vector<std::unique_ptr<NotificationInfo>> entries;
    std::int32_t newCount = 0;
    int resets = 0;
    std::uint64_t generation = 0;
    // The messages of the entries marked shown, in order.
    std::vector<std::string> marked;
};

} // namespace testsupport
