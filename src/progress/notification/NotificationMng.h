#pragma once

#include "core/app/IReload.h"
#include "core/device/BrokenFile.h"
#include "core/events/EventListener.h"
#include "progress/notification/NotificationLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NotificationInfo;
class TiXmlElement;

// The in-game notification log: short messages raised while the game runs (goods presented,
// hints recharged, games unlocked), announced once each by the popup and listed by the log.
// It keeps its entries in order, oldest first, and saves them whole to "notifications_save.xml"
// in the documents folder after every change, and reads it again after a cloud download
// replaced the saves. Main thread only after start-up.
class NotificationMng : public NotificationLog, public EventListener, public IReload {
public:
    static constexpr char kSaveFile[] = "notifications_save.xml";
    // Only the newest this many entries wait for their popup.
    static constexpr int kMaxUnshown = 3;

    // Reads the file at `savePath`; layout keys come from the dictionary at `dictionaryPath`
    // (an empty path: none).
    NotificationMng(std::string savePath, std::string dictionaryPath);
    ~NotificationMng() override;
    NotificationMng(const NotificationMng&) = delete;
    NotificationMng& operator=(const NotificationMng&) = delete;

    // Takes the entry; nothing for a null one. Older unshown entries beyond the newest three
    // count as shown. Saves.
    void addNotification(std::unique_ptr<NotificationInfo> info) override;
    // Deletes every entry; does not save and keeps the new count.
    void clear();
    void load();
    void reload() override { load(); }
    // Hears nothing it consumes.
    bool processEvent(Event* event) override { return false; }
    void save() const;
    std::string saveText() const;
    // Replaces the entries by those of the text; false (log empty, logged) for a text that is
    // not XML or not UTF-8.
    bool loadText(const std::string& text);

    NotificationInfo* findUnshown() override;
    void markShown(NotificationInfo* info) override;
    std::vector<NotificationInfo*> getList() override;
    std::int32_t getNewCount() override { return m_newCount; }
    void resetNewCount() override;
    std::uint64_t getGeneration() override { return m_generation; }

private:
    std::string dictionaryText() const;
    TiXmlElement saveElement() const;

    std::string m_savePath;
    std::string m_dictionaryPath;
    // The log file when it did not load: kept aside before the first write over it.
    mutable BrokenFile m_broken;
    mutable bool m_mendLogged = false;
    std::vector<std::unique_ptr<NotificationInfo>> m_entries;
    std::int32_t m_newCount = 0;
    std::uint64_t m_generation = 0;
};
