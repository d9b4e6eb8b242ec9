#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The documents writes of a start-up, kept in memory until the start shows its first screen:
// a start stopped by a damaged game file must leave the player's files as they were, and the
// damage may show only once the first screen is made, long after the first settings and saves
// were asked to be written. Reads see what is held. Released, the steps are handed back in the
// order they were asked, to be done as they would have been; dropped, they and every later
// step of the run are forgotten (still seen by reads, never written). Its mode is told to
// BrokenFile, whose log line of a copy kept aside says what becomes of the file. Thread-safe.
class StartupWriteHold {
public:
    StartupWriteHold() = default;
    ~StartupWriteHold();
    StartupWriteHold(const StartupWriteHold&) = delete;
    StartupWriteHold& operator=(const StartupWriteHold&) = delete;

    enum class Mode { Off, Holding, Dropping };
    struct Step {
        enum class Kind { WriteLater, WriteNow, Remove, GroupBegin, GroupEnd };
        Kind kind = Kind::WriteNow;
        std::string path;
        std::string data;
    };

    // Off to Holding; nothing in any other mode.
    void start();
    Mode mode() const;
    // Takes the step when holding or dropping (a group's end only for a group begun then);
    // false when it is to be done now.
    bool take(Step step);
    // What a read of the path sees: nothing when the hold has no step for it, otherwise the
    // held data or, for a held removal, an empty optional inside.
    std::optional<std::optional<std::string>> view(const std::string& path) const;
    // The held state of the files directly in `folder`: name and whether it exists.
    std::map<std::string, bool> viewFolder(const std::string& folder) const;
    // Holding: the held steps, in order, to be done now; the hold ends. Otherwise nothing.
    std::vector<Step> release();
    // Holding: from now on every step is dropped; returns how many held steps were. Otherwise
    // (released, never held, or dropping already) nothing changes and nothing is returned.
    std::optional<std::size_t> drop();

    // "a//b/" as "a/b/": one file, however its path was joined.
    static std::string normal(const std::string& path);

private:
    mutable std::mutex m_lock;
    Mode m_mode = Mode::Off;
    std::vector<Step> m_steps;
    std::map<std::string, std::optional<std::string>> m_view;
    int m_openGroups = 0;
};

} // namespace host
