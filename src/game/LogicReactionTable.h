#pragma once

#include "game/LogicReactionInfo.h"

#include <set>
#include <string>
#include <string_view>

// The reaction definitions of one episode, one per source set, read from the episode's
// reactions file in its comma-separated or XML form. Set the form, load once, then
// only read.
class LogicReactionTable {
public:
    using Reactions = std::set<LogicReactionInfo, LogicReactionInfo::SourcesLess>;

    // While one lives on this thread, a fault of a file is logged once however many tables
    // read it (episodes may share a reactions file). Nested ones join the outermost.
    class SharedReading {
    public:
        SharedReading();
        ~SharedReading();
        SharedReading(const SharedReading&) = delete;
        SharedReading& operator=(const SharedReading&) = delete;

    private:
        std::set<std::string> m_told;
        bool m_owner = false;
    };

    // True: comma-separated form; false (the default): XML form.
    void setCsvFormat(bool csv) { m_csv = csv; }
    void setFormat(bool csv) { setCsvFormat(csv); }
    bool isCsvFormat() const { return m_csv; }

    // Empties the table and reads the resource file at `path` in the chosen form. A
    // missing or broken file leaves the table empty and logs why.
    void load(const std::string& path);

    const Reactions& getReactions() const { return m_reactions; }
    // The last load found the file missing, broken, empty of reactions or with rows cut
    // short (logged): the episode cannot be played as made.
    bool isDamaged() const { return m_damaged; }
    // The definition for a source set (either order of a pair), or null.
    const LogicReactionInfo* find(const ReactionInfoBase& sources) const;
    void clear()
    {
        m_reactions.clear();
        m_damaged = false;
    }

private:
    // False when the text is broken or has reactions cut short (logged).
    bool loadCsv(std::string_view text, const std::string& path);
    bool loadXml(const std::string& text, const std::string& path);

    bool m_csv = false;
    bool m_damaged = false;
    Reactions m_reactions;
};
