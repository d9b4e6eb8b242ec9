#pragma once

#include "game/ReactionProperty.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"
#include "game/TimeHolder.h"

#include <array>
#include <string>
#include <vector>

// One reaction definition or one recorded reaction: sources, results with their
// qualifiers, property changes and a time stamp. Records are keyed by their sources
// alone: (A, B) and (B, A) are one key, whatever the results.
class LogicReactionInfo : public TimeHolder {
public:
    LogicReactionInfo() = default;
    explicit LogicReactionInfo(const ReactionSource& sources) : m_sources(sources) { }
    LogicReactionInfo(const ReactionSource& sources, const ReactionResult& results,
                      const std::vector<ReactionProperty>& properties)
        : m_sources(sources), m_results(results), m_properties(properties)
    {
    }
    // Takes the time as the other record's getTime reports it.
    LogicReactionInfo(const LogicReactionInfo& other);
    LogicReactionInfo& operator=(const LogicReactionInfo& other);
    LogicReactionInfo(LogicReactionInfo&&) noexcept = default;
    LogicReactionInfo& operator=(LogicReactionInfo&&) noexcept = default;
    ~LogicReactionInfo() override = default;

    ReactionSource& getSources() { return m_sources; }
    const ReactionSource& getSources() const { return m_sources; }
    ReactionResult& getResults() { return m_results; }
    const ReactionResult& getResults() const { return m_results; }
    const std::vector<ReactionProperty>& getProperties() const { return m_properties; }
    void addProperty(const ReactionProperty& property) { m_properties.push_back(property); }
    void setProperties(const std::vector<ReactionProperty>& properties) { m_properties = properties; }

    // Replaces sources, results, qualifiers, properties and time.
    void assign(const LogicReactionInfo& other);

    // "Fire,Water = Steam": sources, " = ", results, each ascending and joined by ",".
    std::string toString() const override;

    // Exactly two sources and at least one result: a reaction the arcade games can play.
    bool isPairReaction() const;
    // The two sources and the first three results, each in its set's order; "" for a
    // missing name.
    std::array<std::string, 5> copyResults() const;

    // The one order of every set of reactions keyed by sources.
    static bool sourcesLess(const LogicReactionInfo& a, const LogicReactionInfo& b)
    {
        return a.m_sources.less(b.m_sources);
    }

    // Orders records by sources; also compares against a bare source set, so a pair is
    // looked up without building a record.
    struct SourcesLess {
        using is_transparent = void;
        bool operator()(const LogicReactionInfo& a, const LogicReactionInfo& b) const
        {
            return a.m_sources.less(b.m_sources);
        }
        bool operator()(const LogicReactionInfo& a, const ReactionInfoBase& b) const { return a.m_sources.less(b); }
        bool operator()(const ReactionInfoBase& a, const LogicReactionInfo& b) const { return a.less(b.m_sources); }
    };

private:
    ReactionSource m_sources;
    ReactionResult m_results;
    std::vector<ReactionProperty> m_properties;
};
