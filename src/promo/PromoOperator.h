#pragma once

#include "promo/PromoEntry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Promo;
class PromoManager;

// Serves one placement: reads the promos of its placement types into entries, orders them
// (vertical priority, then a shuffle weighted by horizontal priority) and hands out the next
// ready entry, shuffling anew once the last entry of an ordering has been handed out.
// Registers with the manager on construction and lives as long as it.
class PromoOperator {
public:
    // Rebuilds the entries from the manager's promos and orders them.
    virtual void reload();
    virtual ~PromoOperator();
    PromoOperator(const PromoOperator&) = delete;
    PromoOperator& operator=(const PromoOperator&) = delete;

    void order();
    // The next ready entry, moved to the back; null (order unchanged) when none is ready.
    PromoEntry* pickNext();
    // The same among the entries that also fit (no filter: every entry fits).
    PromoEntry* pickNext(const std::function<bool(const PromoEntry&)>& fits);

    const std::vector<std::unique_ptr<PromoEntry>>& getEntries() const { return m_entries; }
    int getLastPromoId() const { return m_lastPromoId; }
    PromoManager& getManager() const { return m_manager; }

    // One entry read from the promo's JSON: the listed file and text roles, the link.
    static std::unique_ptr<PromoEntry> readEntry(Promo& promo, const std::vector<std::string>& fileRoles,
                                                 const std::vector<std::string>& textRoles);

protected:
    // With readNow the entries are read and ordered at once; an operator that restores a saved
    // order instead reads them itself.
    PromoOperator(PromoManager& manager, std::vector<std::string> types, std::vector<std::string> fileRoles,
                  std::vector<std::string> textRoles, bool readNow = true);

    // Whether the placement can show the entry now.
    virtual bool isReady(const PromoEntry& entry) = 0;
    // The file role is set and its download is in the cache folder.
    bool isCached(const PromoEntry& entry, const std::string& role) const;
    // Frees the entries and reads them again, without ordering.
    void readEntries();
    std::vector<std::unique_ptr<PromoEntry>>& entries() { return m_entries; }

private:
    PromoManager& m_manager;
    std::vector<std::string> m_types;
    std::vector<std::string> m_fileRoles;
    std::vector<std::string> m_textRoles;
    std::vector<std::unique_ptr<PromoEntry>> m_entries;
    int m_lastPromoId = 0;
};
