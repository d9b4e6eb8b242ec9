// The falling game's state: the element table, new games, the save, level up and game over.
#include "minigames/matchtrix/MatchTrix.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/LogicEpisode.h"
#include "minigames/graphic/Effector.h"
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "minigames/matchtrix/MatchTrixSave.h"
#include "minigames/matchtrix/MiniGameBestScore.h"
#include "minigames/matchtrix/ReactionLookups.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "minigames/matchtrix/RenderedTetrisElementAim.h"
#include "render/widgets/WidgetServices.h"

#include <algorithm>
#include <cmath>

namespace {

// New games take their first elements from this package's episode, whichever game is current.
constexpr char kMainGame[] = "main_game_1";
constexpr char kLevelUpBoxFile[] = "/message_box/msg_box_yorn.xml";
constexpr char kGameOverBoxFile[] = "/message_box/message_box_minigame_end.xml";
constexpr char kLeaderboard[] = "500202";

} // namespace

MatchTrixElement* MatchTrix::findElement(const std::string& name)
{
    // An empty name stands for an empty cell in the save, so it finds nothing even if the table
    // has an entry under the empty key. A pointer returned here lasts only until loadGameData()
    // clears the table.
    if (name.empty())
        return nullptr;
    const auto found = m_elements.find(name);
    return found != m_elements.end() ? &found->second : nullptr;
}

bool MatchTrix::kidsSafe() const
{
    const Config* config = Application::currentConfig();
    return config != nullptr && config->getBool(cfg::kOptionsKidsSafe);
}

void MatchTrix::loadGameData()
{
    // Cleared before the game is looked up, so without a current game the tables stay empty
    // instead of keeping the last game's entries.
    m_elements.clear();
    m_reactions.clear();
    GameFlow* flow = widgetServices().getGameFlow();
    m_game = flow != nullptr ? flow->getCurrentGame() : nullptr;
    if (m_game == nullptr)
        return;
    for (const auto& [name, info] : m_game->getVisibleElements())
        m_elements.try_emplace(name, *info, false);
    if (const LogicEpisode* episode = m_game->getEpisode())
        for (const LogicReactionInfo& reaction : episode->getReactionTable().getReactions())
            if (reaction.isPairReaction())
                m_reactions.push_back(MatchTrixReaction::fromRecord(reaction.copyResults()));
}

void MatchTrix::start()
{
    // The tables must be filled first: begin(1) tries load(), which needs m_game for the saved
    // text and m_elements to recognise the saved names.
    loadGameData();
    if (!m_setupDone)
        setupTutorial();
    removeHudTagged("lvlComplete");
    begin(1);
}

std::vector<std::string> MatchTrix::listOpenedElements() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : m_elements)
        if (entry.opened && !name.empty())
            names.push_back(name);
    return names;
}

void MatchTrix::newGame()
{
    // The levels are built from the number of visible elements, with 0 when there is no game.
    m_levels = buildMatchTrixLevels(m_game != nullptr ? static_cast<int>(m_game->getVisibleElements().size()) : 0);
    m_tutorial.resetProgress();
    m_playedTime = 0.0f;
    m_foundCount = 0;
    m_swapElement.clear();
    for (auto& [name, entry] : m_elements)
        entry.opened = false;
    m_grid.clear();
    m_grid.resize(m_configWidth, m_configHeight);
    m_usable.clear();
    GameFlow* flow = widgetServices().getGameFlow();
    const LogicEpisode* first = flow != nullptr ? flow->getGamePackages().findEpisode(kMainGame) : nullptr;
    if (first == nullptr)
        ofLog(OF_WARNING, "Falling game: no game \"%s\" names the first elements; the field starts empty.", kMainGame);
    else
        for (const std::string& name : first->getStartElements()) {
            // The current game may not show a start element of the main game. Such a name gets a
            // new entry, which must be given its name by hand because it is default-constructed.
            auto [entry, made] = m_elements.try_emplace(name);
            if (made)
                entry->second.setName(name);
            entry->second.opened = true;
            m_usable.push_back(name);
            ++m_foundCount;
        }
    // Taken once the start elements are open, so that a restart of the first level through
    // begin(2) brings them back.
    m_openAtLevelStart = listOpenedElements();
    m_scoresAtLevelStart = 0;
}

// Type 0 starts a new run, type 2 restarts the level from the elements and score held at its
// start, and any other type loads the saved run, or starts a new one if load() fails.
void MatchTrix::begin(int type)
{
    // newGame() does not touch the score, so it is zeroed here; a restart or a loaded run then
    // sets its own.
    m_score.setScore(0);
    m_score.setPending(0);
    if (type == 0) {
        newGame();
    } else if (type == 2) {
        m_playedTime = 0.0f;
        m_foundCount = 0;
        for (auto& [name, entry] : m_elements)
            entry.opened = false;
        // Names the table lacks are skipped and not counted as found.
        for (const std::string& name : m_openAtLevelStart)
            if (MatchTrixElement* entry = findElement(name)) {
                entry->opened = true;
                ++m_foundCount;
            }
        m_usable = m_openAtLevelStart;
        m_score.setScore(m_scoresAtLevelStart);
    } else if (!load()) {
        newGame();
    }
    m_target.setOwner(this);
    // The target is picked from the opened elements, so this has to follow the branches above that
    // open them.
    m_target.pick(listOpenedElements(), m_reactions, kidsSafe());
    m_state = kPlaying;
    m_hintInterval = 1.5f;
    m_hintTime = 0.0f;
    // The width less one is the distance between the first and last columns: 7 on a field 8 wide.
    m_hintRadiusEasy = m_grid.getWidth() - 1;
    m_hintRadiusHard = 2;
    m_fallingPartners.clear();
    m_queue.clear();
    for (int i = 0; i < m_queueLength; ++i)
        fillQueue();
    // m_modal is 1 for the level-up box, 2 for the game-over box and 0 for none. A level-up mark
    // is dropped here if the current level's threshold is already reached.
    if (const MatchTrixLevel* level = currentLevel();
        level != nullptr && level->threshold <= m_foundCount && m_modal == 1) {
        m_modal = 0;
        removeHudTagged("lvlComplete");
    }
    spawn();
    postScore(false);
    postFound(false);
    // Reset before difficulty() is called below, since it reads the previous count of kind 0.
    for (auto& [kind, counts] : m_activity.counts)
        counts = MatchTrixActivity::Counts{};
    m_difficulty = difficulty();
}

float MatchTrix::difficulty()
{
    const MatchTrixLevel* level = currentLevel();
    if (level == nullptr)
        return 0.0f;
    MatchTrixDifficultyInput input;
    input.playedTime = m_playedTime;
    input.foundCount = m_foundCount;
    input.previousDrops = m_activity.counts[0].previous;
    input.windowLength = m_activity.windowLength;
    int free = 0;
    for (int depth : columnDepths())
        free += depth;
    const int cells = m_grid.getWidth() * m_grid.getHeight();
    // With 150 free cells out of 200 the share is 0.75. A grid without cells counts as wholly
    // free, which also avoids dividing by zero.
    input.freeShare = cells > 0 ? static_cast<float>(free) / static_cast<float>(cells) : 1.0f;
    return matchTrixDifficulty(*level, input);
}

void MatchTrix::save()
{
    if (m_game == nullptr)
        return;
    MatchTrixSave state;
    const MatchTrixLevel* level = currentLevel();
    state.level = level != nullptr ? level->name : std::string();
    state.survivalMode = isMatchTrixSurvival(m_levels);
    state.score = m_score.getScore();
    state.gridWidth = m_grid.getWidth();
    state.gridHeight = m_grid.getHeight();
    state.playedTime = m_playedTime;
    // Each cell adds one entry to both lists, even when empty, so cell i is the same in each and
    // load() can recover its place from i alone. On a field 8 wide, row 2 and column 3 give i =
    // 19.
    for (int row = 0; row < m_grid.getHeight(); ++row)
        for (int column = 0; column < m_grid.getWidth(); ++column) {
            const RenderedTetrisElement* picture = m_grid.at(column, row).getPicture();
            const MatchTrixElement* element = picture != nullptr ? picture->getElement() : nullptr;
            state.contents.push_back(element != nullptr ? element->getName() : std::string());
            state.flags.push_back(picture != nullptr ? std::to_string(picture->getFlags()) : std::string());
        }
    const std::string tutorial = m_tutorial.doneSequences(std::string(1, MatchTrixSave::kSeparator));
    if (!tutorial.empty())
        state.tutorial = ofSplitString(tutorial, std::string(1, MatchTrixSave::kSeparator));
    // The level-start pair is what a restart returns to; foundElts holds what is open now. Both
    // are saved so that a loaded run can still restart its level.
    state.openAtLevelStart = m_openAtLevelStart;
    state.scoresAtLevelStart = m_scoresAtLevelStart;
    state.foundElts = listOpenedElements();
    state.swapElement = m_swapElement;
    // The property has to be set before m_game->save() below, so that the game is saved with the
    // new text.
    m_game->setProperty("userData", state.toText());
    MiniGameBestScore::record(m_game, state.score);
    m_game->save();
}

// Restores the run that save() wrote. A false result makes begin() call newGame(), which rebuilds
// the levels, grid and found elements, so an early return need not undo anything here.
bool MatchTrix::load()
{
    if (m_game == nullptr || !m_game->hasProperty("userData"))
        return false;
    const std::string text = m_game->getProperty("userData");
    // Rebuilt from scratch so that the saved level is applied to a fresh list, not to one marked
    // by an earlier run.
    m_levels = buildMatchTrixLevels(static_cast<int>(m_game->getVisibleElements().size()));
    releaseField();
    // Checked against the configured size, not the present grid, so changing the configured field
    // size discards an older run.
    const std::optional<MatchTrixSave> state = MatchTrixSave::fromText(text, m_configWidth, m_configHeight);
    if (!state) {
        ofLog(OF_NOTICE, "Falling game: the saved run is not for this field or version; a new game starts.");
        return false;
    }
    applySavedMatchTrixLevel(m_levels, state->level, state->survivalMode);
    m_grid.clear();
    m_grid.resize(m_configWidth, m_configHeight);
    m_playedTime = state->playedTime;
    m_score.setScore(state->score);
    m_usable.clear();
    m_foundCount = 0;
    for (auto& [name, entry] : m_elements)
        entry.opened = false;
    m_openAtLevelStart = state->openAtLevelStart;
    m_scoresAtLevelStart = state->scoresAtLevelStart;
    // Holds the saved names that the table knows; replacements for unknown cell names are drawn
    // from it.
    std::vector<std::string> found;
    for (const std::string& name : state->foundElts)
        if (MatchTrixElement* entry = findElement(name)) {
            found.push_back(name);
            entry->opened = true;
            ++m_foundCount;
            std::vector<std::string> partners;
            // An element without a partner in m_reactions still counts as found but is left out of
            // m_usable.
            reactionPartners(name, m_reactions, partners);
            if (!partners.empty())
                m_usable.push_back(name);
        }
    m_grid.clear();
    const int cells = m_grid.getWidth() * m_grid.getHeight();
    // The list may be shorter or longer than the grid: cells past its end stay empty, and entries
    // past the last cell are ignored.
    for (int i = 0; i < static_cast<int>(state->contents.size()) && i < cells; ++i) {
        std::string name = state->contents[static_cast<std::size_t>(i)];
        if (name.empty())
            continue;
        if (findElement(name) == nullptr) {
            // A name the table lacks is replaced by a found element, if any.
            if (found.empty())
                continue;
            // Scaling by the size less one keeps a random value of 1 on the last index. With 5
            // found elements, 0.6 gives 2.4, so index 2.
            const float pick = matchTrixUnitRandom() * static_cast<float>(found.size() - 1);
            name = found[static_cast<std::size_t>(pick)];
            if (findElement(name) == nullptr)
                continue;
        }
        auto picture = makePicture(name);
        // cellCentre() takes the row first, while m_grid.at() takes the column first. On a field 8
        // wide, i = 19 is row 2, column 3.
        picture->setPosition(cellCentre(i / m_grid.getWidth(), i % m_grid.getWidth()));
        m_grid.at(i % m_grid.getWidth(), i / m_grid.getWidth()).setPicture(std::move(picture));
    }
    // A second pass, because flags can only be applied to pictures that the first pass has placed.
    for (int i = 0; i < static_cast<int>(state->flags.size()) && i < cells; ++i) {
        RenderedTetrisElement* picture = m_grid.at(i % m_grid.getWidth(), i / m_grid.getWidth()).getPicture();
        const std::string& flags = state->flags[static_cast<std::size_t>(i)];
        if (picture == nullptr || flags.empty())
            continue;
        char* end = nullptr;
        const long value = std::strtol(flags.c_str(), &end, 10);
        // The whole text must be a number, so "12x" is skipped. Only the kFresh bit is restored;
        // other saved bits have no effect here.
        if (end == flags.c_str() || *end != '\0' || (value & RenderedTetrisElement::kFresh) == 0)
            continue;
        picture->setAlpha(m_freshAlpha);
        markFresh(picture);
        // The save records that a picture was fresh but not for how long, so the effector gets the
        // full m_freshTimerLength again.
        picture->addEffector(std::make_unique<graphic::Effector>(0.0f, m_freshTimerLength, false));
    }
    m_tutorial.resetProgress();
    for (const std::string& name : state->tutorial)
        if (!name.empty())
            m_tutorial.markDone(name);
    m_swapElement = state->swapElement;
    return true;
}

// Returns true only when the element was not open before. The count, the sound and the posted
// found count depend on that, so opening it again changes nothing.
bool MatchTrix::openElement(const std::string& name)
{
    auto [entry, made] = m_elements.try_emplace(name);
    if (made)
        entry->second.setName(name);
    const bool isNew = !entry->second.opened;
    if (isNew) {
        ++m_foundCount;
        playSound("new_element");
        postFound(true);
    }
    entry->second.opened = true;
    return isNew;
}

void MatchTrix::showLevelUp(MatchTrixLevel& level)
{
    // Marked before save() and the box text, which both ask currentLevel() for the level to name.
    level.completed = true;
    m_state = kLevelUpAnimation;
    m_playedTime = 0.0f;
    // The new level's starting point is recorded before save(), so the saved run and a later
    // begin(2) both return to this moment.
    m_openAtLevelStart = listOpenedElements();
    m_scoresAtLevelStart = m_score.getScore();
    save();
    playLevelUpSpin();
    const MatchTrixLevel* next = currentLevel();
    // The translated title is passed as an argument, so a percent sign in it is not read as a
    // format. Without a next level, nothing follows the blank line.
    const std::string text = ofFormatStringChecked("%s\n\n%s", Localization::translate("LVL_UP").c_str(),
                                                   next != nullptr ? next->info.c_str() : "");
    GameFlowServices::instance().setupMessageBox(kLevelUpBoxFile, this, kLevelUpTag, text, "CONTINUE", "");
    m_modal = 1;
}

void MatchTrix::showGameOver()
{
    // The text is data: a format that does not fit the score is written as it stands.
    const std::string text =
        ofFormatStringChecked(Localization::translate("MT_YOUR_SCORE").c_str(), m_score.getScore());
    GameFlowServices::instance().setupMessageBox(kGameOverBoxFile, this, kGameOverTag, text, "CONTINUE", "");
    // The run starts again below this score once the box closes; the best keeps it.
    MiniGameBestScore::record(m_game, m_score.getScore());
    Json json;
    json.add("name", JsonType::String).setString(kLeaderboard);
    json.add("score", JsonType::Integer).setInt(m_score.getScore());
    // The event gets a pointer to a local object, so a handler must not keep it after the
    // dispatch.
    dispatchNamedEvent("event_gamecenter_report_score", this, &json);
    m_modal = 2;
}

// Game over restarts the level through begin(2), which sets the state and spawns by itself. After
// a level-up the field and score carry on, so only the displays, the state and the next spawn are
// handled here. Other tags are ignored.
void MatchTrix::dialogClosed(Dialog*, unsigned tag)
{
    if (tag == kGameOverTag) {
        m_modal = 0;
        begin(2);
    } else if (tag == kLevelUpTag) {
        m_modal = 0;
        postScore(true);
        postFound(true);
        m_state = kPlaying;
        spawn();
    }
}

// The falling piece and the queue are not part of the save, which covers only the grid cells;
// begin() makes new ones. Without a game save() does nothing, but the release still happens.
void MatchTrix::saveAndRelease()
{
    save();
    releaseField();
    m_queue.clear();
    m_state = kStopped;
}

// Drops what moves above or outside the grid and leaves m_grid alone, so a caller that wants an
// empty field must clear it too, as load() does.
void MatchTrix::releaseField()
{
    m_falling.reset();
    m_aim.reset();
    m_flyAway.clear();
    m_leftovers.clear();
}
