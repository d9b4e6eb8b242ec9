/*
 * Reads groups of reminder texts from XML, then turns the player's state into delayed platform
 * notices. Scheduling is armed by cancelAll and spent by the next scheduleAll, so the two must
 * alternate. Each notice made here picks a localized body key, derives the button's key from it,
 * and passes through scheduleInWindow, which drops empty bodies and moves the delay into the
 * permitted hours.
 */
#include "online/LocalNotificationManager.h"

#include <cstdlib>
#include <ctime>
#include <set>
#include <tinyxml.h>

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/time/Clock.h"
#include "game/Game.h"
#include "game/GameFlow.h"

namespace {

// The start hour is inside the window and the end hour is not: 21:59:59 stays as it is, 22:00:00
// moves to the next noon.
constexpr int kWindowStartHour = 12;
constexpr int kWindowEndHour = 22;
// The extra reminder comes between one hour and 23 hours after the game was left.
constexpr float kExtraReminderEarliest = 3600.0f;
constexpr float kExtraReminderLatest = 82800.0f;
// The first game's reminders speak of its start until the player has found this many.
constexpr std::uint32_t kFirstStepsFound = 6;
constexpr int kPlaceholders = 5;

// Digits only: strtoull alone would also take leading blanks and a sign, and would wrap "-5" round
// to a huge delay.
bool isWholeNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return false;
    for (const char* at = text; *at != '\0'; ++at)
        if (*at < '0' || *at > '9')
            return false;
    return true;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // The search resumes behind the inserted text, so an item whose own text contains the
    // placeholder is not expanded again and the loop ends. The searched text must not be empty,
    // since an empty one is found at every position.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

// The device, config and localization are not owned and must outlive the manager. The last two may
// be null: without a config nothing is scheduled, and without a localization chooseNotification
// falls back to the raw keys.
LocalNotificationManager::LocalNotificationManager(Device& device, const Config* config,
                                                   const Localization* localization, Sources sources)
    : m_device(device), m_config(config), m_localization(localization), m_sources(std::move(sources))
{
}

void LocalNotificationManager::load(const std::string& text, const std::string& sourceName)
{
    // Cleared before parsing, so a failed load leaves no reminders of an earlier file behind.
    m_groups.clear();
    m_elementGroups.clear();
    m_intervals.clear();
    TiXmlDocument document;
    if (!parseXml(document, text, TIXML_DEFAULT_ENCODING)) {
        ofLog(OF_ERROR, "Notifications file %s is not valid XML (%s, row %d); no reminders", sourceName.c_str(),
              document.ErrorDesc(), document.ErrorRow());
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("Notifications");
    if (root == nullptr) {
        ofLog(OF_ERROR, "Notifications file %s has no Notifications root; no reminders", sourceName.c_str());
        return;
    }
    for (const TiXmlElement* interval = root->FirstChildElement("Interval"); interval != nullptr;
         interval = interval->NextSiblingElement("Interval")) {
        const char* value = interval->Attribute("value");
        if (isWholeNumber(value))
            m_intervals.push_back(std::strtoull(value, nullptr, 10));
        else
            ofLog(OF_WARNING, "Notifications file %s: interval \"%s\" is not a whole number; ignored",
                  sourceName.c_str(), value != nullptr ? value : "");
    }
    for (const TiXmlElement* episode = root->FirstChildElement("Episode"); episode != nullptr;
         episode = episode->NextSiblingElement("Episode")) {
        const char* name = episode->Attribute("name");
        if (name == nullptr || *name == '\0')
            continue;
        // Creates the group even if no usable notice follows, which is why readers of the groups
        // also test for an empty list. Episodes with the same name add to one group.
        std::vector<Entry>& entries = m_groups[name];
        const char* element = episode->Attribute("element");
        // Only the presence of a non-empty attribute counts; the group is then matched by its name
        // against the opened elements.
        if (element != nullptr && *element != '\0')
            m_elementGroups.emplace_back(name);
        for (const TiXmlElement* notice = episode->FirstChildElement("Notification"); notice != nullptr;
             notice = notice->NextSiblingElement("Notification")) {
            const char* body = notice->Attribute("text");
            const char* action = notice->Attribute("action");
            if (body != nullptr && *body != '\0' && action != nullptr && *action != '\0')
                entries.push_back({body, action});
        }
    }
}

void LocalNotificationManager::cancelAll()
{
    m_device.cancelLocalNotifications();
    // Arms the next scheduleAll. The flag starts out false, so scheduleAll does nothing until this
    // has run once.
    m_needsScheduling = true;
}

void LocalNotificationManager::scheduleAll()
{
    if (!m_needsScheduling)
        return;
    // Spent before the option is tested: switching notifications on afterwards schedules nothing
    // until the next cancelAll. It also keeps a repeated call from queueing each notice twice.
    m_needsScheduling = false;
    if (m_config == nullptr || !m_config->getBool(cfg::kOptionsNotifications))
        return;
    scheduleReminders();
    scheduleHintNotices();
    schedulePentagramNotice();
    if (m_sources.productNotices)
        m_sources.productNotices();
}

// Returns the whole delay from now, not just the addition. Due at 09:20:30, the rest of the hour
// is 1230 s, so 3 * 3600 - 1230 = 9570 s are added and it lands on 12:00:00. Due at 23:15:00, 3600
// - 900 + 43200 = 45900 s lead to noon of the next day.
std::uint64_t LocalNotificationManager::delayInWindow(std::int64_t now, std::uint64_t delay)
{
    const auto due = static_cast<std::time_t>(now + static_cast<std::int64_t>(delay));
    std::tm local{};
    if (localtime_r(&due, &local) == nullptr)
        return delay;
    const std::uint64_t intoHour = static_cast<std::uint64_t>(local.tm_min) * 60 + local.tm_sec;
    if (local.tm_hour < kWindowStartHour)
        return delay + static_cast<std::uint64_t>(kWindowStartHour - local.tm_hour) * 3600 - intoHour;
    if (local.tm_hour >= kWindowEndHour)
        return delay + static_cast<std::uint64_t>(24 - local.tm_hour) * 3600 - intoHour + kWindowStartHour * 3600;
    return delay;
}

void LocalNotificationManager::scheduleInWindow(const std::string& text, const std::string& action, std::uint64_t delay)
{
    // A notice without a body says nothing to the player.
    if (text.empty())
        return;
    const std::uint64_t moved = delayInWindow(Clock::nowSeconds(), delay);
    m_device.scheduleLocalNotification(text, action, static_cast<unsigned>(moved), 0);
}

void LocalNotificationManager::scheduleReminders()
{
    GameFlow* flow = m_sources.gameFlow ? m_sources.gameFlow() : nullptr;
    if (flow == nullptr)
        return;
    const GamePackages& packages = flow->getGamePackages();
    std::set<std::string> candidates = packages.getGameNames();
    const std::vector<std::string> chain = packages.getChain(flow->getStartGameName(), true);
    std::string current;
    for (const std::string& name : chain) {
        // Games of the chain leave the candidates; only the first one that is unlocked and not
        // completed comes back below, as the current game.
        candidates.erase(name);
        const Game* game = flow->getGame(name);
        if (current.empty() && game != nullptr && game->isUnlocked() && !game->isCompleted())
            current = name;
    }
    std::erase_if(candidates, [&](const std::string& name) {
        const Game* game = flow->getGame(name);
        return game == nullptr || !game->isUnlocked() || game->isCompleted();
    });
    if (!current.empty()) {
        Game* game = flow->getGame(current);
        // A current game can only come from the chain, so front() is valid here. With 5 found in
        // the first game the group is "0", with 6 it is the game's own name.
        const bool atTheStart =
            current == chain.front() && game->getProgress(false, false, false).first < kFirstStepsFound;
        candidates.insert(atTheStart ? "0" : current);
    }
    if (!m_elementGroups.empty()) {
        const Game::ElementMap& opened = flow->getOpenedElementNames();
        for (const std::string& group : m_elementGroups)
            if (opened.contains(group))
                candidates.insert(group);
    }
    // A current game always adds a candidate, so this return never skips the extra reminder below.
    if (candidates.empty())
        return;
    std::vector<std::string> usable;
    // Only groups that hold entries stay, so the draws below never divide by zero.
    for (const std::string& name : candidates)
        if (auto group = m_groups.find(name); group != m_groups.end() && !group->second.empty())
            usable.push_back(name);
    if (!usable.empty()) {
        // Each interval draws its group anew, so one group may serve several reminders.
        for (std::uint64_t delay : m_intervals) {
            const std::string& group = usable[static_cast<std::size_t>(std::rand()) % usable.size()];
            // Group "0" takes its items from the first game of the chain; any other group name is
            // looked up as a game, and one without a game yields no items, leaving its
            // placeholders blank.
            const std::string hintGame = group == "0" ? chain.front() : group;
            const auto [body, action] = chooseNotification(group, collectHintItems(hintGame));
            if (!body.empty() && !action.empty())
                scheduleInWindow(body, action, delay);
        }
    }
    if (!current.empty()) {
        const auto delay = static_cast<std::uint64_t>(ofRandom(kExtraReminderEarliest, kExtraReminderLatest));
        // Uses group "0" whatever the progress, but with the current game's items. If that group
        // is missing, the body comes back empty and scheduleInWindow drops it.
        const auto [body, action] = chooseNotification("0", collectHintItems(current));
        scheduleInWindow(body, action, delay);
    }
}

std::vector<std::string> LocalNotificationManager::collectHintItems(const std::string& gameName) const
{
    GameFlow* flow = m_sources.gameFlow ? m_sources.gameFlow() : nullptr;
    Game* game = flow != nullptr ? flow->getGame(gameName) : nullptr;
    if (game == nullptr)
        return {};
    // A reminder only speaks of a combination: the hint the player asks for later is his own.
    LogicReactionInfo reaction = game->previewHint(true);
    // A preview lacking either side names no full combination, so the other kind is tried.
    if (reaction.getSources().isEmpty() || reaction.getResults().isEmpty())
        reaction = game->previewHint(false);
    // Sources go first, then results: chooseNotification numbers its placeholders by this order.
    std::vector<std::string> items(reaction.getSources().begin(), reaction.getSources().end());
    items.insert(items.end(), reaction.getResults().begin(), reaction.getResults().end());
    return items;
}

std::string LocalNotificationManager::text(const std::string& key) const
{
    return m_localization != nullptr ? m_localization->getText(key, true) : std::string();
}

std::string LocalNotificationManager::randomKey(const std::string& prefix) const
{
    return m_localization != nullptr ? m_localization->randomKeyWithPrefix(prefix) : prefix;
}

std::pair<std::string, std::string>
LocalNotificationManager::chooseNotification(const std::string& group, const std::vector<std::string>& items) const
{
    const auto found = m_groups.find(group);
    if (found == m_groups.end() || found->second.empty())
        return {};
    const Entry& entry = found->second[static_cast<std::size_t>(std::rand()) % found->second.size()];
    std::string key = randomKey(entry.text);
    std::string actionKey;
    if (key.empty()) {
        key = entry.text;
        actionKey = randomKey(entry.action);
        // With no matching localized key, the prefix itself serves as the key.
        if (actionKey.empty())
            actionKey = entry.action;
    } else {
        // A body key and its action key carry the same suffix.
        actionKey = entry.action + key.substr(std::min(entry.text.size(), key.size()));
    }
    std::string action = text(actionKey);
    // No text under the paired key: any key with the action's prefix will do, and as a last resort
    // the key itself is shown.
    if (action.empty()) {
        actionKey = randomKey(entry.action);
        if (actionKey.empty())
            actionKey = entry.action.empty() ? "CONFIRM_NOTIFY_DEFAULT" : entry.action;
        action = text(actionKey);
        if (action.empty())
            action = actionKey;
    }
    std::string body = text(key);
    if (body.empty())
        body = key;
    // An index past the items gives empty text, so an unfilled placeholder vanishes instead of
    // being shown.
    auto localizedItem = [&](std::size_t index) {
        if (index >= items.size())
            return std::string();
        const std::string shown = text(items[index]);
        return stripBreakMarks(shown.empty() ? items[index] : shown);
    };
    for (int k = 1; k <= kPlaceholders; ++k)
        replaceAll(body, "{" + std::to_string(k) + "}", localizedItem(static_cast<std::size_t>(k - 1)));
    std::string results;
    // Counts on two sources at 0 and 1, so results start at 2. Items a, b, c, d turn {res} into
    // "c, d"; anything past the fifth item is left out.
    for (std::size_t index = 2; index < std::min<std::size_t>(items.size(), kPlaceholders); ++index)
        results += (results.empty() ? "" : ", ") + localizedItem(index);
    replaceAll(body, "{res}", results);
    return {body, action};
}

// Decides between the two kinds of recharge notice: hint notices are scheduled when this is false,
// the pentagram notice when it is true, never both.
bool LocalNotificationManager::usesLightEnergy(int gameType)
{
    return gameType == 16 || gameType == 32 || gameType == 48;
}

void LocalNotificationManager::scheduleHintNotices()
{
    if (usesLightEnergy(m_device.getGameType()) || !m_sources.hintRechargeTime)
        return;
    const std::int64_t now = Clock::nowSeconds();
    for (int i = 1; i <= 3; ++i) {
        const auto due = static_cast<std::int64_t>(m_sources.hintRechargeTime(i));
        // Also skips the 0 that stands for no such good, and keeps the unsigned delay below from
        // wrapping.
        if (due <= now)
            continue;
        const std::string prefix = "NOTIFY_HINT_" + std::to_string(i);
        const std::string key = randomKey(prefix);
        if (key.empty() || m_localization == nullptr)
            continue;
        // The suffix behind the prefix carries over: "NOTIFY_HINT_2_b" pairs with
        // "CONFIRM_NOTIFY_HINT_2_b".
        const std::string actionKey = "CONFIRM_NOTIFY_HINT_" + std::to_string(i) + key.substr(prefix.size());
        scheduleInWindow(text(key), text(actionKey), static_cast<std::uint64_t>(due - now));
    }
}

void LocalNotificationManager::schedulePentagramNotice()
{
    if (!usesLightEnergy(m_device.getGameType()))
        return;
    GameFlow* flow = m_sources.gameFlow ? m_sources.gameFlow() : nullptr;
    if (flow == nullptr || m_localization == nullptr)
        return;
    // Already a span from now, unlike the hint goods' points in time, so it is passed on without
    // subtracting the clock.
    const std::uint64_t seconds = flow->getSecondsToFullPower();
    if (seconds == 0)
        return;
    const std::string prefix = "NOTIFY_PENTAGRAM";
    const std::string key = randomKey(prefix);
    if (key.empty())
        return;
    scheduleInWindow(text(key), text("CONFIRM_NOTIFY_PENTAGRAM" + key.substr(prefix.size())), seconds);
}
