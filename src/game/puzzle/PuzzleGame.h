#pragma once

#include "game/Game.h"
#include "game/puzzle/PuzzleDeadEndAnalyzer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The game of a puzzle episode ("PuzzleGame", "puzzle"): the elements are a stock of
// units. A reaction takes one unit of each source and gives one of each result, a group
// holds a limited number of units, and the puzzle is won when a reaction makes the
// episode's "targetElement". Progress and hints come from the dead-end analysis; the
// newest reactions can be taken back one at a time.
class PuzzleGame : public Game {
public:
    // Units a group may hold after a reaction, as the play screens ask.
    static constexpr int kGroupLimit = 10;
    static constexpr const char* kMessageName = "REACTION_ELEMENTS";

    PuzzleGame();
    ~PuzzleGame() override;

    // The Game reset, then a new analysis of the stock just loaded.
    void reset(int type) override;
    // One entry per unit held of each opened element of the group, in the group's order;
    // heldOnly changes nothing.
    void getGroupElements(const std::string& group, bool heldOnly, std::vector<ElementInfo*>& list) const override;
    void tryReaction(const ReactionSource& sources) override;
    // Keeps every reaction, repeats included; the newest 100.
    void addLastReaction(const LogicReactionInfo& reaction) override;
    std::pair<std::uint32_t, std::uint32_t> getProgress(bool countStart, bool countReset, bool byDiscovered) override;
    LogicReactionInfo pickHintReaction() override;
    bool usesLight() const override { return false; }
    bool hasFreeSlot(const ReactionSource& sources, const ReactionResult& results, int limit) const override;
    bool hasEnoughElements(const ReactionSource& sources) const override;

    // The episode's "targetElement"; empty without one.
    std::string getTargetElement() const;
    // An episode parameter: the episode's property of that name, else its Param; "" when none.
    std::string getEpisodeParameter(const std::string& name) const;
    bool canUndo() const { return !getLastReactions().empty(); }
    // Takes the newest reaction back: its record goes to the undo screen, the stock, the
    // record of reactions and a win it gave are reversed.
    void undo();
    // The stock part of taking a reaction back.
    void applyUndo(const LogicReactionInfo& reaction);
    // One unit of the element goes (all with `all`); at 0 it leaves the opened views.
    void consumeUnit(const std::string& name, bool all);
    void recordReaction(const LogicReactionInfo& reaction);
    // One making fewer; the record goes at 0, or at once with `erase`.
    void unrecordReaction(const LogicReactionInfo& reaction, bool erase = false);
    // Units held over the group's opened elements.
    std::int64_t getGroupStock(const std::string& group) const;
    // Null before the first reset.
    PuzzleDeadEndAnalyzer* getAnalyzer() const { return m_analyzer.get(); }

private:
    // The undo record as the undo screen reads it.
    std::string undoRecordText(const LogicReactionInfo& reaction) const;

    std::unique_ptr<PuzzleDeadEndAnalyzer> m_analyzer;
};
