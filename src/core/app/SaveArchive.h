#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The save files of one folder as a zip archive in memory: each entry is a whole file
// under its plain name, deflated. Cloud saves upload it and unpack a downloaded one; the
// support mail attaches it. Login tokens never leave the device: their lines are left out
// of every text file packed. A downloaded archive restores only save files (".xml", ".json"),
// what an upload packs: never the settings, and never this device's purchase records.
class SaveArchive {
public:
    // Limits of an archive being unpacked. Save files are small; anything beyond these is
    // not an archive this game wrote.
    static constexpr std::size_t kMaxEntries = 1024;
    static constexpr std::uint64_t kMaxEntrySize = std::uint64_t{16} << 20;
    static constexpr std::uint64_t kMaxTotalSize = std::uint64_t{64} << 20;

    explicit SaveArchive(std::string folder) : m_folder(std::move(folder)) { }

    // Longer than 4 characters and ending in ".xml" or ".json", or ".txt" when text files
    // are asked for (case-sensitive).
    static bool isSaveFileName(const std::string& name, bool includeTextFiles);
    // A name without a folder part: not empty, not ".", and no "/", "\", ".." or NUL.
    static bool isPlainFileName(const std::string& name);
    // The text without the lines whose key (first word) is a login token.
    static std::string withoutTokenLines(const std::string& text);
    // A file that records what this device's store delivered: an archive from elsewhere never
    // replaces it, since its unfinished purchases would be granted here unpaid.
    static bool isDeviceRecord(const std::string& name);

    // The save files of the folder in the lister's order (names beginning with "." and
    // sub-folders are not visited).
    std::vector<std::string> listSaveFiles(bool includeTextFiles) const;
    // The archive of the save files of the folder; "" when it could not be built.
    std::string packFolder(bool includeTextFiles) const;
    // The archive of the named files that are save files; unreadable ones are left out.
    std::string pack(const std::vector<std::string>& names, bool includeTextFiles) const;
    // Reads and checks every entry first (plain save-file names without text files, no duplicates, the size
    // limits, the whole archive readable), leaves out the device records (this device keeps
    // its own), then stages the rest beside the saves, marks the set complete and moves each
    // into place. A failure before the mark leaves the folder as
    // it was and gives false; a process killed at any point leaves the old set or (after
    // recoverInterrupted) the new one, never a mix.
    [[nodiscard]] bool unpack(const void* bytes, std::size_t length) const;
    // Run at start, before any save is read: finishes a replacement that was marked complete
    // and drops staged files of one that was not. True when one was finished.
    bool recoverInterrupted() const;

    // The staged copy of a save and the marker of a complete staged set (dot names: never
    // listed as saves, never packed).
    static constexpr char kStagedPrefix[] = ".restore.";
    static constexpr char kMarkerName[] = ".restore-ready";
    // The purchases file of the documents folder.
    static constexpr char kPurchasesFile[] = "purchases.xml";

private:
    std::string stagedPath(const std::string& name) const;
    bool finishStaged() const;
    void dropStaged() const;

    std::string m_folder;
};
