#pragma once

#include "core/device/DialogDelegate.h"
#include "minigames/directmatch/FieldGeometry.h"
#include "minigames/directmatch/Tutorial.h"
#include "minigames/graphic/GraphicsContainer.h"
#include "minigames/matchtrix/Grid.h"
#include "minigames/matchtrix/MatchTrixElement.h"
#include "minigames/matchtrix/MatchTrixReaction.h"
#include "minigames/matchtrix/Pause.h"
#include "render/widgets/Widget.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Game;

namespace graphic {
class RenderedText;
class WrappedText;
} // namespace graphic

namespace vo_directmatch {

class FieldAction;
class RenderedMatch2Element;

// One cell of a field grid: the tile in it, or none. The holder never deletes the tile.
struct GridElementHolder {
    RenderedMatch2Element* tile = nullptr;
};
// The field's grids, [row][column] inside; cells are read with at(x, y).
using Grid = ::Grid<GridElementHolder>;

// The swap-to-react field: neighbouring tiles swapped by the player react, results open
// and chain on, the field refills from above with opened elements. Draws its tiles through
// the scene graph; the Bejoined widget puts it on a screen.
class LayoutMatchDirect : public Widget, public Pause, public DialogDelegate {
public:
    using MatchElement = MatchTrixElement;
    using PairReaction = MatchTrixReaction;
    using CellPair = std::array<std::int32_t, 4>; // x0, y0, x1, y1
    struct RefillEntry {
        std::string name;
        std::int32_t weight = 0;
        std::int32_t runningSum = 0;
        bool noPartner = false;
    };
    struct Level {
        std::int32_t threshold = 0;
        std::string info;
        bool passed = false;
    };
    // View states.
    static constexpr std::int32_t kLog = 0;
    static constexpr std::int32_t kHelp = 1;
    static constexpr std::int32_t kLevelUp = 2;
    static constexpr std::int32_t kPlaying = 3;
    // Beyond this many cells a saved field is not ours.
    static constexpr std::int32_t kMaxCells = 4096;

    LayoutMatchDirect();
    ~LayoutMatchDirect() override;

    void update(const ZTime& dt) override;
    void drawContent() override;
    void keyPressed(int key) override;

    // Begins or resumes a run: a live field is released first.
    virtual void start();
    virtual bool fieldTouchDown(std::int32_t x, std::int32_t y);
    virtual bool fieldTouchMoved(std::int32_t x, std::int32_t y);
    virtual bool fieldTouchUp(std::int32_t x, std::int32_t y);
    virtual void saveGame() { save(); }
    virtual void onDialogClosed(Dialog* dialog, unsigned tag);
    void dialogClosed(Dialog* dialog, unsigned tag) override { onDialogClosed(dialog, tag); }

    // Element and reaction tables.
    void readElements(Game* game);
    // The tables from plain lists (readElements' second half): visible elements by name and
    // the game's pair reactions in table order.
    void setTables(const std::map<std::string, LogicElementInfo>& visible, const std::vector<PairReaction>& reactions);
    const PairReaction* findReaction(const std::string& a, const std::string& b) const;
    bool isKidsSafeReaction(const PairReaction& reaction) const;
    const PairReaction* reactionOfTiles(const RenderedMatch2Element* tile, const RenderedMatch2Element* other) const;

    // Opened elements and the refill pool.
    void updateOpenedElements(const std::vector<std::string>& names);
    void extendRefillPool(const std::vector<std::string>& names);
    void computeRefillWeights();
    std::string pickRefillElement();
    void newGame();

    // Falling.
    bool isCellFree(CellPos cell) const;
    CellPos fallTarget(CellPos cell) const;
    void settleTiles();
    void scheduleColumnFall(std::int32_t column);
    void startFall(RenderedMatch2Element* tile, const ofPoint& from, CellPos target, float delay);
    void dropNewTile(std::int32_t x, std::int32_t y, RenderedMatch2Element* tile, float delay);
    void refillField();
    void settleAndRefill();
    bool landFallingTiles();
    bool isAnythingFalling() const;

    // Pairs.
    std::vector<CellPair> possiblePairs();
    void checkForPairs();
    void reshuffle();
    // Releases tiles, texts, actions and overlay without running any follow-up.
    void clearField();

    // Field actions' side.
    void queueAction(std::unique_ptr<FieldAction> action);
    void commitAction(RenderedMatch2Element* tile, RenderedMatch2Element* otherTile, CellPos otherCell, CellPos cell);
    // Opens the new results; returns how many were new.
    int openElement(const PairReaction& reaction, bool requestTutorial);
    void addScore(std::int32_t points);
    void levelUp();
    // A new tile for the element of that name; null when the table has none.
    std::unique_ptr<RenderedMatch2Element> makeTile(const std::string& name);
    // The tile in a settled cell, or null (also outside the field).
    RenderedMatch2Element* settledTile(CellPos cell) const;
    // Takes the tile out of a settled cell; null when there is none.
    RenderedMatch2Element* takeSettled(CellPos cell);
    void putSettled(CellPos cell, RenderedMatch2Element* tile);
    bool isInside(CellPos cell) const;
    // Places a tile at a cell: effectors removed, centred there.
    void placeAt(RenderedMatch2Element* tile, CellPos cell) const;

    // Flow.
    bool load();
    void save();
    std::string saveText();
    void buildLevels();
    void trySwap(CellPos from, CellPos to);
    void selectCell(CellPos cell);
    static bool areNeighbours(CellPos a, CellPos b);
    void resetRunningTiles();
    void onCommand(const std::string& command);
    void showHint();
    void hintPair(const CellPair& pair);
    void afterLanding();
    void processMatchQueue();
    void processShuffleQueue();
    void checkVoid();
    void completeLevel();
    void nextLevel();
    void postOpenedEvent(bool playAni);
    void postScoreEvent(bool playAni);
    void createHelpText();
    void removeGraphicsNamed(const std::string& tag);
    // The field's update with a time in seconds (what update runs).
    void step(float dt);

    // Readers for the widget, the actions and the tests.
    const FieldGeometry& geometry() const { return m_geometry; }
    FieldGeometry& geometry() { return m_geometry; }
    LandingClick& landingClick() { return m_click; }
    std::int32_t getGridWidth() const { return m_gridWidth; }
    std::int32_t getGridHeight() const { return m_gridHeight; }
    void setGridSize(std::int32_t width, std::int32_t height);
    const std::vector<CellPos>& directions() const { return m_directions; }
    Grid& settledGrid() { return m_settled; }
    Grid& fallingGrid() { return m_falling; }
    const std::map<std::string, MatchElement>& elements() const { return m_elements; }
    const std::vector<std::string>& opened() const { return m_opened; }
    // The opened list as a save or the field's own progress leaves it; the flags follow.
    void setOpened(const std::vector<std::string>& names)
    {
        m_opened = names;
        updateOpenedElements(m_opened);
    }
    const std::vector<RefillEntry>& refillPool() const { return m_refillPool; }
    const std::deque<std::unique_ptr<FieldAction>>& matchQueue() const { return m_matchQueue; }
    const std::deque<std::unique_ptr<FieldAction>>& shuffleQueue() const { return m_shuffleQueue; }
    std::deque<std::unique_ptr<FieldAction>>& shuffleQueueForActions() { return m_shuffleQueue; }
    std::int32_t getScore() const { return m_score; }
    std::int32_t getState() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }
    std::vector<Level>& levels() { return m_levels; }
    std::int32_t getLevelIndex() const { return m_levelIndex; }
    void setLevelIndex(std::int32_t index) { m_levelIndex = index; }
    CellPos getSelectedCell() const { return m_selectedCell; }
    float getHintCountdown() const { return m_hintCountdown; }
    float getAutosaveCountdown() const { return m_autosaveCountdown; }
    Tutorial& tutorial() { return m_tutorial; }
    graphic::RenderedText* noReactionsText() const { return m_noReactionsText.get(); }
    graphic::GraphicsContainer& overlay() { return m_overlay; }
    Game* getGame() const { return m_game; }
    // The number of chain links of the current swipe.
    std::int32_t chainCount = 0;

protected:
    // The game the run belongs to; null keeps the field idle (start does nothing).
    virtual Game* runGame();

private:
    template <class Visit> void forEachTile(Visit visit);
    float cascadeDelay(CellPos cell) const;
    void processQueue(std::deque<std::unique_ptr<FieldAction>>& queue);
    void makeNoReactionsText();
    bool kidsSafe() const;

    FieldGeometry m_geometry;
    LandingClick m_click;
    std::int32_t m_gridWidth = 6;
    std::int32_t m_gridHeight = 7;
    std::int32_t m_swipeThreshold = 5;
    float m_hintDelay = 10.0f;
    float m_autosaveCountdown = 60.0f;
    graphic::GraphicsContainer m_overlay;
    bool m_touchArmed = false;
    std::map<std::string, MatchElement> m_elements;
    std::vector<PairReaction> m_reactions;
    std::map<std::string, std::map<std::string, const PairReaction*>> m_reactionIndex;
    std::vector<std::string> m_opened;
    CellPos m_touchStart;
    float m_hintCountdown;
    std::vector<RefillEntry> m_refillPool;
    std::deque<std::unique_ptr<FieldAction>> m_matchQueue;
    std::deque<std::unique_ptr<FieldAction>> m_shuffleQueue;
    std::unique_ptr<graphic::RenderedText> m_noReactionsText;
    std::unique_ptr<graphic::WrappedText> m_helpText;
    std::int32_t m_score = 0;
    std::int32_t m_state = kPlaying;
    CellPair m_startupHintPair{0, 0, 0, 0};
    std::vector<Level> m_levels;
    std::int32_t m_levelIndex = 0;
    CellPos m_selectedCell{-1, -1};
    std::vector<CellPos> m_directions{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    Grid m_settled;
    Grid m_falling;
    Tutorial m_tutorial;
    Game* m_game = nullptr; // not owned
};

template <class Visit> void LayoutMatchDirect::forEachTile(Visit visit)
{
    for (std::int32_t x = 0; x < m_settled.getWidth(); ++x) {
        for (std::int32_t y = 0; y < m_settled.getHeight(); ++y) {
            visit(m_settled.at(x, y));
            if (m_falling.contains(x, y))
                visit(m_falling.at(x, y));
        }
    }
}

} // namespace vo_directmatch
