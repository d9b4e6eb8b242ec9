/*
 * Fills a Config with its fallback table, so that a key no file, server or setter has touched
 * still gives a usable value. The setDefault family fills the layer that lookups consult last and
 * that is never written to the per-user file. A short group at the end, and the version at the
 * start, go through the ordinary setters into the stored values instead, which are looked up ahead
 * of the bundle file and are saved. Everything runs in one pass over the store being created and
 * must finish before `load`, because a later pass would put the starting values over what the
 * per-user file brought.
 */
#include "core/config/Config.h"

#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/time/Random.h"

// The built-in defaults, installed once right after the store is created and before the
// configuration files are read, so every file value, server value and setter overrides them.

namespace {

// Table-service signatures of the two cloud tables, enciphered with the default shared key
// (tools/make_cloud_signatures.py). The planet variant shares the base game's tables.
constexpr char kCloudDebugSaves[] =
    "hqpbNO2HkXC8HWh6ClsVrXA/"
    "4v9gUTMwJ0BlK9q1RkVGI8IuSrZfj4swvk6abFbKlTggAi+"
    "TLIRvEZTnx8VQPz9dhGz48aezoroBtxHr7dxcP9TjfpHyTTbmgPeZ7jglFaG1xTP67r7YjLzN6xC1Nv9Cd8OVjogobaUPbT2hajs=";
// The quoted pieces join with nothing between them, so the line split is not part of the value.
// The whole must stay valid base64 whose bytes fill complete 16-byte AES blocks; one lost or added
// character spoils the text for getDecrypted. Both signatures also depend on the default shared
// key: a bundle that sets its own 16-byte "ZDSharedKey" has to set its own signature texts too,
// since getDecrypted then works with that key.
constexpr char kCloudFacebookSaves[] =
    "hqpbNO2HkXC8HWh6ClsVra/afJ0DFNrl47OVd4i1IHy1AmsxgEfjlxAvxHxgi0UFVUqsKlg6z6jnMnFmFUqsOJn64njy9P0d3jWCw/"
    "l+qdY5LX+SPFAOtvja4MHF+mPVvmlFTqXH+Zo9E+XEGPD4kKsI8V0x36kXVbV9y7m0rK4=";
// setDefaults walks this list to build the signature keys, so an id added here gets an entry for
// both tables with no change to the loop. The id becomes part of the key text and has to be
// spelled exactly as the code that looks the signature up spells it.
constexpr const char* kCloudGameIds[] = {"VimbleYorn", "VimbleYornPlanet"};

} // namespace

// Goes down a fixed list with no branch on what the store already holds, so it belongs to creation
// only. One default is drawn at random, kVoiceNoCount, and two stores may therefore differ in it.
// Its product starts with 10.0, which keeps the arithmetic in double, and the cast drops the
// fraction: a draw of a quarter of Random::kMax gives 5 + 2.5 = 7.5 and installs 7.
void Config::setDefaults()
{
    // An alias for this very store: the calls below fill the object setDefaults was called on,
    // whichever Config that is.
    Config& config = *this;
    // The pointer is tested before use so that the table can also be installed when there is no
    // device; the version is then an empty string.
    Device* device = Device::instance();
    // The version of the build; a per-user file read afterwards brings the version that wrote it.
    config.setString(cfg::kVersion, device != nullptr ? device->getVersion() : std::string());

    // Options and application state
    config.setDefaultUInt(cfg::kOptionsSound, 1);
    // The 0 and 1 entries are switches kept as text. Through getBool 1 is true and 0 is false, but
    // 2 is true as well, and a word such as "true" in a file reads as false because it is not a
    // whole decimal number.
    config.setDefaultUInt(cfg::kOptionsVoice, 1);
    config.setDefaultUInt(cfg::kOptionsMusic, 1);
    config.setDefaultUInt(cfg::kOptionsVibration, 1);
    config.setDefaultUInt(cfg::kOptionsNotifications, 1);
    config.setDefault(cfg::kOptionsLanguage, "AUTO");
    config.setDefaultUInt(cfg::kOptionsKidsSafe, 0);
    // The ULong form accepts 64 bits, yet getULong returns an unsigned long, which has only 32
    // bits on some platforms. Keep defaults at or below 4294967295 so that they read the same
    // everywhere; the largest one here, 1354384263, fits.
    config.setDefaultULong(cfg::kOptionsPinCode, 1);
    config.setDefaultULong(cfg::kServerPincodeReset, 0);
    config.setDefaultULong(cfg::kLocalPincodeReset, 0);
    config.setDefaultUInt(cfg::kOptions2816, 0);
    config.setDefaultUInt(cfg::kAdUserEnabled, 1);
    config.setDefaultUInt(cfg::kShowedIntro, 0);
    config.setDefaultUInt(cfg::kTutorialComplete, 0);
    config.setDefaultULong(cfg::kLostFocusType, 0);
    config.setDefaultULong(cfg::kConfigUpdateTime, 3600);
    config.setDefaultULong(cfg::kInitgameParamsResetToMainMenuTimeout, 43200);
    config.setDefaultUInt(cfg::kFillSaves, 0);
    config.setDefaultUInt(cfg::kInternalAdvancedConfiguration, 0);
    config.setDefaultUInt(cfg::kDisableQueryRetrivePurchases, 0);
    config.setDefaultULong(cfg::kFullMarketLinkClickCounter, 0);
    config.setDefaultUInt(cfg::kConfigShouldSuggestRateAndReview, 0);
    // Not JSON: this list stands in braces, while kAdInterstitialRanges below uses nested square
    // brackets. The store keeps either one as plain text and does not check its form, so an edit
    // has to keep the notation the key already has.
    config.setDefault(cfg::kConfigWhenSuggestRateAndReview, "{20, 60, 120}");
    config.setDefault(cfg::kSupportUrl, "https://support.example.org/ticket/create.php");
    config.setDefault(cfg::kAdInterstitialRanges, "[[10, 1000]]");

    // Goods
    config.setDefaultULong(cfg::kInitgameParamsMana, 1000);
    config.setDefaultULong(cfg::kInitgameParamsManaBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsHint1, 5);
    // The plain key and its Buy partner are two unrelated entries to the store. A file that sets
    // kInitgameParamsHint1 to 9 leaves this one at 0, so a change meant for both has to name both.
    config.setDefaultULong(cfg::kInitgameParamsHint1Buy, 0);
    config.setDefaultULong(cfg::kInitgameParamsHint2, 3);
    config.setDefaultULong(cfg::kInitgameParamsHint2Buy, 0);
    config.setDefaultULong(cfg::kInitgameParamsHint3, 1);
    config.setDefaultULong(cfg::kInitgameParamsHint3Buy, 0);
    config.setDefaultULong(cfg::kInitgameParamsFinal, 0);
    config.setDefaultULong(cfg::kInitgameParamsFinalBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsNonpaired, 0);
    config.setDefaultULong(cfg::kInitgameParamsNonpairedBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsDisableRepetitions, 0);
    config.setDefaultULong(cfg::kInitgameParamsDisableRepetitionsBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsUndo, 10);
    config.setDefaultULong(cfg::kInitgameParamsUndoBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsHaFiftyFifty, 3);
    config.setDefaultULong(cfg::kInitgameParamsHaFiftyFiftyBuy, 3);
    config.setDefaultULong(cfg::kInitgameParamsHaShowGroup, 5);
    config.setDefaultULong(cfg::kInitgameParamsHaShowGroupBuy, 3);
    config.setDefaultULong(cfg::kInitgameParamsHaShowEle, 1);
    config.setDefaultULong(cfg::kInitgameParamsHaShowEleBuy, 3);
    config.setDefaultULong(cfg::kInitgameParamsLuck, 0);
    config.setDefaultULong(cfg::kInitgameParamsKey, 0);
    config.setDefaultULong(cfg::kInitgameParamsSpinFortuneFree, 0);
    config.setDefaultULong(cfg::kInitgameParamsSpinFortuneBuy, 0);
    config.setDefaultULong(cfg::kInitgameParamsLightType, 1);
    config.setDefaultULong(cfg::kInitgameParamsLightPower, 80);
    config.setDefaultULong(cfg::kInitgameParamsNewGroupReward, 0);
    config.setDefaultULong(cfg::kInitgameParamsNewEpisodeReward, 0);
    config.setDefaultULong(cfg::kInitgameParamsConsequentDiscoveries, 0);

    // Goods timing, light and mana
    config.setDefaultULong(cfg::kCommodityHint1ReloadTime, 600);
    // Spelled out here instead of taken from the cfg constants, so a search for a constant will
    // not find it and a reader has to repeat the exact text. Its 60 is a tenth of the 600 given to
    // kCommodityHint1ReloadTime.
    config.setDefaultULong("commodity_hint1_reload_time_freeorblitz", 60);
    config.setDefaultULong(cfg::kCommodityHint2ReloadTime, 600);
    config.setDefaultULong(cfg::kCommodityHint3ReloadTime, 86400);
    config.setDefaultUInt(cfg::kHint3Isreloaded, 0);
    config.setDefaultULong(cfg::kLightpowerIncByRegularNew, 10);
    config.setDefaultULong(cfg::kLightpowerIncByAdvancedNew, 5);
    config.setDefaultULong(cfg::kLightpowerIncByRegularOld, 0);
    config.setDefaultULong(cfg::kLightpowerIncByAdvancedOld, 0);
    config.setDefaultULong(cfg::kLightpowerMaxPower, 100);
    config.setDefaultULong(cfg::kLightpowerOffDIncPower, 1);
    // A structured default is one value to the store, and a lookup takes the whole text from a
    // single layer. A file that overrides it with {"reload_time":60} does not inherit the 150 and
    // 40 from here, so an override has to repeat the members it wants to keep.
    config.setDefault(cfg::kDivineGlowConfig,
                      "{\"reload_time\":10800, \"reload_speed_start\":150, \"reload_speed_end\":40,"
                      " \"reload_time_after_updatable\":3600}");
    config.setDefaultUInt(cfg::kGlowTutorialEnable, 1);
    config.setDefault(cfg::kMessageBoxPentagramConfig2,
                      "{\"button_1_glow\":1, \"button_2-glow\":4, \"button_2-mana\":200,"
                      " \"button_4_offer\":\"Supersonic\"}");
    config.setDefaultUInt(cfg::kManaUnlimitedEnable, 1);
    config.setDefaultUInt(cfg::kManaUnlimitedPurchased, 0);
    config.setDefaultULong(cfg::kSocialNetManaDepletedThreshold, 50);
    config.setDefaultULong(cfg::kManaForOpenEpisode, 100);
    config.setDefaultULong(cfg::kPriceGhostElem, 50);
    config.setDefaultULong(cfg::kGhostElementUnlocksCount, 0);
    config.setDefaultULong(cfg::kPriceAttempts, 100);
    config.setDefault(cfg::kSocialNetAdditionalCommodity, "add_bonuspack");
    // All three hints carry the same members and differ only in `enabled`, which is 1 for hint1
    // and 0 for the others. Overriding the key to switch on hint2 means writing the hint1 and
    // hint3 objects again.
    config.setDefault(cfg::kAdHintsConfig, "{\"hint1\": {\"enabled\":1, \"max_quantity\":1, \"resp_rate\":1},"
                                           "  \"hint2\": {\"enabled\":0, \"max_quantity\":1, \"resp_rate\":1},"
                                           " \"hint3\": {\"enabled\":0, \"max_quantity\":1, \"resp_rate\":1}}");
    config.setDefaultULong(cfg::kAdHintInappInactiveInterval, 604800);
    config.setDefaultULong(cfg::kLastInappTime, 0);

    // Chest and daily bonus
    config.setDefaultUInt(cfg::kChestEnable, 0);
    config.setDefaultULong(cfg::kChestLastTimeShown, 0);
    config.setDefaultULong(cfg::kChestShownTimeInterval, 86400);
    config.setDefaultULong(cfg::kChestLastTimerStarted, 0);
    config.setDefaultULong(cfg::kChestTimerDuration, 300);
    config.setDefaultUInt(cfg::kChestFirstTimeOpen, 1);
    config.setDefaultUInt(cfg::kSocialNetDbEnabled, 1);
    config.setDefault(cfg::kSocialNetDailyBonusRequirement, "reaction");

    // Shop, purchases and offers
    config.setDefaultUInt(cfg::kDisableInappRequest, 0);
    config.setDefaultUInt(cfg::kDisableStarterKitInapp, 0);
    config.setDefaultUInt(cfg::kDisableQueryShowBank, 0);
    config.setDefaultULong(cfg::kSocialNetStarterKitTimeout, 172800);
    config.setDefaultUInt(cfg::kSocialNetStarterKitBought, 0);
    config.setDefaultUInt(cfg::kInappMade, 0);
    config.setDefaultULong(cfg::kInappPressed, 0);
    config.setDefaultULong(cfg::kInappPressedAdTime, 3600);
    config.setDefaultUInt(cfg::kMessageboxInappBonusShow, 0);
    config.setDefault(cfg::kPriceShopDiscounts, "");
    config.setDefaultUInt(cfg::kPriceShopDiscountsAnnounced, 0);
    config.setDefaultUInt(cfg::kAutoOffersEnabled, 0);
    config.setDefaultUInt(cfg::kAutoOffersMinPriorEnabled, 0);
    config.setDefaultUInt(cfg::kInappDivx2BonusesEnabled, 0);
    config.setDefaultUInt(cfg::kInappMulx2BonusesEnabled, 0);
    config.setDefaultUInt(cfg::kAutoShopDiscountBonusesEnabled, 0);
    config.setDefaultUInt(cfg::kAutoActionEnable, 0);
    config.setDefaultULong(cfg::kAutoActionTimeout, 7200);
    config.setDefaultULong(cfg::kAutoActionBonusPercent, 20);
    config.setDefaultULong(cfg::kQuestPromoLastShow, 0);
    config.setDefaultULong(cfg::kFortuneSpinPrice, 100);
    config.setDefaultULong(cfg::kFortuneFreeSpinCooldown, 7200);
    config.setDefaultULong(cfg::kFortuneLastFreeSpinTime, 0);
    config.setDefaultULong(cfg::kFortuneSpinSize, 10000);
    config.setDefaultULong(cfg::kFortuneJackpotStars, 0);
    // The choose_prob numbers add up to 10000, the same as kFortuneSpinSize: 2500 + 1000 for mana,
    // 1000 gray, 1000 disable_repetitions, 2000 hint1, 500 _JACKPOT_, 1000 _CHEST_ and 1000
    // _SPIN_. Raising one slot means lowering another, or changing the size, to keep the two
    // equal. The name "mana" occurs four times with different quantities, so the text must not be
    // passed through a tool that keeps one member per name. Slots with 0 in both numbers add
    // nothing to the sum.
    config.setDefault(cfg::kFortuneWheelSlots,
                      "{\"mana\"   : {\"quantity\":30,    \"appear_prob\":100, \"choose_prob\":2500},"
                      "  \"mana\"   : {\"quantity\":100,   \"appear_prob\":100, \"choose_prob\":1000},"
                      "  \"mana\"   : {\"quantity\":1000,  \"appear_prob\":0,   \"choose_prob\":0},"
                      "  \"mana\"   : {\"quantity\":10000, \"appear_prob\":0,   \"choose_prob\":0},"
                      "  \"dotted\" : {\"quantity\":12,    \"appear_prob\":0,   \"choose_prob\":0},"
                      "  \"gray\"   : {\"quantity\":12,    \"appear_prob\":100, \"choose_prob\":1000},"
                      "  \"disable_repetitions\" : {\"appear_prob\":100, \"choose_prob\":1000},"
                      "  \"hint1\"  : {\"quantity\":5,     \"appear_prob\":100, \"choose_prob\":2000},"
                      "  \"hint2\"  : {\"quantity\":5,     \"appear_prob\":0,   \"choose_prob\":0},"
                      "  \"hint3\"  : {\"quantity\":5,     \"appear_prob\":0,   \"choose_prob\":0},"
                      "  \"_JACKPOT_\" : {\"mana1\":120, \"mana2\":800, \"mana3\":4800, \"appear_prob\":100,"
                      " \"choose_prob\":500},  \"_CHEST_\"   : {\"bonus_pack\":\"action_pack3\","
                      " \"appear_prob\":100, \"choose_prob\":1000},  \"_SPIN_\"    : {\"appear_prob\":100,"
                      " \"choose_prob\":1000}}");

    // Ads, offer walls and promotion
    config.setDefaultUInt(cfg::kAdEnabled, 0);
    config.setDefaultUInt(cfg::kAdForced, 0);
    config.setDefaultUInt(cfg::kAdInappBought, 0);
    config.setDefaultULong(cfg::kSocialNetLastAdShow, 0);
    config.setDefaultULong(cfg::kSocialNetLastAdShowTimeout, 1800);
    config.setDefaultUInt(cfg::kSocialNetAdInterstitialOnTheScreen, 0);
    config.setDefaultULong(cfg::kSocialNetAdInterstitialReactionCount, 10);
    config.setDefaultULong(cfg::kEnableInterstitialReactionFailed, 0);
    config.setDefault(cfg::kNeededAds, "offer");
    config.setDefault(cfg::kListMultiMediations, "{\"presage\": [\"en\",\"ru\"],\"applovinmax\":[]}");
    config.setDefault(cfg::kListMultiMediationsPrior, "{\"applovinmax\":1.0}");
    config.setDefaultULong(cfg::kMaxPercentMultiMediations, 10);
    // The four shares of 25 add up to 100. Adding or dropping a name changes that total unless the
    // others are adjusted with it.
    config.setDefault(cfg::kChanceOffers, "{\"offertoro\":25,\"nativex\":25,\"supersonic\":25,\"adgatemedia\":25}");
    config.setDefaultULong(cfg::kChanceMultiplier, 1);
    config.setDefault(cfg::kSocialNetAdvertisersWeight,
                      "{\"flurry\" : 10, \"chartboost\" : 10, \"sponsorpay\": 10, \"tapjoy\": 10,"
                      " \"vungle\" : 10, \"aarki\" : 10, \"adcolony\" : 10 }");
    config.setDefaultULong(cfg::kSurvataMultiplier, 5);
    config.setDefault(cfg::kMessageBoxOffersName, "ironsrc");
    config.setDefaultUInt(cfg::kMessageBoxOffersEnable, 0);
    config.setDefaultULong(cfg::kMessageBoxOffersDuration, 86400);
    config.setDefaultUInt(cfg::kShopTapjoyButton, 0);
    config.setDefaultUInt(cfg::kForceDisablePromoManager, 0);
    // An empty default is not the same as no entry. getString gives "" in both cases, but `has` is
    // true for this key and collectKeys can list it, because the defaults map holds it.
    config.setDefault(cfg::kNameLastShowPromoAfterReaction, "");
    config.setDefaultULong(cfg::kCountElLastShowPromoAfterReaction, 0);
    config.setDefaultULong(cfg::kCountElementToShowPromoAfterReaction, 0);
    config.setDefaultULong(cfg::kPromo20ReactionShowElement, 0);
    config.setDefaultULong(cfg::kPromo20ReactionShowElementCurrent, 0);
    config.setDefaultULong(cfg::kPromoUniverseButtonTimeout, 1209600);
    // Both numbers go into one value, which getLongPair reads as "60 120". A file that overrides
    // it must give two numbers: with "60" alone the pair comes back as (0, 0), not as 60 with the
    // default 120.
    config.setDefaultLongPair(cfg::kPromoUniverseTimeout, 60, 120);
    config.setDefaultLongPair(cfg::kPromoUniverseShowtime, 30, 40);
    config.setDefaultUInt(cfg::kOfferSubscribe, 0);
    config.setDefault(cfg::kOfferSubscribeEmail, "subscribe@example.org");
    config.setDefaultULong(cfg::kSocialNetMessageboxGameProgressThreshold, 6);
    config.setDefaultULong(cfg::kSocialNetMessageboxGameProgressNextShow, 6);
    config.setDefaultUInt(cfg::kFacebookLoginEnable, 1);
    config.setDefaultUInt(cfg::kSocialNetGooglePlusLoginEnable, 1);
    config.setDefaultUInt(cfg::kSocialNetConfigHidden, 1);

    // Online services
    config.setDefault(cfg::kSocialNetFaceBookToken, "");
    config.setDefaultUInt(cfg::kSocialNetFbIdDone, 0);
    // Kept as text because these fifteen digits are beyond the range of a 32-bit unsigned long; a
    // string reaches its reader whole on every platform.
    config.setDefault(cfg::kSocialNetFacebookAccountId, "100000000000000");
    config.setDefaultULong(cfg::kSocialNetRewardManaTotal, 0);
    config.setDefaultULong(cfg::kSocialNetRewardManaTemp, 0);
    config.setDefaultUInt(cfg::kSocialNetCloudEnabled, 1);
    config.setDefault(cfg::kSocialNetCloudAccount, "devstoreaccount1");
    config.setDefault(cfg::kSocialNetCloudAddress, "");
    config.setDefaultUInt(cfg::kSocialNetCloudBlink, 1);
    config.setDefaultULong(cfg::kConfigCloudSaveLastChecked, 0);
    config.setDefault(cfg::kConfigRemoteNotificationState, "");
    config.setDefault(cfg::kProcessedRemoteNotifications, "");
    config.setDefault(cfg::kRemoteNotificationNewsCommands, "layout,url,show_bank");
    config.setDefault(cfg::kSocialNetFacebookAccount, "https://example.org/vimbleyorn/facebook");
    config.setDefault(cfg::kSocialNetTwitterAccount, "https://example.org/vimbleyorn/twitter");
    config.setDefault(cfg::kSocialNetGoogleplusAccount, "https://example.org/vimbleyorn/googleplus");

    // Planet mode and universe
    config.setDefaultULong(cfg::kPlanetMissionTime, 300);
    config.setDefaultUInt(cfg::kPlanetMissTimerEnable, 0);
    // The lower and upper bound are looked up separately and nothing here compares them. A file
    // that raises the minimum to 4 has to raise the maximum of 3 along with it, or the range is
    // turned round.
    config.setDefaultULong(cfg::kPlanetMinDepth, 2);
    config.setDefaultULong(cfg::kPlanetMaxDepth, 3);
    config.setDefault(cfg::kLastMinicvestVisible, "");
    config.setDefaultUInt(cfg::kSocialNetShowSelfPromo, 0);
    config.setDefaultULong(cfg::kSocialNetUniverseShowWith, 20);
    config.setDefaultUInt(cfg::kSocialNetShowVimbleUniverse, 0);

    // Kept for configuration files that set them; nothing reads them
    config.setDefaultULong("continue_play_for_free_enabled", 1);
    // Keys in this group are matched byte for byte with what a configuration file writes, unusual
    // spellings included. A respelled key would be a new entry, and the old one would lose its
    // default.
    config.setDefaultULong("fortune_enabled", 1);
    config.setDefaultULong("enable_promo", 1);
    config.setDefaultULong("open_rate_and_rewiev", 0);
    config.setDefaultULong("internal_cross_promo", 1);
    config.setDefaultULong("cross_promo_show_anyway", 0);
    config.setDefaultULong("show_terms_sdk", 0);
    config.setDefaultULong("linux_application_fullscreen", 1);
    // Stored as text because the number getters take whole decimals only: getULong on "1.0" gives
    // 0, not 1.
    config.setDefault("scroll_moved_mult", "1.0");
    config.setDefault("current_demon", "");
    config.setDefault("banner_networks_list", "");
    config.setDefaultULong("ad_button_enabled", 0);
    config.setDefaultULong("sponsorpay_brandengage", 0);
    config.setDefault("social_ner_advertisers_weight", "{}");
    config.setDefault("ad_hint_advertisers_weights",
                      "{\"flurry\" : 10, \"chartboost\" : 10, \"sponsorpay\": 10, \"tapjoy\": 10,"
                      " \"vungle\" : 10, \"aarki\" : 10, \"adcolony\" : 10 }");
    config.setDefaultULong("social_net_advertisers_times_timeout", 75);
    config.setDefaultULong("count_open_element_for_open_ad", 10);
    config.setDefaultULong("chartboost_ad_score", 0);
    config.setDefaultULong("flurry_ad_score", 0);
    config.setDefault("ad_banners_tags", "quad,wide,tall,banner,interstitial");
    config.setDefault("social_net_iad",
                      "[\"US\", \"GB\", \"CA\", \"AU\", \"NZ\", \"IE\", \"DE\", \"FR\", \"IT\", \"ES\", \"JP\"]");
    config.setDefaultULong("social_net_ad_vungle_click_reward", 10);
    config.setDefaultULong("social_net_ad_adcolony_click_reward", 10);
    config.setDefaultULong("social_net_ad_playhaven_click_reward", 10);
    config.setDefaultULong("social_net_ad_applifier_click_reward", 10);
    // In these objects `active` is a JSON false inside a larger text, not a switch of the store.
    // getBool on such a key is false even after `active` turns true, since the object as a whole
    // is not a number.
    config.setDefault("social_net_ad_tapjoy", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_vungle", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_aarki", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_sponsorpay", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_adcolony", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_burstly", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_flurry", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_playhaven", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_superrewards", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_nativex", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_trialpay", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_adgem", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_appsponsor", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefault("social_net_ad_mediabrix", "{\"active\":false, \"amount\":0, \"temp\":0}");
    config.setDefaultULong("social_net_ad_mediabrix_element_frequency", 16);
    config.setDefaultULong("social_net_ad_mediabrix_reward", 5);
    config.setDefaultULong("social_net_ad_mediabrix_enabled", 1);
    config.setDefaultULong("social_net_ad_mediabrix_rescue_timer", 300);
    config.setDefault("social_net_hint3_commodity", "mana");
    config.setDefault("social_net_light3_commodity", "mana");
    config.setDefaultULong("social_net_light3_commodity_buy", 1);
    config.setDefaultULong("social_net_show_updates_button", 0);
    config.setDefaultULong("social_net_config_invite_visible", 0);
    config.setDefaultULong("social_net_meeting_gen_min_delay", 10);
    config.setDefaultULong("social_net_meeting_gen_max_delay", 7200);
    config.setDefaultULong("social_net_action_ends_at_time", 1354384263);
    config.setDefault("social_net_FaceBookmail", "null");
    config.setDefault("social_net_TwitterToken", "");
    config.setDefault("social_net_TwitterUser", "");
    config.setDefault("social_net_TwitterUserName", "");
    config.setDefault("social_net_TwitterSecret", "");
    config.setDefault("social_net_TwitterVerifier", "");
    config.setDefault("social_net_google_plus_user", "");
    config.setDefaultULong("social_net_steam_cloud_enabled", 1);
    config.setDefaultULong("config_cloud_save_check_timeout", 1800);
    config.setDefaultULong("time_action_delay", 72000);
    config.setDefaultULong("time_level_change_delay", 10800);
    config.setDefaultULong("time_level_change_duration", 3600);
    config.setDefaultULong("rpg_boost_recharge_time", 15);
    config.setDefaultULong("rpg_health_recharge_time", 15);
    config.setDefaultULong("hog_win_reward_factor", 10);
    config.setDefaultULong("quest_reward_coefficient", 1);
    config.setDefaultULong("inapp_unlimited_mana_replace", 0);
    config.setDefaultULong("count_from_event_ad_mana_cost", 5);
    config.setDefaultULong("initgame_params_hog_hint", 3);
    config.setDefaultULong("initgame_params_hog_hint_buy", 0);
    config.setDefaultULong("initgame_params_gold", 100);
    config.setDefaultULong("initgame_params_pazzle_bonus_pak_added_1", 0);
    config.setDefaultULong("price_fifty_fifty", 150);
    config.setDefaultULong("price_show_group", 60);
    config.setDefaultULong("price_show_ele", 210);
    config.setDefaultULong("price_shop_hint1", 150);
    config.setDefaultULong("price_shop_hint2", 500);
    config.setDefaultULong("price_shop_hint3", 1000);
    config.setDefaultULong("price_shop_dotted", 350);
    config.setDefaultULong("price_shop_gray", 350);
    config.setDefaultULong("price_shop_no_repeat", 800);
    config.setDefaultULong("price_shop_light1", 200);
    config.setDefaultULong("price_shop_light2", 300);
    config.setDefaultULong("price_shop_light3", 3500);
    config.setDefaultULong("price_shop_undo", 10);
    config.setDefaultULong("price_shop_bonuspack", 600);
    config.setDefaultULong("price_shop_luck", 50);
    config.setDefaultULong("price_shop_key", 250);
    // In the five gold entries the price is half the number in the key: 200 costs 100, 1000 costs
    // 500 and 5000 costs 2500. A change to one of them breaks that even rate.
    config.setDefaultULong("price_shop_gold_200", 100);
    config.setDefaultULong("price_shop_gold_500", 250);
    config.setDefaultULong("price_shop_gold_1000", 500);
    config.setDefaultULong("price_shop_gold_2000", 1000);
    config.setDefaultULong("price_shop_gold_5000", 2500);
    config.setDefaultULong("price_buy_minigame", 50);
    // Unlike the plain numbers above, this price is an object that names its currency as well.
    // getULong on it would log and give 0, not 80.
    config.setDefault("price_boss_attack", "{ \"currency\" : \"gold\", \"value\" : 80}");
    config.setDefault("promo_game_after_reaction_probabilities",
                      "{\"vs\":10, \"vn\":10, \"vt\":10, \"vm\":10, \"vg\":10}");
    // The same text as the entry above, under a key of its own, so an edit to one does not reach
    // the other. The five entries of 10 add up to 50, not 100; taken as weights they give each
    // name one fifth.
    config.setDefault("cross_promo_game_probabilities", "{\"vs\":10, \"vn\":10, \"vt\":10, \"vm\":10, \"vg\":10}");
    config.setDefault("cross_promo_hide_for_regions", "{}");
    config.setDefault("cross_promo_game_probabilities_by_regions", "{}");

    // In-app products
    config.setDefault("inapp1", "{\"id\":\"mana200\", \"what\":\"mana200\"}");
    config.setDefault("inapp2", "{\"id\":\"mana450\", \"what\":\"mana450\"}");
    config.setDefault("inapp3", "{\"id\":\"mana1000\", \"what\":\"mana1000\"}");
    config.setDefault("inapp4", "{\"id\":\"mana3000\", \"what\":\"mana3000\"}");
    config.setDefault("inapp5", "{\"id\":\"mana10000\", \"what\":\"mana10000\"}");
    config.setDefault("inapp6", "{\"id\":\"mana30000\", \"what\":\"mana30000\"}");
    config.setDefault("inapp7", "{\"id\":\"mana_unlimited\", \"what\":\"mana_unlimited\", \"consumable\": false}");
    // Differs from inapp7 only in its id. Both name mana_unlimited in `what` and both are marked
    // as not consumable, so a change to either of those members has to be made in both entries to
    // keep them alike.
    config.setDefault("inapp8", "{\"id\":\"mana_unlimited_sale\", \"what\":\"mana_unlimited\", \"consumable\": false}");
    config.setDefault("inappStarterKit",
                      "{\"id\":\"inappStarterKit\", \"what\":\"starterKit\", \"bonus\" : \"starterKitBonus\"}");
    config.setDefault("inappFortumo", "{\"id\":\"fortumo\", \"what\":\"fortumo\"}");
    config.setDefault("inappNoAds", "{\"id\":\"noads\", \"what\":\"noads\"}");
    // The text after "inapp" is not a pure number here, so getKeysWithNumberSuffix with that
    // prefix passes this key over, as it does inappStarterKit, and finds inapp1 to inapp8. A new
    // "inapp9" would join that list merely by its name, and "inapp10" would follow it, because the
    // order is by number and not by byte.
    config.setDefault("inapp3_afterInApp", "{\"id\":\"bonus_mana1000\", \"what\":\"bonus_mana1000_plus\"}");
    config.setDefault("inapp4_afterInApp", "{\"id\":\"bonus_mana3000\", \"what\":\"bonus_mana3000_plus\"}");
    config.setDefault("inapp_pentagram",
                      "{\"id\":\"inapp_pentagram\", \"what\":\"inapp_pentagram\", \"consumable\":false}");
    config.setDefault("inapp_bonuspack", "{\"id\":\"inapp_bonuspack\", \"what\":\"bonuspack\"}");
    config.setDefault("inapp_hint3", "{\"id\":\"inapp_hint3\", \"what\":\"inapp_hint3\"}");
    // Not a repeat of the line above: "inappHint3" and "inapp_hint3" are different keys, and each
    // object carries its own spelling as id and `what`.
    config.setDefault("inappHint3", "{\"id\":\"inappHint3\", \"what\":\"inappHint3\"}");

    // Displayed prices, in cents
    config.setDefaultULong("price_mana200", 99);
    // Whole cents keep the price readable by getULong: 199 stands for 1.99, whereas the text
    // "1.99" would read as 0. For the products priced here the key is "price_" followed by the
    // product's id, as in "mana450" and "price_mana450".
    config.setDefaultULong("price_mana450", 199);
    config.setDefaultULong("price_mana1000", 399);
    config.setDefaultULong("price_mana3000", 999);
    config.setDefaultULong("price_mana10000", 2499);
    config.setDefaultULong("price_mana30000", 4999);
    config.setDefaultULong("price_mana_unlimited", 9999);
    config.setDefaultULong("price_inappStarterKit", 199);

    // Shop bonuses
    config.setDefault("shop_bonus_0", "{\"class\" = \"bonus_install\", \"reward\" : 100, \"type\" : \"custom\","
                                      " \"action\" : \"checked\", \"timeout\": 0, \"text\": \"100\"}");
    config.setDefault("shop_bonus_1", "");
    config.setDefault("shop_bonus_2", "");
    config.setDefault("shop_bonus_4", "");
    config.setDefault("shop_bonus_5", "");
    config.setDefault("shop_bonus_6", "");
    // This name does not begin with "shop_bonus_", so a search for that prefix with a number finds
    // 0, 1, 2, 4, 5 and 6 and leaves a gap at 3.
    config.setDefault("disabled_shop_bonus3", "");

    // Bonus packs
    config.setDefault("bonus_pack_1",
                      "{ \"name\":\"day1_pack1\", \"day\":1, \"chance\":1, \"items\": [ {\"name\" : \"hint1\","
                      " \"amount\":2} ] }");

    // Unlock prices
    config.setDefaultULong(cfg::kPriceUnlockDef, 50);

    // Failed combinations left before the voice comments a miss: 5 to 14, 15 only when
    // the draw reaches the top.
    config.setDefaultULong(cfg::kVoiceNoCount,
                           static_cast<std::uint64_t>(5.0 + 10.0 * Random::next() / double(Random::kMax)));

    // Cloud table signatures.
    for (const char* gameId : kCloudGameIds) {
        // Starting from a std::string makes each + join text, so the key is prefix, game id and
        // suffix in that order; a lookup has to build it the same way. Two ids with two tables
        // give four entries.
        config.setDefault(std::string(cfg::kCloudSasPrefix) + gameId + cfg::kDebugSavesSuffix, kCloudDebugSaves);
        // The value goes in still enciphered. getString returns the base64 text as it stands, and
        // only getDecrypted turns it into the signature.
        config.setDefault(std::string(cfg::kCloudSasPrefix) + gameId + cfg::kFacebookSavesSuffix, kCloudFacebookSaves);
    }

    // Stored rather than defaulted: they reach the per-user file with the first save and
    // have no default to fall back to.
    config.setString(cfg::kChestFirstTimeBonus, "mana 100");
    // Five groups of a name and two numbers, parted by runs of spaces. The middle numbers add up
    // to 100: 45 + 25 + 15 + 10 + 5. The value is saved as a single "key value" line, so it may
    // hold spaces but must not hold a line break.
    config.setString(cfg::kChestBonuses, "mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1");
    // This is where the order against `load` matters most: with 7 in the per-user file, running
    // this line afterwards would set the count back to 0 and the next save would write that. Run
    // before it, the line only gives a new player a starting value.
    config.setULong(cfg::kCompleteMissionCount, 0);
    config.setULong(cfg::kMissionRewardTokens, 1);
    config.setUInt(cfg::kSteamInappEnable, 0);
    // After `remove` on this key the value is not 1 again: unless the bundle file holds the key,
    // getString gives "" and getBool gives false. Code that wants the starting value back has to
    // set it.
    config.setUInt(cfg::kCanFeedback, 1);
    config.setUInt(cfg::kHasKidsSafe, 1);
    config.setUInt(cfg::kShowCreditsProductId, 1);
}
