/*
 * Moves the progress of an older version into the current configuration and game saves. run takes
 * the pending old configuration, hands it to the product's convert and drops the pending text if
 * that succeeds. convert first checks that the save is an old one, then copies options, replays
 * the episodes reached through convertEpisodes and opens the elements listed in the old text
 * files. The steps share m_flow, and they mark commands as completed once their work is done or
 * skipped.
 */
#include "game/SaveConverter.h"

#include "core/app/Application.h"
#include "core/app/ICommodity.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/text/KeyValueMap.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "game/GameFlow.h"
#include "game/GameFlowServices.h"
#include "game/LogicCondition.h"
#include "game/conditions/Initial.h"

#include <memory>
#include <vector>

namespace {

constexpr char kConverterProperty[] = "converter";
constexpr char kUserDataProperty[] = "userData";

const std::pair<const char*, const char*> kVO16Keys[] = {
    {"sound", "options_sound"},       {"voice", "options_voice"},         {"music", "options_music"},
    {"pin_code", "options_pin_code"}, {"kids_safe", "options_kids_safe"}, {"tap_points", "tap_points"},
};

const std::pair<const char*, const char*> kVS14OptionKeys[] = {
    {"sound", "options_sound"},
    {"voice", "options_voice"},
    {"music", "options_music"},
    {"pin_code", "options_pin_code"},
    {"kids_safe", "options_kids_safe"},
    {"language", "options_language"},
    {"tap", "tap_points"},
};

const std::pair<const char*, const char*> kVS14GoodsKeys[] = {
    {"hint1", "initgame_params_hint1"},           {"hint2", "initgame_params_hint2"},
    {"hint3", "initgame_params_hint3"},           {"money", "initgame_params_mana"},
    {"show_final", "initgame_params_final_buy"},  {"show_unpaired", "initgame_params_nonpaired_buy"},
    {"luck", "initgame_params_luck_buy"},         {"no_repeat", "initgame_params_disable_repetitions_buy"},
    {"pentagram", "initgame_params_light_power"}, {"pentatype", "initgame_params_light_type"},
};

const std::pair<const char*, const char*> kQuestFiles[] = {
    {"quest_1", "found_elements_save_q1.txt"},
    {"quest_2", "found_elements_save_q2.txt"},
    {"quest_3", "found_elements_save_q3.txt"},
};

bool readDocument(const std::string& file, std::string& text)
{
    Device* device = Device::instance();
    Application* application = Application::instance();
    if (device == nullptr)
        return false;
    const std::string path = application != nullptr ? application->documentsPath(file) : file;
    return device->readFile(path, text);
}

// Calls step for each command of the episode's conditions, or of its Conditions::Initial ones
// alone. The binding is passed by reference, which lets step set completed on it. A missing game
// or episode makes the walk do nothing.
template <class Step> void forEachCommand(GameFlow& flow, const std::string& gameName, bool initialOnly, Step step)
{
    Game* game = flow.getGame(gameName);
    if (game == nullptr || game->getEpisode() == nullptr)
        return;
    for (ILogicCondition* condition : game->getEpisode()->getConditions().getConditions()) {
        if (initialOnly && dynamic_cast<Conditions::Initial*>(condition) == nullptr)
            continue;
        for (CommandBinding& command : condition->getCommands())
            step(*game, command);
    }
}

} // namespace

// An old save is known by the keys it has together with the version key it lacks. An unknown
// gameId gives false, so nothing is converted.
bool SaveConverter::isOldSave(const std::string& gameId, const Config& old)
{
    if (gameId == "VimbleYorn")
        return !old.has(cfg::kVersion) && old.has("max_episode") && old.has("has_save_princess") &&
               old.has("passed_save_princess");
    if (gameId == "VimbleSkarn")
        return old.has("max_episode") && !old.has(cfg::kVersion);
    return false;
}

bool SaveConverter::run(SaveConverter& converter, Config& current)
{
    std::unique_ptr<Config> old = current.takePendingUserConfig();
    if (!old)
        return false;
    if (!converter.convert(current, *old))
        return false;
    current.clearPendingUserConfig();
    ofLog(OF_NOTICE, "Save conversion: the old per-user save was converted.");
    return true;
}

// A key the old save lacks leaves the current value as it is instead of overwriting it with an
// empty one.
void SaveConverter::copyKey(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey)
{
    if (old.has(oldKey))
        current.setString(newKey, old.getString(oldKey));
}

// Sums instead of replacing: 12 old sessions and 3 current ones give 15. Calling it twice for one
// save would count the old amount twice.
void SaveConverter::addKey(Config& current, const Config& old, const std::string& oldKey, const std::string& newKey)
{
    if (old.has(oldKey))
        current.setULong(newKey, current.getULong(newKey) + old.getULong(oldKey));
}

void SaveConverter::applyOptions(const Config& current)
{
    GameFlowServices::instance().applyAudioOptions(current.getBool(cfg::kOptionsSound),
                                                   current.getBool(cfg::kOptionsVoice),
                                                   current.getBool(cfg::kOptionsMusic));
}

void SaveConverter::addFreeGood(const std::string& good, unsigned long amount)
{
    if (ICommodity* commodity = GameFlowServices::instance().getCommodity(good))
        commodity->add(amount, false);
}

// False also for a game already completed, so its elements are not opened and its unlock commands
// not run a second time.
bool SaveConverter::completeGame(Game* game)
{
    if (game == nullptr || game->isCompleted())
        return false;
    game->setCompletedAndReport(true);
    if (LogicEpisode* episode = game->getEpisode()) {
        for (const auto& entry : episode->getElementList().getElements())
            game->openElement(entry.first, 0, false);
        // The unlock commands of check_finish are carried out by hand here: the binding is marked
        // completed and the game named by its first parameter is unlocked.
        for (ILogicCondition* condition : episode->getConditions().getConditions()) {
            if (condition->getId() != "check_finish")
                continue;
            for (CommandBinding& command : condition->getCommands()) {
                if (command.command != "unlock")
                    continue;
                command.completed = true;
                if (!command.params.empty())
                    m_flow.unlockGame(command.params.front());
            }
        }
    }
    return true;
}

void SaveConverter::markInitialTeasers(const std::string& gameName)
{
    forEachCommand(m_flow, gameName, true, [](Game&, CommandBinding& command) {
        if (command.command == "show_teaser")
            command.completed = true;
    });
}

void SaveConverter::runInitialOpenElements(const std::string& gameName)
{
    forEachCommand(m_flow, gameName, true, [](Game& game, CommandBinding& command) {
        if (command.command != "open_element" || command.completed)
            return;
        // Set before opening and tested above, so a second call does not open the element again.
        command.completed = true;
        if (!command.params.empty())
            game.openElement(command.params.front(), 0, false);
    });
}

void SaveConverter::markLayoutAndNextDone(const std::string& gameName)
{
    forEachCommand(m_flow, gameName, false, [](Game&, CommandBinding& command) {
        if (command.command == "show_layout" || command.command == "next_episode")
            command.completed = true;
    });
}

void SaveConverter::skipTutorials(const std::string& gameName)
{
    Game* game = m_flow.getGame(gameName);
    if (game == nullptr || game->getEpisode() == nullptr)
        return;
    for (ILogicCondition* condition : game->getEpisode()->getConditions().getConditions()) {
        auto* logic = dynamic_cast<LogicCondition*>(condition);
        if (logic != nullptr && logic->isTutorial())
            logic->finish();
    }
}

// Opens each element named in the file, then completes the game if that was all of them. False
// means that the game, the file or the names are missing and nothing was changed.
bool SaveConverter::importFoundElements(const std::string& gameName, const std::string& file)
{
    Game* game = m_flow.getGame(gameName);
    std::string text;
    if (game == nullptr || !readDocument(file, text))
        return false;
    std::vector<std::string> names;
    splitString(names, text, "\r\n", true);
    if (names.empty())
        return false;
    for (const std::string& name : names)
        game->openElement(name, 0, false);
    const auto [found, total] = game->getProgress(true, true, false);
    // Without the test for a total above 0, a game with nothing to count would pass as 0 of 0 and
    // be completed.
    if (total > 0 && found >= total)
        completeGame(game);
    game->save();
    return true;
}

// Imports the file once: the converter property, set after a successful read, blocks the next
// call. A failed read leaves the property unset, so a later call can try again.
bool SaveConverter::importMiniGameSave(const std::string& file, const std::string& gameName)
{
    Game* game = m_flow.getGame(gameName);
    if (game == nullptr)
        return false;
    if (game->hasProperty(kConverterProperty) && !game->getProperty(kConverterProperty).empty())
        return false;
    std::string text;
    if (!readDocument(file, text))
        return false;
    // Line ends are cut out and the pieces joined: "ab\r\ncd" becomes "abcd". A lone \r or \n
    // stays.
    std::string joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        joined += text[i];
    }
    m_flow.unlockGame(gameName);
    game->setProperty(kUserDataProperty, joined);
    // getVersion must not be empty, or the test above would let the import run again.
    game->setProperty(kConverterProperty, getVersion());
    game->save();
    return true;
}

// Does not save; the callers do so afterwards, or the marks and opened elements would be lost.
void SaveConverter::adoptGame(const std::string& name)
{
    markInitialTeasers(name);
    skipTutorials(name);
    runInitialOpenElements(name);
}

// With maxEpisode 3 and episode 2 the first game is completed, the second is returned as current
// and the third is just unlocked; all three are adopted. With maxEpisode 3 and episode 5 all three
// are completed and the result is empty.
std::string SaveConverter::convertEpisodes(long maxEpisode, long episode)
{
    std::string current;
    if (maxEpisode <= 0)
        return current;
    const GamePackages& packages = m_flow.getGamePackages();
    long i = 1;
    for (const std::string& name : packages.getChain(packages.getMainGameName(), true)) {
        LogicEpisode* definition = packages.findEpisode(name);
        // Chain entries of other types are passed over and do not advance i.
        if (definition != nullptr && definition->getGameType() == "main") {
            m_flow.unlockGame(name);
            if (episode == i)
                current = name;
            else if (i < episode)
                completeGame(m_flow.getGame(name));
            adoptGame(name);
            markLayoutAndNextDone(name);
            ++i;
            if (Game* game = m_flow.getGame(name))
                game->save();
        }
        if (maxEpisode < i)
            break;
    }
    return current;
}

// Nothing is changed before the isOldSave test, so a refusal leaves both configurations as they
// were. The episodes come before the found elements, because those belong to the game that
// convertEpisodes returns.
bool SaveConverterVO16xTo2x::convert(Config& current, const Config& old)
{
    if (!isOldSave("VimbleYorn", old))
        return false;
    for (const auto& [oldKey, newKey] : kVO16Keys)
        copyKey(current, old, oldKey, newKey);
    // Reads the new keys back from current, so the copies above must come first.
    applyOptions(current);
    GameFlowServices::instance().refreshAllCommodities();

    const long extraHints = old.getLong("extra_hints");
    if (extraHints != 0) {
        // Half the old hints go to each of the two kinds, at least 1: 10 gives 5 and 5, 3 gives 1
        // and 1, and 1 gives 1 and 1 although its half rounds to 0. A negative count gives 1 as
        // well.
        long n = extraHints / 2;
        if (n < 2)
            n = 1;
        addFreeGood("hint1", static_cast<unsigned long>(n));
        addFreeGood("hint2", static_cast<unsigned long>(n));
    }

    const std::string episode = convertEpisodes(old.getLong("max_episode"), old.getLong("episode"));
    if (!episode.empty())
        importFoundElements(episode, "found_elements_save.txt");

    if (old.getBool("has_games")) {
        if (importMiniGameSave("tetrix_save.txt", "matchtrix"))
            copyMiniGameStateKeys();
        importMiniGameSave("match_save.txt", "bejoined");
    }
    if (old.getBool("has_fan_pass"))
        addFreeGood("mana", 500);

    for (const auto& [quest, file] : kQuestFiles) {
        if (!importFoundElements(quest, file))
            continue;
        m_flow.unlockGame(quest);
        adoptGame(quest);
        // The start elements it opened and the teasers it marked were lost without this.
        if (Game* game = m_flow.getGame(quest))
            game->save();
    }
    // Refused while the old text is still pending; the autosave writes it once run drops that text.
    (void)current.save();
    return true;
}

// Adds the new key names beside the old ones: a curLevel of 7 also gives a level of 7. An absent
// old key adds nothing.
void SaveConverterVO16xTo2x::copyMiniGameStateKeys()
{
    Game* game = m_flow.getGame("matchtrix");
    if (game == nullptr)
        return;
    KeyValueMap state(game->getProperty(kUserDataProperty));
    const std::pair<const char*, const char*> copies[] = {{"formatVersion", "version"},
                                                          {"curLevel", "level"},
                                                          {"scores", "score"}};
    for (const auto& [from, to] : copies)
        if (state.has(from))
            state.setString(to, state.getString(from, ""));
    std::string text;
    state.toString(text);
    game->setProperty(kUserDataProperty, text);
    game->save();
}

bool SaveConverterVS14xTo2x::convert(Config& current, const Config& old)
{
    if (!isOldSave("VimbleSkarn", old))
        return false;
    for (const auto& [oldKey, newKey] : kVS14OptionKeys)
        copyKey(current, old, oldKey, newKey);
    applyOptions(current);
    // Copied before refreshAllCommodities, so that the refresh comes after the new amounts are
    // stored.
    for (const auto& [oldKey, newKey] : kVS14GoodsKeys)
        copyKey(current, old, oldKey, newKey);
    addKey(current, old, "session_count", "social_net_session_number");
    GameFlowServices::instance().refreshAllCommodities();

    std::string episode = convertEpisodes(old.getLong("max_episode"), old.getLong("episode"));
    importFoundElements(episode, "found_elements_save.txt");
    // Empty, for example, when maxEpisode is 0 or episode lies outside 1 to maxEpisode; the last
    // game of the main chain then becomes the start game.
    if (episode.empty()) {
        const GamePackages& packages = m_flow.getGamePackages();
        const std::vector<std::string> chain = packages.getChain(packages.getMainGameName(), true);
        // With no main chain there is no game to start from: the start game stays as it is.
        if (chain.empty()) {
            ofLog(OF_WARNING, "Save conversion: no main chain, the start game is left unchanged.");
        } else {
            episode = chain.back();
        }
    }
    if (!episode.empty())
        m_flow.setStartGameName(episode);
    if (old.getBool("has_fan_pass"))
        addFreeGood("mana", 500);
    return true;
}
