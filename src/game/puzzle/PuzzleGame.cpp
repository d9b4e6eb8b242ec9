/*
 * Treats the elements as counted units: tryReaction gives one unit of each result and takes one of
 * each source, and undo does the reverse. Both then run the analyzer again, since progress and
 * hints are read from its last search, and both end in a save. tryReaction itself asks neither
 * hasFreeSlot nor hasEnoughElements. The newest reaction sits at the back of the last-reactions
 * list, where undo takes it from.
 */
#include "game/puzzle/PuzzleGame.h"

#include "core/app/Application.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"

#include <algorithm>
#include <map>

PuzzleGame::PuzzleGame()
{
    setProperty("showStatusBar", "1");
}

PuzzleGame::~PuzzleGame() = default;

void PuzzleGame::reset(int type)
{
    Game::reset(type);
    // A full reset clears the properties: the reaction screens still show the status bar.
    if (!hasProperty("showStatusBar"))
        setProperty("showStatusBar", "1");
    // The analyzer reads the episode when it is built, so each reset builds a new one, and only
    // after the base reset has put the episode's stock in place.
    m_analyzer = std::make_unique<PuzzleDeadEndAnalyzer>(*this);
    m_analyzer->run();
}

std::string PuzzleGame::getEpisodeParameter(const std::string& name) const
{
    const LogicEpisode* episode = getEpisode();
    return episode != nullptr ? episode->getParameter(name) : std::string();
}

std::string PuzzleGame::getTargetElement() const
{
    return getEpisodeParameter("targetElement");
}

void PuzzleGame::getGroupElements(const std::string& group, bool, std::vector<ElementInfo*>& list) const
{
    // Emptied first, so an unknown group gives an empty list and not the caller's old entries.
    list.clear();
    const ElementsByGroup& byGroup = getOpenedElementsByGroup();
    const auto members = byGroup.find(group);
    if (members == byGroup.end())
        return;
    for (const auto& [name, record] : members->second) {
        // A record with 3 units is pushed three times, as the same pointer. The cap bounds the
        // list for a very large count, and a count of 0 or less adds nothing.
        const std::int64_t units = std::min(record->getCount(), kMaxListedPieces);
        for (std::int64_t i = 0; i < units; ++i)
            list.push_back(record);
    }
}

std::int64_t PuzzleGame::getGroupStock(const std::string& group) const
{
    const ElementsByGroup& byGroup = getOpenedElementsByGroup();
    const auto members = byGroup.find(group);
    if (members == byGroup.end())
        return 0;
    std::int64_t units = 0;
    for (const auto& [name, record] : members->second)
        units += std::max<std::int64_t>(record->getCount(), 0);
    return units;
}

bool PuzzleGame::hasFreeSlot(const ReactionSource& sources, const ReactionResult& results, int limit) const
{
    if (results.isEmpty())
        return true;
    // The net change of units per group. With a limit of 10 and 10 units held, a reaction that
    // takes one unit from the group and gives one back changes it by 0 and passes; with two
    // results in that group the change is 1, and 11 is refused.
    std::map<std::string, std::int64_t> balance;
    for (const std::string& name : results) {
        if (const ElementInfo* record = findElement(name))
            ++balance[record->getGroup()];
    }
    // Sources of groups that receive nothing do not free a place anyone needs.
    for (const std::string& name : sources) {
        const ElementInfo* record = findElement(name);
        if (record == nullptr)
            continue;
        const auto found = balance.find(record->getGroup());
        if (found != balance.end())
            --found->second;
    }
    for (const auto& [group, change] : balance) {
        // A group that receives something is tested even when its net change is 0, so one already
        // above the limit refuses the reaction.
        if (limit < getGroupStock(group) + change)
            return false;
    }
    return true;
}

bool PuzzleGame::hasEnoughElements(const ReactionSource& sources) const
{
    // Counted by name because a source may repeat: an element combined with itself needs 2 units,
    // and a stock of 1 is refused.
    std::map<std::string, std::int64_t> needed;
    for (const std::string& name : sources)
        ++needed[name];
    for (const auto& [name, units] : needed) {
        const ElementInfo* record = findElement(name);
        if (record == nullptr || record->getCount() < units)
            return false;
    }
    return true;
}

void PuzzleGame::tryReaction(const ReactionSource& sources)
{
    const ReactionTable& table = getReactionTable();
    const auto entry = table.find(sources);
    // An unknown combination, or one without results, ends here with nothing taken, recorded or
    // saved.
    if (entry == table.end() || entry->getResults().isEmpty())
        return;
    // Copied: opening results rebuilds the table.
    const LogicReactionInfo reaction(*entry);
    const std::string target = getTargetElement();
    if (!isCompleted() && !target.empty() && reaction.getResults().contains(target)) {
        setProperty("gameWin", "1");
        setCompletedAndReport(true);
    }
    addLastReaction(reaction);
    recordReaction(reaction);
    clearNewElementsOfLastReaction();
    // Results come in before sources go out. An element that is both, with 1 unit held, goes to 2
    // and back to 1; the other way round it would reach 0 and leave the opened views.
    for (const std::string& name : reaction.getResults())
        openElement(name, 0, true);
    for (const std::string& name : reaction.getSources())
        consumeUnit(name, false);
    if (m_analyzer)
        m_analyzer->run();
    // The save carries the pair flags: they are made before it is written.
    updatePairFlags();
    save();
}

void PuzzleGame::addLastReaction(const LogicReactionInfo& reaction)
{
    LastReactions& list = getLastReactions();
    LogicReactionInfo stamped(reaction);
    stamped.setTime(GameServices::instance().getLastUpdateTime());
    list.push_back(std::move(stamped));
    // Drops from the front, where the oldest are, so the back stays the reaction that undo
    // reverses.
    while (list.size() > kMaxLastReactions)
        list.pop_front();
}

void PuzzleGame::recordReaction(const LogicReactionInfo& reaction)
{
    (void)recordMadeReaction(reaction);
}

void PuzzleGame::unrecordReaction(const LogicReactionInfo& reaction, bool erase)
{
    AllReactions& made = madeReactions();
    const auto found = made.find(ReactionInfo(reaction));
    if (found == made.end())
        return;
    // Entries of the set cannot be changed in place, so the node is taken out, counted down and
    // put back only while makings remain. A reaction made twice returns with one; one made once is
    // not put back and goes with the node.
    auto node = made.extract(found);
    node.value().removeMade();
    if (!erase && node.value().isMade())
        made.insert(std::move(node));
}

void PuzzleGame::consumeUnit(const std::string& name, bool all)
{
    if (name.empty())
        return;
    ElementInfo* record = findElement(name);
    if (record == nullptr)
        return;
    if (all)
        record->setCount(0);
    else
        record->decrementCount();
    if (record->getCount() > 0)
        return;
    removeFromOpenedViews(*record);
}

std::pair<std::uint32_t, std::uint32_t> PuzzleGame::getProgress(bool, bool, bool)
{
    if (!m_analyzer)
        return {0, PuzzleDeadEndAnalyzer::kDefaultMinimum};
    const auto [found, total] = m_analyzer->getProgress();
    // Raised to 0 before the cast, as -1 would turn into 4294967295.
    return {static_cast<std::uint32_t>(std::max(found, 0)), static_cast<std::uint32_t>(std::max(total, 0))};
}

LogicReactionInfo PuzzleGame::pickHintReaction()
{
    const LogicReactionInfo* hint = m_analyzer ? m_analyzer->getHintReaction() : nullptr;
    // Returned as a copy, because the pointer leads into the analyzer, which the next reset
    // replaces. An empty reaction means there is no hint.
    return hint != nullptr ? *hint : LogicReactionInfo();
}

// ---- undo

std::string PuzzleGame::undoRecordText(const LogicReactionInfo& reaction) const
{
    // The results go away and the sources come back: the undo screen plays it that way round.
    Json document;
    document.add("game", JsonType::String).setString(getEpisode() != nullptr ? getEpisode()->getName() : "");
    JsonRef sources = document.add("sources", JsonType::Array);
    // For A + B = C the "sources" are the plain name C, while the "results" are objects for A and
    // B, each with "new" set to false.
    for (const std::string& name : reaction.getResults())
        sources.add("", JsonType::String).setString(name);
    JsonRef results = document.add("results", JsonType::Array);
    for (const std::string& name : reaction.getSources()) {
        JsonRef entry = results.add("", JsonType::Object);
        entry.add("name", JsonType::String).setString(name);
        entry.add("new", JsonType::Bool).setBool(false);
    }
    document.add("isUndo", JsonType::Bool).setBool(true);
    return document.toString();
}

void PuzzleGame::undo()
{
    LastReactions& list = getLastReactions();
    if (list.empty())
        return;
    // A copy, since the entry is still needed for the message and the stock while pop_back
    // destroys the original.
    const LogicReactionInfo reaction = list.back();
    // The flow names each game by its episode's package, so this is the current game's name.
    if (Application* application = Application::instance())
        application->getMessageQueue().addMessage(kMessageName, undoRecordText(reaction));
    applyUndo(reaction);
    list.pop_back();
    if (m_analyzer) {
        // Cleared before the search, because a stored dead end would go on holding the progress at
        // its old value.
        m_analyzer->clearDeadEndProgress();
        m_analyzer->run();
    }
    if (isCompleted()) {
        const auto [found, total] = getProgress(false, false, false);
        // The win is withdrawn only when the progress is no longer full after the undo.
        if (found != total) {
            setCompletedAndReport(false);
            setProperty("showWinDlg", "0");
        }
    }
    // Written after the list is shortened and the win settled; the save inside applyUndo comes
    // before both.
    save();
}

void PuzzleGame::applyUndo(const LogicReactionInfo& reaction)
{
    // Units come in before units go out, as in tryReaction, so an element on both sides does not
    // touch 0 on the way.
    for (const std::string& name : reaction.getSources())
        openElement(name, 0, true);
    for (const std::string& name : reaction.getResults()) {
        consumeUnit(name, false);
        if (const ElementInfo* record = findElement(name))
            removeCount(record->getGroup());
    }
    unrecordReaction(reaction);
    updatePairFlags();
    save();
}
