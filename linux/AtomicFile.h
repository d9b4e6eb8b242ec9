#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace host {

// Replaces the file at `path` with `data`: a temporary file in the same folder is written,
// flushed to disk, given `mode` and renamed over the target, so a reader (or a crash) sees
// either the old content or the new one, never a mix. On failure the old file is untouched,
// the temporary file is gone and `error` (when given) holds the reason.
[[nodiscard]] bool writeFileAtomically(const std::string& path, const std::string& data, mode_t mode = 0644,
                                       std::string* error = nullptr);

struct FileWrite {
    const std::string& path;
    const std::string& data;
};

// The journal of a group's renames, kept in `journalFolder` while they are under way.
inline constexpr const char* kGroupJournalName = "save_group_renames.dat";

// Replaces several files as one: each is staged in a temporary file first, and only when all
// of them are whole on disk are they renamed over their targets. On a failed staging every
// old file is untouched and `error` names the file and the reason. With a `journalFolder`
// (ending with "/"), the renames of the files inside it are first listed in a journal there,
// written whole and flushed, and the journal goes once they are done and flushed: a crash
// between two renames is then finished by recoverGroupWrite at the next start. A journal that
// cannot be written fails the group, every old file untouched.
[[nodiscard]] bool writeFilesAtomically(const std::vector<FileWrite>& files, mode_t mode = 0644,
                                        std::string* error = nullptr, const std::string& journalFolder = {});

// Run at start, before any file in `folder` (ending with "/") is read: a whole journal left
// there means its renames had begun, so those not yet done are done now; a damaged one means
// they had not, so its temporary files go and the old files stay. Either way the journal goes.
// A journal naming anything outside the folder is refused whole and logged.
void recoverGroupWrite(const std::string& folder);

// Reads the whole regular file into `out` (exact bytes). On failure `out` is cleared and
// `error` (when given) holds the reason.
[[nodiscard]] bool readWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Moves a file (or whatever is in its place) that did not load aside, as the core's kept
// copies are named (BrokenFile::copyName); logs the outcome naming `what`. False when it
// could not be moved: then it must not be written over either.
[[nodiscard]] bool moveAside(const std::string& path, const char* what);

} // namespace host
