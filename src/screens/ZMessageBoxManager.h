#pragma once

#include <map>
#include <set>
#include <string>

class ZMessageBox;

// Message boxes kept for reuse, keyed by the template path they were built with. Owns the
// free boxes only; boxes in use belong to the dialog machinery while shown.
class ZMessageBoxManager {
public:
    ZMessageBoxManager() = default;
    ~ZMessageBoxManager();
    ZMessageBoxManager(const ZMessageBoxManager&) = delete;
    ZMessageBoxManager& operator=(const ZMessageBoxManager&) = delete;

    ZMessageBox* spawn(const std::string& templatePath);
    void release(ZMessageBox* box);
    // Deletes the free boxes.
    void clear();
    // Deletes every box, free or in use: only once no dialog queue refers to one any more.
    void clearAll();

    std::size_t freeCount(const std::string& path) const;
    std::size_t inUseCount(const std::string& path) const;

private:
    using Boxes = std::map<std::string, std::set<ZMessageBox*>>;
    Boxes m_free;
    Boxes m_inUse;
};
