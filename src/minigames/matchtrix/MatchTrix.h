/*
 * Holds one run of the falling-element game in a single widget; the other bases add pausing,
 * commands, dialogs and access for helpers. Elements are named by string in the queue and the
 * reaction calls, while their pictures are separate objects passed on by unique_ptr. The falling
 * picture sits in m_falling and landed ones in the cells of m_grid. At a level up or game over
 * collectField moves them all into m_flyAway to be animated, and fadeLeftovers moves pictures that
 * have left the grid on to m_leftovers. A picture therefore has one owner at a time, and raw
 * pointers to it are only borrowed.
 */
#pragma once

#include "core/app/CommandHandler.h"
#include "core/device/DialogDelegate.h"
#include "core/geom/ofPoint.h"
#include "minigames/matchtrix/EltsGrid.h"
#include "minigames/matchtrix/HudElements.h"
#include "minigames/matchtrix/IMTGame.h"
#include "minigames/matchtrix/MatchTrixActivity.h"
#include "minigames/matchtrix/MatchTrixLevel.h"
#include "minigames/matchtrix/MatchTrixReaction.h"
#include "minigames/matchtrix/MatchTrixScore.h"
#include "minigames/matchtrix/MatchTrixTut.h"
#include "minigames/matchtrix/Pause.h"
#include "minigames/matchtrix/TargetElement.h"
#include "render/widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

class Game;
class RenderedTetrisElementAim;
class ScalingImage;
namespace graphic {
class Graphic;
}

// The falling-element game ("MatchTrix"): elements of the game "matchtrix" fall one at a
// time into a grid; a landed element reacts with touching partners and the results replace
// them. It keeps its whole run in the game's "userData", saved at each level up and when the
// screen goes; its layout's widgets follow it through events and send it "swap".
class MatchTrix : public Widget, public Pause, public IMTGame, public CommandHandler, public DialogDelegate {
public:
    static constexpr char kHandlerName[] = "matchtrix";
    static constexpr char kGameName[] = "matchtrix";
    static constexpr char kScoreEvent[] = "e_mt_changed_score";
    static constexpr char kFoundEvent[] = "e_mt_open_element";
    static constexpr char kSlotEvent[] = "e_mt_slot_";
    static constexpr unsigned kGameOverTag = 1;
    static constexpr unsigned kLevelUpTag = 2;
    // m_state and getState carry these as plain int, so the numbers themselves are visible to
    // callers; give a new state a new number rather than shifting the old ones.
    enum State {
        kPlaying = 0,
        kLevelUpAnimation = 1,
        kGameOverAnimation = 2,
        kGameOverBox = 3,
        kLevelUpDone = 4,
        kStopped = 5
    };

    MatchTrix();
    explicit MatchTrix(const std::string& name);
    // Must be defined where RenderedTetrisElementAim is a complete type, because destroying m_aim
    // deletes one and this header only forward-declares it. A destructor defaulted here would not
    // do.
    ~MatchTrix() override;

    // Widget
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void drawContent() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Keys are swallowed on purpose of the interface: the empty override keeps the base class's
    // handling from running.
    void keyPressed(int key) override { }

    // The game's own operations.
    virtual void start();
    virtual bool onTouchDown(int x, int y);
    virtual void onTouchMove(int x, int y);
    virtual bool onTouchUp(int x, int y);
    virtual void saveAndRelease();
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    // IMTGame
    HudElements& getHud() override { return m_hud; }
    // Hands out the member itself, not a copy, so a caller's changes take effect in the game at
    // once and the reference is valid only while the game exists.
    Elements& getElements() override { return m_elements; }
    MatchTrix* getGame() override { return this; }
    MatchTrixElement* findElement(const std::string& name) override;

    // State, levels and save.
    void loadGameData();
    // 0 a new game, 1 the save (a new game when it does not load), 2 the current level again.
    void begin(int type);
    void newGame();
    bool load();
    void save();
    float difficulty();
    bool openElement(const std::string& name);
    std::vector<std::string> listOpenedElements() const;
    void showLevelUp(MatchTrixLevel& level);
    void showGameOver();
    // Worked out afresh from m_levels on each call with nothing cached, so do not keep the pointer
    // across a change to that list.
    const MatchTrixLevel* currentLevel() const { return currentMatchTrixLevel(m_levels); }

    // Spawning and falling.
    void fillQueue();
    // Takes its list by value, so the candidates can be thinned out without changing the caller's
    // list.
    std::string chooseNext(std::vector<std::string> candidates);
    int chooseSpawnColumn();
    void spawn();
    // Takes over ownership: the caller's pointer is empty after the move and the picture can no
    // longer be reached through it.
    void setFalling(std::unique_ptr<RenderedTetrisElement> picture);
    void stepFalling(float dt);
    // The result matters to dropFalling, which plays the "move" sound only when this returns
    // false.
    bool moveFalling(const ofPoint& point);
    void swapWithNext();
    void setPictureElement(RenderedTetrisElement* picture, const MatchTrixElement* entry);
    void updateAim();
    void settle(float dt);
    bool startSettling(int row, int column);
    std::vector<std::pair<int, int>> exposedCells(const std::vector<std::pair<int, int>>& start, int radius = -1) const;
    std::vector<int> columnDepths() const;

    // Reactions and scoring.
    int landElement(int row, int column);
    void performReaction(const MatchTrixReaction& reaction);
    void openResults(const MatchTrixReaction* sources, const std::vector<std::string>& names);
    bool hasUnopenedPartner(const std::string& name) const;
    bool hasNoPartners(const std::string& name) const;
    bool isReactionAllowed(const MatchTrixReaction& reaction);
    bool blast(std::pair<int, int> landed, const std::vector<std::pair<int, int>>& direct);
    void markFresh(RenderedTetrisElement* picture);
    void mergeCounts(RenderedTetrisElement* made, const RenderedTetrisElement* consumed);
    void scoreMerged(const RenderedTetrisElement* consumed);
    void showScorePopup(const std::vector<std::pair<int, int>>& cells);

    // Screen: events, tutorial, animations.
    void postScore(bool animate);
    void postFound(bool animate);
    bool tapTutorial(int x, int y);
    void setupTutorial();
    void fadeLeftovers();
    void playGameOverFall();
    void playLevelUpSpin();
    void animateFirstMerge(RenderedTetrisElement* landed, RenderedTetrisElement* other, RenderedTetrisElement* made);
    // Borrows all three pictures and owns none of them. The made picture must already be in
    // position, since its place is where the copy is pressed and the smoke appears;
    // animateFirstMerge sets that position itself.
    void animateMerge(RenderedTetrisElement* copy, RenderedTetrisElement* other, RenderedTetrisElement* made,
                      int direction, float duration);
    void removeHudTagged(const std::string& tag);

    // Geometry.
    ofPoint cellCentre(int row, int column) const;
    // Takes x before y but returns row before column, so the order is swapped: the first value of
    // the pair comes from y.
    std::pair<int, int> cellAt(float x, float y, bool clamp) const;

    // Read by tests.
    int getState() const { return m_state; }
    int getModal() const { return m_modal; }
    int getScore() const { return m_score.getScore(); }
    int getFoundCount() const { return m_foundCount; }
    EltsGrid& getGrid() { return m_grid; }
    // Null whenever nothing is falling, for example after collectField has moved the picture into
    // m_flyAway.
    RenderedTetrisElement* getFalling() const { return m_falling.get(); }
    const std::vector<std::string>& getQueue() const { return m_queue; }
    const std::vector<std::string>& getUsable() const { return m_usable; }
    std::vector<MatchTrixLevel>& getLevels() { return m_levels; }
    MatchTrixTut& getTutorial() { return m_tutorial; }
    // The window in the game's own units, where the tutorial's frames must stay.
    ofRectangle visibleScreen() const;
    const std::vector<MatchTrixReaction>& getReactions() const { return m_reactions; }
    Game* getCurrentGame() const { return m_game; }
    const std::string& getTarget() const { return m_target.getTarget(); }
    // A picture that fadeLeftovers moves from one list to the other is counted once, so the sum
    // falls only when a node is really removed.
    std::size_t flyingCount() const { return m_flyAway.size() + m_leftovers.size(); }

private:
    friend class MatchTrixTestAccess;

    // The qualifier is needed: a bare isPaused() here would find this method and call itself
    // without end.
    bool isPaused() const { return Pause::isPaused(); }
    bool kidsSafe() const;
    bool isFree(int row, int column) const;
    bool rests(int row, int column) const;
    bool isSteady(int row, int column) const;
    std::vector<std::pair<int, int>> neighbours(int row, int column) const;
    void playSound(const std::string& name) const;
    void postEvent(const std::string& name, const std::string& json);
    void postSlot(int slot, const std::string& element);
    void releaseField();
    void updateHud(float dt);
    void updateLists(float dt);
    void evaluateFresh(int row, int column);
    std::unique_ptr<RenderedTetrisElement> makePicture(const std::string& name);
    void fitToCell(RenderedTetrisElement* picture) const;
    void addToFlyAway(std::unique_ptr<graphic::Graphic> node);
    std::unique_ptr<graphic::Graphic> smokePuff(const ofPoint& at) const;
    void collectField();
    void dropFalling(int x, int y);

    int m_state = kPlaying;
    bool m_setupDone = false;
    int m_modal = 0;
    float m_playedTime = 0.0f;
    float m_difficulty = 0.0f;
    int m_controlMode = 1;
    int m_fallMode = 1;
    Elements m_elements;
    int m_foundCount = 0;
    std::vector<MatchTrixReaction> m_reactions;
    // dropFalling adds one to key 0 for every drop; the constructor of the struct creates that
    // key.
    MatchTrixActivity m_activity;
    std::vector<std::string> m_usable;
    std::vector<std::string> m_openAtLevelStart;
    int m_scoresAtLevelStart = 0;
    std::vector<std::string> m_queue;
    int m_queueLength = 3;
    // Also sets how far merging pictures overlap: animateFirstMerge takes a quarter of it less 4,
    // which is 12 for 64.
    int m_cellWidth = 64;
    int m_cellHeight = 64;
    int m_spacingX = -12;
    int m_spacingY = -12;
    EltsGrid m_grid;
    int m_configWidth = 6;
    int m_configHeight = 7;
    ofPoint m_gridOrigin{-2.0f, 42.0f};
    bool m_dragging = false;
    ofPoint m_touchPoint;
    ofPoint m_dragPrevious;
    ofPoint m_dragLast;
    ofPoint m_dragStartPicture;
    float m_touchTimer = 0.0f;
    float m_tapMaxTime = 0.3f;
    bool m_touchBegan = false;
    bool m_touchInside = false;
    float m_settleSpeed = 150.0f;
    std::vector<std::string> m_fallingPartners;
    float m_stepDuration = 1.5f;
    float m_stepDurationEasy = 3.5f;
    float m_stepDurationHard = 1.2f;
    // dropFalling raises this to m_stepDuration so that the current step counts as used up.
    float m_stepTime = 0.0f;
    int m_fallSubsteps = 2;
    int m_substep = 0;
    float m_hintInterval = 1.5f;
    float m_hintTime = 0.0f;
    int m_hintRadiusEasy = 5;
    int m_hintRadiusHard = 2;
    // Declared after m_elements and m_grid, as are the aim and both animation lists, so these
    // pictures are destroyed before them.
    std::unique_ptr<RenderedTetrisElement> m_falling;
    std::unique_ptr<RenderedTetrisElementAim> m_aim;
    // Nodes animated outside the grid: smoke puffs, and the whole field at a level up or game
    // over. The order counts, as both closing animations run through it from the back.
    std::vector<std::unique_ptr<graphic::Graphic>> m_flyAway;
    // Nodes that only have to fade out: the trace of a drop and pictures taken out of m_flyAway.
    std::vector<std::unique_ptr<graphic::Graphic>> m_leftovers;
    // Borrowed images, one of which is picked at random for each puff. The list may be empty, and
    // a puff is then made with a null image.
    std::vector<ScalingImage*> m_smokeImages;
    // Borrowed and may be null; a drop then simply shows no trace.
    ScalingImage* m_traceImage = nullptr;
    float m_freshTimerLength = 0.5f;
    // The alpha at which a merge leaves its product, about half of the full 255.
    int m_freshAlpha = 127;
    int m_mergeDirection = 0;
    HudElements m_hud;
    std::vector<MatchTrixLevel> m_levels;
    std::string m_swapElement;
    Game* m_game = nullptr; // not owned
    float m_autosaveTime = 0.0f;
    float m_autosaveInterval = 5000.0f;
    MatchTrixTut m_tutorial;
    bool m_restartRequested = false;
    MatchTrixScore m_score;
    TargetElement m_target;
};
