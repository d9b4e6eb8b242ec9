/*
 * Fixes the exact text of keys and data-file names at compile time, so that code writing a setting
 * and code reading it meet on the same string. Nothing here reads or stores a value: a caller
 * passes a constant, or a key joined from a prefix and its own ending, to the store. The keys fall
 * into groups by where their first value comes from: stored at creation, drawn at random, written
 * by an owner, or installed as a built-in default. isTokenKey works on the finished key text, so
 * the wording of a key also decides whether it counts as a login secret. The constants are inline,
 * so the including source files share one object for each instead of holding private copies.
 */
#pragma once

// The shared vocabulary of the configuration store: key names, the prefixes of the key
// families built at run time, the data-file names the Application and the managers join
// with their folders, and the shared 16-character key. Config::setDefaults installs the
// built-in default of each key.

#include <string_view>

namespace cfg {

// Stored at creation rather than as defaults, so they reach the per-user file at once.
inline constexpr char kVersion[] = "version";
inline constexpr char kChestFirstTimeBonus[] = "chest_first_time_bonus";
inline constexpr char kChestBonuses[] = "chest_bonuses";
inline constexpr char kCompleteMissionCount[] = "complete_mission_count";
// The stored text is camel case here and in canFeedback and hasKidsSafe, while the neighbouring
// keys use underscores. The constant's own name may be changed freely, but the quoted text may
// not: a value saved under the old text would no longer be found.
inline constexpr char kMissionRewardTokens[] = "missionRewardTokens";
inline constexpr char kSteamInappEnable[] = "steam_inapp_enable";
inline constexpr char kCanFeedback[] = "canFeedback";
inline constexpr char kHasKidsSafe[] = "hasKidsSafe";
inline constexpr char kShowCreditsProductId[] = "show_credits_product_id";

// A new random default at every start.
inline constexpr char kVoiceNoCount[] = "voice_no_count";

// Written only by their owners (no default).
inline constexpr char kNotifyFirstRunTime[] = "notify_first_run_time";
// With no default behind them, the keys of this group are absent until their owner first writes
// them. A reader has to treat a missing value as a normal state, for instance on a first run.
inline constexpr char kSocialNetSessionNumber[] = "social_net_session_number";
inline constexpr char kSocialNetSessionBegin[] = "social_net_session_begin";
inline constexpr char kSocialNetSessionEnd[] = "social_net_session_end";
inline constexpr char kSocialNetPushToken[] = "social_net_PushToken";
inline constexpr char kFullMarketLink[] = "full_market_link";
inline constexpr char kSocialNetUpdateUrl[] = "social_net_update_url";
inline constexpr char kFortuneSpinCount[] = "fortune_spin_count";
inline constexpr char kFortuneSaveCounter[] = "fortune_save_counter";
// The plain partners of this key and the next, kInitgameParamsLuck and kInitgameParamsKey, stand
// in the Goods group. The two halves of each pair therefore differ: the plain key has a built-in
// default, this one has none.
inline constexpr char kInitgameParamsLuckBuy[] = "initgame_params_luck_buy";
inline constexpr char kInitgameParamsKeyBuy[] = "initgame_params_key_buy";
// The word "Token" inside this key and the next two is what makes isTokenKey accept them, although
// they hold a name, an id and an image address. Renaming them without that word would let them
// into logs and save archives.
inline constexpr char kSocialNetFaceBookTokenUserName[] = "social_net_FaceBookToken_user_name";
inline constexpr char kSocialNetFaceBookTokenUserId[] = "social_net_FaceBookToken_user_id";
inline constexpr char kSocialNetFaceBookTokenUrlImg[] = "social_net_FaceBookToken_url_img";
// This key does not contain "Token", so isTokenKey returns false for it, unlike the three keys
// above.
inline constexpr char kSocialNetFaceBookUser[] = "social_net_FaceBookUser";
inline constexpr char kFacebookLastLogout[] = "facebook_last_logout";
inline constexpr char kSocialNetGooglePlusLogoutTime[] = "social_net_google_plus_logout_time";
// Counted up each time a glow tutorial ends (countGlowTutorialEnd).
inline constexpr char kGlowEndCount[] = "glow_end_count";
// Keys of an old per-user file that the save converters claim.
inline constexpr char kMaxEpisode[] = "max_episode";
inline constexpr char kHasSavePrincess[] = "has_save_princess";
inline constexpr char kPassedSavePrincess[] = "passed_save_princess";

// Families of keys built at run time.
inline constexpr char kInappPrefix[] = "inapp";
// Several fixed keys begin with this text too: price_ghost_elem, price_attempts,
// price_shop_discounts and the whole price_unlock_ family. An item named "attempts" would build
// "price_" + "attempts" and land on kPriceAttempts, so such names are taken. The inapp prefix
// above has no closing underscore, so its caller must supply any separator, and it also matches
// fixed keys such as inapp_made and inapp_pressed.
inline constexpr char kPricePrefix[] = "price_";
inline constexpr char kShopBonusPrefix[] = "shop_bonus_";
inline constexpr char kBonusPackPrefix[] = "bonus_pack_";
// This is a longer form of kPricePrefix. Code that sorts keys by prefix must test this one first,
// because "price_unlock_5" also starts with "price_" and would otherwise be read as the price of
// an item called "unlock_5".
inline constexpr char kPriceUnlockPrefix[] = "price_unlock_";
// Equals kPriceUnlockPrefix + "def", so it lies inside the family, and "def" cannot serve as the
// ending of another member.
inline constexpr char kPriceUnlockDef[] = "price_unlock_def";
// Joined with a short name and, for the second key of a pair, with kBoughtSuffix. Not everything
// under this prefix is a good: initgame_params_reset_to_main_menu_timeout and the reward keys
// share it, so a scan by prefix alone picks up more than goods.
inline constexpr char kInitgameParamsPrefix[] = "initgame_params_";
// Carries its own leading underscore, so it is appended directly: "initgame_params_" + "mana" +
// "_buy" gives "initgame_params_mana_buy", the same text as kInitgameParamsManaBuy. Changing the
// suffix here would part the built keys from the constants spelled out below.
inline constexpr char kBoughtSuffix[] = "_buy";
inline constexpr char kCloudSasPrefix[] = "social_net_cloud_sas_";
// This suffix and the next have no leading underscore, unlike kBoughtSuffix, so whatever stands
// before them must bring any separator that is wanted.
inline constexpr char kDebugSavesSuffix[] = "DebugSaves";
inline constexpr char kFacebookSavesSuffix[] = "FacebookSaves";

// Options and application state
inline constexpr char kOptionsSound[] = "options_sound";
inline constexpr char kOptionsVoice[] = "options_voice";
inline constexpr char kOptionsMusic[] = "options_music";
inline constexpr char kOptionsVibration[] = "options_vibration";
inline constexpr char kOptionsNotifications[] = "options_notifications";
// When the next daily bonus is due, in seconds since the epoch.
inline constexpr char kDbNext[] = "db_next";
inline constexpr char kOptionsLanguage[] = "options_language";
inline constexpr char kOptionsKidsSafe[] = "options_kids_safe";
inline constexpr char kOptionsPinCode[] = "options_pin_code";
inline constexpr char kServerPincodeReset[] = "server_pincode_reset";
inline constexpr char kLocalPincodeReset[] = "local_pincode_reset";
inline constexpr char kOptions2816[] = "options_2816";
inline constexpr char kAdUserEnabled[] = "ad_user_enabled";
inline constexpr char kShowedIntro[] = "showed_intro";
inline constexpr char kTutorialComplete[] = "tutorial_complete";
inline constexpr char kLostFocusType[] = "lost_focus_type";
inline constexpr char kConfigUpdateTime[] = "config_update_time";
inline constexpr char kInitgameParamsResetToMainMenuTimeout[] = "initgame_params_reset_to_main_menu_timeout";
inline constexpr char kFillSaves[] = "fill_saves";
inline constexpr char kInternalAdvancedConfiguration[] = "internal_advanced_configuration";
// The spelling of the quoted text is part of the key. Respelling it would create a different key
// and leave values saved under this one unread.
inline constexpr char kDisableQueryRetrivePurchases[] = "disable_query_retrive_purchases";
// Begins with the whole of kFullMarketLink. Keys have to be compared in full, since a starts-with
// test for "full_market_link" would also match this counter.
inline constexpr char kFullMarketLinkClickCounter[] = "full_market_link_click_counter";
inline constexpr char kConfigShouldSuggestRateAndReview[] = "config_should_suggest_rate_and_review";
inline constexpr char kConfigWhenSuggestRateAndReview[] = "config_when_suggest_rate_and_review";
inline constexpr char kSupportUrl[] = "support_url";
// The store's review page of the game; empty: there is none.
inline constexpr char kReviewUrl[] = "review_url";
inline constexpr char kAdInterstitialRanges[] = "";

// Goods
inline constexpr char kInitgameParamsMana[] = "initgame_params_mana";
// The pairs from here on follow one pattern: the plain key, then the same key with "_buy". Code
// that builds keys from kInitgameParamsPrefix reaches the same entries as code using these
// constants, so a new good needs both forms to fit the pattern.
inline constexpr char kInitgameParamsManaBuy[] = "initgame_params_mana_buy";
inline constexpr char kInitgameParamsHint1[] = "initgame_params_hint1";
inline constexpr char kInitgameParamsHint1Buy[] = "initgame_params_hint1_buy";
inline constexpr char kInitgameParamsHint2[] = "initgame_params_hint2";
inline constexpr char kInitgameParamsHint2Buy[] = "initgame_params_hint2_buy";
inline constexpr char kInitgameParamsHint3[] = "initgame_params_hint3";
inline constexpr char kInitgameParamsHint3Buy[] = "initgame_params_hint3_buy";
inline constexpr char kInitgameParamsFinal[] = "initgame_params_final";
inline constexpr char kInitgameParamsFinalBuy[] = "initgame_params_final_buy";
inline constexpr char kInitgameParamsNonpaired[] = "initgame_params_nonpaired";
inline constexpr char kInitgameParamsNonpairedBuy[] = "initgame_params_nonpaired_buy";
// The name between prefix and suffix may itself contain underscores. To get it back from a key,
// cut "initgame_params_" from the front and "_buy" from the end, which leaves
// "disable_repetitions"; splitting at underscores would break it into two parts.
inline constexpr char kInitgameParamsDisableRepetitions[] = "initgame_params_disable_repetitions";
inline constexpr char kInitgameParamsDisableRepetitionsBuy[] = "initgame_params_disable_repetitions_buy";
inline constexpr char kInitgameParamsUndo[] = "initgame_params_undo";
inline constexpr char kInitgameParamsUndoBuy[] = "initgame_params_undo_buy";
inline constexpr char kInitgameParamsHaFiftyFifty[] = "initgame_params_ha_fifty_fifty";
inline constexpr char kInitgameParamsHaFiftyFiftyBuy[] = "initgame_params_ha_fifty_fifty_buy";
inline constexpr char kInitgameParamsHaShowGroup[] = "initgame_params_ha_show_group";
inline constexpr char kInitgameParamsHaShowGroupBuy[] = "initgame_params_ha_show_group_buy";
inline constexpr char kInitgameParamsHaShowEle[] = "initgame_params_ha_show_ele";
inline constexpr char kInitgameParamsHaShowEleBuy[] = "initgame_params_ha_show_ele_buy";
inline constexpr char kInitgameParamsLuck[] = "initgame_params_luck";
inline constexpr char kInitgameParamsKey[] = "initgame_params_key";
// This pair is split differently from the others: its partner to "_buy" is "_free", and there is
// no plain initgame_params_spin_fortune key in this list. Removing "_buy" from the next key
// therefore does not yield a key defined here.
inline constexpr char kInitgameParamsSpinFortuneFree[] = "initgame_params_spin_fortune_free";
inline constexpr char kInitgameParamsSpinFortuneBuy[] = "initgame_params_spin_fortune_buy";
// The keys from here to the end of the group have no "_buy" partner, so code that assumes a pair
// for each initgame_params_ key must leave them out.
inline constexpr char kInitgameParamsLightType[] = "initgame_params_light_type";
inline constexpr char kInitgameParamsLightPower[] = "initgame_params_light_power";
inline constexpr char kInitgameParamsNewGroupReward[] = "initgame_params_new_group_reward";
inline constexpr char kInitgameParamsNewEpisodeReward[] = "initgame_params_new_episode_reward";
inline constexpr char kInitgameParamsConsequentDiscoveries[] = "initgame_params_consequent_discoveries";

// Goods timing, light and mana
inline constexpr char kCommodityHint1ReloadTime[] = "commodity_hint1_reload_time";
// The number sits in the middle of the key, so building one takes three parts: "commodity_hint" +
// "2" + "_reload_time". The prefixes above do not cover this family.
inline constexpr char kCommodityHint2ReloadTime[] = "commodity_hint2_reload_time";
inline constexpr char kCommodityHint3ReloadTime[] = "commodity_hint3_reload_time";
// Hint 3 is the only one of the three hints with such a key here, and it does not start with
// "commodity_" as the reload times do.
inline constexpr char kHint3Isreloaded[] = "hint3_isreloaded";
// These four keys cover the two by two combinations of regular or advanced with new or old. A
// caller must choose along both axes, and a further kind on either axis needs two more keys.
inline constexpr char kLightpowerIncByRegularNew[] = "lightpower_inc_by_regular_new";
inline constexpr char kLightpowerIncByAdvancedNew[] = "lightpower_inc_by_advanced_new";
inline constexpr char kLightpowerIncByRegularOld[] = "lightpower_inc_by_regular_old";
inline constexpr char kLightpowerIncByAdvancedOld[] = "lightpower_inc_by_advanced_old";
inline constexpr char kLightpowerMaxPower[] = "lightpower_max_power";
inline constexpr char kLightpowerOffDIncPower[] = "lightpower_off_d_inc_power";
inline constexpr char kDivineGlowConfig[] = "divine_glow_config";
inline constexpr char kGlowTutorialEnable[] = "glow_tutorial_enable";
inline constexpr char kMessageBoxPentagramConfig2[] = "message_box_pentagram_config2";
inline constexpr char kManaUnlimitedEnable[] = "mana_unlimited_enable";
inline constexpr char kManaUnlimitedPurchased[] = "mana_unlimited_purchased";
inline constexpr char kSocialNetManaDepletedThreshold[] = "social_net_mana_depleted_threshold";
inline constexpr char kManaForOpenEpisode[] = "mana_for_open_episode";
// Lies under kPricePrefix although it is a fixed key, so the ending "ghost_elem" is reserved in
// that family.
inline constexpr char kPriceGhostElem[] = "price_ghost_elem";
inline constexpr char kGhostElementUnlocksCount[] = "ghost_element_unlocks_count";
inline constexpr char kPriceAttempts[] = "price_attempts";
inline constexpr char kSocialNetAdditionalCommodity[] = "social_net_additional_commodity";
inline constexpr char kAdHintsConfig[] = "ad_hints_config";
inline constexpr char kAdHintInappInactiveInterval[] = "ad_hint_inapp_inactive_interval";
inline constexpr char kLastInappTime[] = "last_inapp_time";

// Chest and daily bonus
inline constexpr char kChestEnable[] = "chest_enable";
// Two further chest keys, kChestFirstTimeBonus and kChestBonuses, stand at the top of the list
// because they are stored at creation. The keys of this group rely on built-in defaults instead.
inline constexpr char kChestLastTimeShown[] = "chest_last_time_shown";
inline constexpr char kChestShownTimeInterval[] = "chest_shown_time_interval";
inline constexpr char kChestLastTimerStarted[] = "chest_last_timer_started";
inline constexpr char kChestTimerDuration[] = "chest_timer_duration";
inline constexpr char kChestFirstTimeOpen[] = "chest_first_time_open";
inline constexpr char kSocialNetDbEnabled[] = "social_net_db_enabled";
inline constexpr char kSocialNetDailyBonusRequirement[] = "social_net_daily_bonus_requirement";

// Shop, purchases and offers
inline constexpr char kDisableInappRequest[] = "disable_inapp_request";
inline constexpr char kDisableStarterKitInapp[] = "disable_starter_kit_inapp";
inline constexpr char kDisableQueryShowBank[] = "disable_query_show_bank";
inline constexpr char kSocialNetStarterKitTimeout[] = "social_net_starter_kit_timeout";
inline constexpr char kSocialNetStarterKitBought[] = "social_net_starter_kit_bought";
// Starts with kInappPrefix, as do the next two keys and the divx2 and mulx2 switches below. Code
// walking the inapp family has to tell these fixed keys from the ones built at run time.
inline constexpr char kInappMade[] = "inapp_made";
inline constexpr char kInappPressed[] = "inapp_pressed";
inline constexpr char kInappPressedAdTime[] = "inapp_pressed_ad_time";
inline constexpr char kMessageboxInappBonusShow[] = "messagebox_inapp_bonus_show";
inline constexpr char kPriceShopDiscounts[] = "price_shop_discounts";
inline constexpr char kPriceShopDiscountsAnnounced[] = "price_shop_discounts_announced";
inline constexpr char kAutoOffersEnabled[] = "auto_offers_enabled";
inline constexpr char kAutoOffersMinPriorEnabled[] = "auto_offers_minPrior_enabled";
inline constexpr char kInappDivx2BonusesEnabled[] = "inapp_divx2_bonuses_enabled";
inline constexpr char kInappMulx2BonusesEnabled[] = "inapp_mulx2_bonuses_enabled";
inline constexpr char kAutoShopDiscountBonusesEnabled[] = "auto_shop_discount_bonuses_enabled";
inline constexpr char kAutoActionEnable[] = "auto_action_enable";
inline constexpr char kAutoActionTimeout[] = "auto_action_timeout";
inline constexpr char kAutoActionBonusPercent[] = "auto_action_bonus_percent";
inline constexpr char kQuestPromoLastShow[] = "quest_promo_last_show";
// The fortune keys are divided by origin: those here have built-in defaults, while
// kFortuneSpinCount and kFortuneSaveCounter have none and appear only once written.
inline constexpr char kFortuneSpinPrice[] = "fortune_spin_price";
inline constexpr char kFortuneFreeSpinCooldown[] = "fortune_free_spin_cooldown";
inline constexpr char kFortuneLastFreeSpinTime[] = "fortune_last_free_spin_time";
inline constexpr char kFortuneSpinSize[] = "fortune_spin_size";
inline constexpr char kFortuneJackpotStars[] = "fortune_jackpot_stars";
inline constexpr char kFortuneWheelSlots[] = "fortune_wheel_slots";

// Ads, offer walls and promotion
inline constexpr char kAdEnabled[] = "ad_enabled";
inline constexpr char kAdForced[] = "ad_forced";
inline constexpr char kAdInappBought[] = "ad_inapp_bought";
inline constexpr char kSocialNetLastAdShow[] = "social_net_last_ad_show";
inline constexpr char kSocialNetLastAdShowTimeout[] = "social_net_last_ad_show_timeout";
inline constexpr char kSocialNetAdInterstitialOnTheScreen[] = "social_net_ad_interstitial_on_the_screen";
inline constexpr char kSocialNetAdInterstitialReactionCount[] = "social_net_ad_interstitial_reaction_count";
inline constexpr char kEnableInterstitialReactionFailed[] = "enable_interstitial_reaction_failed";
inline constexpr char kNeededAds[] = "needed_ads";
inline constexpr char kListMultiMediations[] = "list_multi_mediations";
inline constexpr char kListMultiMediationsPrior[] = "list_multi_mediations_prior";
inline constexpr char kMaxPercentMultiMediations[] = "max_percent_multi_mediations";
inline constexpr char kChanceOffers[] = "chance_offers";
inline constexpr char kChanceMultiplier[] = "chance_multiplier";
inline constexpr char kSocialNetAdvertisersWeight[] = "social_net_advertisers_weight";
inline constexpr char kSurvataMultiplier[] = "survata_multiplier";
// Both spellings occur in stored keys: "message_box_" here, "messagebox_" in
// kMessageboxInappBonusShow and in the game progress keys. Using the constant instead of typing
// the text avoids hitting a key that does not exist.
inline constexpr char kMessageBoxOffersName[] = "message_box_offers_name";
inline constexpr char kMessageBoxOffersEnable[] = "message_box_offers_enable";
inline constexpr char kMessageBoxOffersDuration[] = "message_box_offers_duration";
inline constexpr char kShopTapjoyButton[] = "shop_tapjoy_button";
inline constexpr char kForceDisablePromoManager[] = "force_disable_promo_manager";
inline constexpr char kNameLastShowPromoAfterReaction[] = "name_last_show_promo_after_reaction";
inline constexpr char kCountElLastShowPromoAfterReaction[] = "count_el_last_show_promo_after_reaction";
inline constexpr char kCountElementToShowPromoAfterReaction[] = "count_element_to_show_promo_after_reaction";
inline constexpr char kPromo20ReactionShowElement[] = "promo_2_0_reaction_show_element";
inline constexpr char kPromo20ReactionShowElementCurrent[] = "promo_2_0_reaction_show_element_current";
inline constexpr char kPromoUniverseButtonTimeout[] = "promo_universe_button_timeout";
inline constexpr char kPromoUniverseTimeout[] = "promo_universe_timeout";
inline constexpr char kPromoUniverseShowtime[] = "promo_universe_showtime";
inline constexpr char kOfferSubscribe[] = "offer_subscribe";
inline constexpr char kOfferSubscribeEmail[] = "offer_subscribe_email";
inline constexpr char kSocialNetMessageboxGameProgressThreshold[] = "social_net_messagebox_game_progress_threshold";
inline constexpr char kSocialNetMessageboxGameProgressNextShow[] = "social_net_messagebox_game_progress_next_show";
inline constexpr char kFacebookLoginEnable[] = "facebook_login_enable";
inline constexpr char kSocialNetGooglePlusLoginEnable[] = "social_net_google_plus_login_enable";
inline constexpr char kSocialNetConfigHidden[] = "social_net_config_hidden";

// Online services
inline constexpr char kSocialNetFaceBookToken[] = "social_net_FaceBookToken";
inline constexpr char kSocialNetFbIdDone[] = "social_net_fb_id_done";
// Written with a lower-case "facebook", whereas the token key has "FaceBook". Key text here
// differs by case, and this one does not contain "Token", so isTokenKey returns false for it.
inline constexpr char kSocialNetFacebookAccountId[] = "social_net_facebook_account_id";
inline constexpr char kSocialNetRewardManaTotal[] = "social_net_reward_mana_total";
inline constexpr char kSocialNetRewardManaTemp[] = "social_net_reward_mana_temp";
inline constexpr char kSocialNetCloudEnabled[] = "social_net_cloud_enabled";
inline constexpr char kSocialNetCloudAccount[] = "social_net_cloud_account";
// The table service's address ("https://host", or "http://127.0.0.1:PORT" for an emulator
// on loopback, which takes the account as the first path segment); empty: offline.
inline constexpr char kSocialNetCloudAddress[] = "social_net_cloud_address";
inline constexpr char kSocialNetCloudBlink[] = "social_net_cloud_blink";
inline constexpr char kConfigCloudSaveLastChecked[] = "config_cloud_save_last_checked";
inline constexpr char kConfigRemoteNotificationState[] = "config_remote_notification_state";
inline constexpr char kProcessedRemoteNotifications[] = "processed_remote_notifications";
// The application commands a news push notification may run, comma-separated.
inline constexpr char kRemoteNotificationNewsCommands[] = "remote_notification_news_commands";
inline constexpr char kSocialNetFacebookAccount[] = "social_net_facebook_account";
inline constexpr char kSocialNetTwitterAccount[] = "social_net_twitter_account";
inline constexpr char kSocialNetGoogleplusAccount[] = "social_net_googleplus_account";

// Planet mode and universe
inline constexpr char kPlanetMissionTime[] = "planet_mission_time";
inline constexpr char kPlanetMissTimerEnable[] = "planet_miss_timer_enable";
inline constexpr char kPlanetMinDepth[] = "planet_min_depth";
inline constexpr char kPlanetMaxDepth[] = "planet_max_depth";
inline constexpr char kLastMinicvestVisible[] = "last_minicvest_visible";
inline constexpr char kSocialNetShowSelfPromo[] = "social_net_show_self_promo";
inline constexpr char kSocialNetUniverseShowWith[] = "social_net_universe_show_with";
inline constexpr char kSocialNetShowVimbleUniverse[] = "social_net_show_vimble_universe";
// The universe description's entry keys; each key and key + "_order" name its texts.
inline constexpr char kUniverseBaners[] = "universe_baners";

// Data-file names.
inline constexpr char kFileBundleConfig[] = "data/config.txt";
// Has the same base name as the bundle's data/config.txt, so only the folder joined in front tells
// the two apart. The backup name below differs from this one, which lets both lie in one folder.
inline constexpr char kFileUserConfig[] = "config.txt";
// The user file as it was before its last write, kept beside it by the device.
inline constexpr char kFileUserConfigBackup[] = "config_bk.txt";
inline constexpr char kFileGame[] = "data/vimble_yorn.xml";
// The names in this block are relative, with no slash at either end, so the code that joins them
// must add the separator after the folder. A nested name such as groups/groups.xml brings its
// inner slash with it.
inline constexpr char kFolderLocalization[] = "localization";
inline constexpr char kFileSubstitutions[] = "subst.xml";
inline constexpr char kFolderResolution[] = "resolution";
inline constexpr char kFolderAspect[] = "aspect";
inline constexpr char kFileGroups[] = "groups/groups.xml";
inline constexpr char kFileElements[] = "elements/elements.xml";
inline constexpr char kFileElements2x[] = "elements/elements@2x.xml";
inline constexpr char kFileFeature[] = "feature.xml";
// Ends in the same file name as kFileFeature but lies in a featured subfolder, so the two
// constants are not interchangeable even when joined with the same folder.
inline constexpr char kFileFeaturedBundle[] = "featured/feature.xml";
inline constexpr char kFileToolbarItems[] = "toolbar/items.xml";
inline constexpr char kFileSounds[] = "sounds/sounds.xml";
inline constexpr char kFileMusic[] = "sounds/music.xml";
inline constexpr char kFolderShop[] = "shop";
inline constexpr char kFileCommodities[] = "commodities.xml";
// Goes after a name: "abc" gives "abc_commodities.xml". An empty name gives "_commodities.xml",
// not the plain kFileCommodities, so the unprefixed file must be asked for through its own
// constant.
inline constexpr char kCommoditiesSuffix[] = "_commodities.xml";

// The game server's two scripts (full "http://" URLs, query left out); empty: offline.
inline constexpr char kServerStatsUrl[] = "server_stats_url";
// The network settings differ in shape. This one and the one above hold a full URL with scheme and
// path, kSocialNetCloudAddress holds scheme and host, and kPromoServerHost below holds a host
// without a scheme. A value copied from one to another would make a malformed request.
inline constexpr char kServerConfigUrl[] = "server_config_url";
// The promotion server's host (and ":port"), asked over plain HTTP; empty: the stored
// promotions stay and nothing is requested.
inline constexpr char kPromoServerHost[] = "promo_server_host";

// The 16-character key of Config::getDecrypted and of the game-server signature. It is a
// setting: the bundle setting kBundleSharedKey replaces it when that holds exactly 16
// bytes (Config::sharedKey). The enciphered defaults are made with this default value
// (tools/make_cloud_signatures.py); a build that changes the key supplies its own.
inline constexpr char kDefaultSharedKey[] = "Vy0rn#Elem3nts!6";
// This is the name under which the setting is looked up, not key material. A value of 15 or 17
// bytes is not cut or padded to fit; the default stays in force. Since the enciphered defaults
// depend on the key, a bundle that sets this must also bring defaults made with the same key.
inline constexpr char kBundleSharedKey[] = "ZDSharedKey";

// Login tokens and secrets: never logged, and left out of every save archive. True for
// every key that holds "Token" (the tokens and what names their owner) and for the
// second network's secret and verifier.
constexpr bool isTokenKey(std::string_view key)
{
    // The first test is a case-sensitive search anywhere in the key: "social_net_PushToken" and
    // "social_net_FaceBookToken_url_img" match, "my_token" would not. A new secret is covered only
    // if its key contains "Token" with a capital T; otherwise it must be added by name, like the
    // two keys here, which are compared in full. An empty key gives false. The view is read only
    // during the call, so a temporary string may be passed, and a constant key can be checked at
    // compile time.
    return key.find("Token") != std::string_view::npos || key == "social_net_TwitterSecret" ||
           key == "social_net_TwitterVerifier";
}

} // namespace cfg
