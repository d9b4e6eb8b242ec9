#pragma once

#include "animation/EffectorGroup.h"
#include "screens/Layout.h"

#include <string>
#include <utility>
#include <vector>

class Game;

// The progress screens of single quests: each shows how far the current game has come
// by the visibility, state, place or turn of children its layout provides. Everything is
// worked out again at each show from the current game; "objectives" shows while the game
// is not completed and "complete", where a screen has it, once it is.
class QuestProgressLayout : public Layout {
public:
    void onShow() override;

protected:
    // The screen's own step; false leaves "objectives" and "complete" as they are.
    virtual bool showProgress(Game& game) = 0;
    virtual bool hasComplete() const { return true; }
    // The child named "prefix" + two digits of index ("pos_", 3 gives "pos_03").
    static std::string indexed(const std::string& prefix, int index, const std::string& suffix = "");
};

// A marker on a path while in progress; one of three endings when done.
class LayoutSurvivorProgress : public QuestProgressLayout {
public:
    const std::vector<Widget*>& getPositions() const { return m_positions; }

protected:
    bool showProgress(Game& game) override;
    bool hasComplete() const override { return false; }

private:
    std::vector<Widget*> m_positions;
};

// Characters before ("_01") and after ("_02") their presents.
class LayoutSantaProgress : public QuestProgressLayout {
public:
    struct Character {
        const char* key;
        std::vector<std::string> presents;
    };
    static const std::vector<Character>& characters();

protected:
    bool showProgress(Game& game) override;

private:
    void showCharacter(const Game& game, const std::string& key, const std::vector<std::string>& presents);
};

// Objectives crossed out up to the progress.
class LayoutPrincessProgress : public QuestProgressLayout {
public:
    const std::vector<std::pair<Widget*, Widget*>>& getCrosses() const { return m_crosses; }

protected:
    bool showProgress(Game& game) override;

private:
    std::vector<std::pair<Widget*, Widget*>> m_crosses;
};

// Two figures raised above the start point by their scores, swaying in mirror image.
class LayoutQADProgress : public QuestProgressLayout {
public:
    void update(const ZTime& dt) override;
    const EffectorGroup& getEffects() const { return m_effects; }

protected:
    bool showProgress(Game& game) override;

private:
    EffectorGroup m_effects;
};

// One button per decade, "complete" once every element of its group is held.
class Layout20thProgress : public QuestProgressLayout {
public:
    static const std::vector<std::string>& decades();

protected:
    bool showProgress(Game& game) override;
};

// An arrow turned from -22.5 to +22.5 degrees by the progress, wavering while open.
class LayoutYornVsSkarnProgress : public QuestProgressLayout {
public:
    void update(const ZTime& dt) override;
    const EffectorGroup& getEffects() const { return m_effects; }

protected:
    bool showProgress(Game& game) override;

private:
    EffectorGroup m_effects;
};
