/*
 * Filters the game server's "key value" lines down to the ones that may reach the store.
 * checkServerConfig first settles which universe entries are named, from the text itself or else
 * from the store, and then takes each line through three tests in turn: its bytes, its key, and
 * the kind of number it would replace. A line that fails is logged and skipped while the rest go
 * on. Lines that pass are copied as they came, and readServerConfig lets a scratch Config split
 * them, so the caller's Config is read and never changed.
 */
#include "core/config/ServerConfigCheck.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"

#include <algorithm>
#include <iterator>

namespace {

// Ordered from the narrowest reading to the widest; None stands for text that is no number and so
// puts no limit on its replacement.
enum class NumberKind { None, Count, Whole, Real };

// The narrowest kind must be tried first, because "5" would also read as a signed or a real
// number. It gives Count, while "0.5" falls through to Real.
NumberKind kindOf(std::string_view text)
{
    if (readNumber<unsigned long long>(text))
        return NumberKind::Count;
    if (readNumber<long long>(text))
        return NumberKind::Whole;
    if (readNumber<double>(text))
        return NumberKind::Real;
    return NumberKind::None;
}

// The test runs one way: a stored "1.5" takes "2", since a whole number also reads as a real one,
// but a stored "2" does not take "1.5".
bool fits(NumberKind stored, std::string_view text)
{
    switch (stored) {
    case NumberKind::None:
        return true;
    case NumberKind::Count:
        return readNumber<unsigned long long>(text).has_value();
    case NumberKind::Whole:
        return readNumber<long long>(text).has_value();
    case NumberKind::Real:
        return readNumber<double>(text).has_value();
    }
    return false;
}

// A CR counts as a blank so that lines ending in CR LF do not carry the CR into a key that has no
// value.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Families of entries the server makes: bonus packs, shop bonuses, products and prices.
constexpr std::string_view kServerFamilies[] = {"bonus_pack_", "shop_bonus_", "disabled_shop_bonus", cfg::kInappPrefix,
                                                cfg::kPricePrefix};

// The player's own state and what only the bundle or the player's file sets: goods held
// (and bought), options, sessions, logins and identities, the booked server total, the cloud
// table's address, account and signatures, and the game's outside addresses.
constexpr std::string_view kOwnPrefixes[] = {cfg::kInitgameParamsPrefix, "options_",
                                             "social_net_session_",      "social_net_FaceBook",
                                             "social_net_Twitter",       "social_net_reward_mana_",
                                             "social_net_cloud_",        "social_net_google_plus_user",
                                             "fortune_spin_count"};

// Rules under those prefixes: not amounts held, nor the cloud's address or signatures.
constexpr std::string_view kRules[] = {cfg::kInitgameParamsResetToMainMenuTimeout, cfg::kInitgameParamsNewGroupReward,
                                       cfg::kInitgameParamsNewEpisodeReward, cfg::kSocialNetCloudEnabled,
                                       cfg::kSocialNetCloudBlink};

// Compared whole, unlike the prefixes above. The list is consulted before the families and the
// built-in defaults, so an entry here refuses a key that either of those would admit.
constexpr std::string_view kOwnKeys[] = {
    cfg::kVersion,
    cfg::kLocalPincodeReset,
    cfg::kShowedIntro,
    cfg::kTutorialComplete,
    cfg::kLostFocusType,
    cfg::kFillSaves,
    cfg::kInternalAdvancedConfiguration,
    cfg::kFullMarketLinkClickCounter,
    cfg::kManaUnlimitedPurchased,
    cfg::kGhostElementUnlocksCount,
    cfg::kLastInappTime,
    cfg::kChestLastTimeShown,
    cfg::kChestLastTimerStarted,
    cfg::kChestFirstTimeOpen,
    cfg::kSocialNetStarterKitBought,
    cfg::kInappMade,
    cfg::kInappPressed,
    cfg::kPriceShopDiscountsAnnounced,
    cfg::kQuestPromoLastShow,
    cfg::kFortuneLastFreeSpinTime,
    cfg::kFortuneJackpotStars,
    cfg::kFortuneSaveCounter,
    cfg::kAdInappBought,
    cfg::kSocialNetLastAdShow,
    cfg::kSocialNetFbIdDone,
    cfg::kSocialNetFacebookAccountId,
    cfg::kConfigCloudSaveLastChecked,
    cfg::kConfigRemoteNotificationState,
    cfg::kProcessedRemoteNotifications,
    cfg::kCompleteMissionCount,
    cfg::kDbNext,
    cfg::kServerStatsUrl,
    cfg::kServerConfigUrl,
    cfg::kPromoServerHost,
    cfg::kNotifyFirstRunTime,
    cfg::kFacebookGraphUrl,
    cfg::kFacebookLastLogout,
};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The size test must come first: with a shorter text the subtraction would wrap round and substr
// would throw.
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Spelled out as ASCII ranges, so the answer does not hang on the locale, and bytes of a
// multi-byte character are refused whether char is signed or not.
bool isKeyByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

// Whether the universe list names the key (an entry, or its "_order" text). The list's own
// syntax aside, its names are the runs of key characters in it.
bool listsUniverseEntry(std::string_view ids, std::string_view key)
{
    // For "moon_order" the entry looked for is "moon"; the 6 is the length of "_order".
    std::string_view entry = key;
    if (endsWith(entry, "_order"))
        entry.remove_suffix(6);
    std::size_t begin = 0;
    while (begin < ids.size()) {
        while (begin < ids.size() && !isKeyByte(ids[begin]))
            ++begin;
        std::size_t end = begin;
        while (end < ids.size() && isKeyByte(ids[end]))
            ++end;
        // Whole runs are compared, so "moon" is not found inside "moonlight". The full key is
        // tried too, for an entry whose own name ends in "_order". The end > begin test matters
        // for the key "_order": its entry is empty and would equal the empty run left after
        // trailing separators.
        if (end > begin && (ids.substr(begin, end - begin) == entry || ids.substr(begin, end - begin) == key))
            return true;
        begin = end;
    }
    return false;
}

// Well-formed UTF-8 with no control byte but the tab; a CR may end the line.
bool isServerLineText(std::string_view line)
{
    // One CR at the very end is forgiven; any other CR then fails the control byte test below.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (!isValidUtf8(line))
        return false;
    // The cast is needed where char is signed: the bytes of a multi-byte character would be
    // negative there and count as less than 0x20.
    return std::none_of(line.begin(), line.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

// The value of the key in the text's "key value" lines, or none.
std::string_view valueIn(std::string_view text, std::string_view key)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        while (!line.empty() && isBlank(line.front()))
            line.remove_prefix(1);
        // The byte after the key must be a blank, so "pack" does not match the line "pack_2 x".
        // The first matching line wins. What is returned keeps its leading blank and is a view
        // into text, so it must not outlive it.
        if (startsWith(line, key) && line.size() > key.size() && isBlank(line[key.size()]))
            return line.substr(key.size());
    }
    return {};
}

std::string printable(std::string_view text)
{
    std::string out;
    for (const char c : text.substr(0, 80)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u >= 0x7f) ? '?' : c;
    }
    return out;
}

} // namespace

bool isServerSettableKey(const Config& config, std::string_view key, std::string_view universeIds)
{
    // std::all_of is true for an empty range, so the empty key needs its own test.
    if (key.empty() || !std::all_of(key.begin(), key.end(), isKeyByte))
        return false;
    // Stands ahead of the kRules exemption, so no entry there can open one of these keys.
    if (cfg::isTokenKey(key) || key == cfg::kSocialNetFacebookAppSecret || endsWith(key, cfg::kBoughtSuffix))
        return false;
    // A rule is exempt from kOwnPrefixes alone; kOwnKeys below still applies to it.
    const bool rule = std::find(std::begin(kRules), std::end(kRules), key) != std::end(kRules);
    if (!rule) {
        for (const std::string_view prefix : kOwnPrefixes)
            if (startsWith(key, prefix))
                return false;
    }
    if (std::find(std::begin(kOwnKeys), std::end(kOwnKeys), key) != std::end(kOwnKeys))
        return false;
    // Permissions start here, after every refusal, so naming one of the player's own keys in the
    // universe list does not make it settable.
    if (key == cfg::kUniverseBaners || listsUniverseEntry(universeIds, key))
        return true;
    // Server-made entries such as "bonus_pack_7" need no built-in default, which the last test
    // would ask of them.
    for (const std::string_view family : kServerFamilies)
        if (startsWith(key, family))
            return true;
    return config.hasDefault(std::string(key));
}

std::string checkServerConfig(const Config& config, const std::string& text)
{
    // Looked up before the loop because a line may set an entry that the list names only further
    // down the text.
    std::string universeIds(valueIn(text, cfg::kUniverseBaners));
    if (universeIds.empty())
        universeIds = config.getString(cfg::kUniverseBaners);
    std::string kept;
    kept.reserve(text.size());
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        // The key and value as Config::parse splits them.
        std::size_t keyBegin = 0;
        while (keyBegin < line.size() && isBlank(line[keyBegin]))
            ++keyBegin;
        std::size_t keyEnd = keyBegin;
        while (keyEnd < line.size() && !isBlank(line[keyEnd]))
            ++keyEnd;
        if (keyEnd == keyBegin)
            continue; // a blank line sets nothing
        const std::string key(line.substr(keyBegin, keyEnd - keyBegin));
        // The key may hold the very bytes being refused, hence printable in the message. The later
        // messages print the key directly, as its line has passed this test.
        if (!isServerLineText(line)) {
            ofLog(OF_ERROR, "server configuration: the line of \"%s\" is not plain UTF-8 text; it is ignored.",
                  printable(key).c_str());
            continue;
        }
        if (!isServerSettableKey(config, key, universeIds)) {
            ofLog(OF_ERROR, "server configuration: %s is not a setting the server may set; the line is ignored.",
                  key.c_str());
            continue;
        }
        if (keyEnd < line.size()) {
            // The value still begins with the blank that ended the key and may end in a CR; the
            // tests below get it untrimmed.
            const std::string_view value = line.substr(keyEnd);
            const std::string current = config.getString(key);
            const bool blank = value.find_first_not_of(" \t\r") == std::string_view::npos;
            // The kind is checked only when both sides have something to compare. With "5" stored,
            // "7" passes and "0.5" or "many" is refused; with nothing stored, or with a blank
            // value sent, the line goes through.
            if (!blank && !current.empty() && !fits(kindOf(current), value)) {
                ofLog(OF_ERROR, "server configuration: %s \"%s\" is not a number like \"%s\"; the line is ignored.",
                      key.c_str(), printable(value).c_str(), current.c_str());
                continue;
            }
        }
        // The line is copied unaltered, and the last one gains a newline even if the text ended
        // without it.
        kept.append(line);
        kept.push_back('\n');
    }
    return kept;
}

std::map<std::string, std::string> readServerConfig(const Config& config, const std::string& text)
{
    // The splitting is done by a temporary Config, so these values stay apart from the ones in use
    // until the caller applies them.
    Config lines;
    lines.parse(checkServerConfig(config, text), true);
    return lines.storedValues();
}
