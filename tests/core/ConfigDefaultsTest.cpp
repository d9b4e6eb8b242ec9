/*
 * Checks the built-in configuration: a table of expected default texts is compared with what
 * Config sets up, in both directions, and later tests read the defaults back as numbers, pairs,
 * JSON, key families and deciphered signatures. A test starts with a fake device in place of the
 * real one and a Config that has had setDefaults called but has loaded nothing. Defaults and
 * stored values are separate sets: save writes the stored ones, and a read falls back to the
 * default where nothing is stored. The table, and the counts and texts fixed in the later tests,
 * must change together with the defaults.
 */
#include "core/config/Config.h"

#include "core/config/ConfigKeys.h"
#include "core/json/Json.h"
#include "core/time/Random.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using testsupport::FakeDevice;

namespace {

// The value is compared as text, so blanks and the form of a number matter: "1.0" and "1" differ.
// Long values are written as adjacent literals, which the compiler joins with nothing in between,
// so a blank needed at a join has to stand inside one of the pieces.
struct DefaultCase {
    const char* key;
    const char* value;
};

// Every built-in default of the configuration vocabulary, as the text getString answers.
const DefaultCase kDefaults[] = {
    {"options_sound", "1"},
    {"options_voice", "1"},
    {"options_music", "1"},
    {"options_vibration", "1"},
    {"options_notifications", "1"},
    {"options_language", "AUTO"},
    {"options_kids_safe", "0"},
    {"options_pin_code", "1"},
    {"server_pincode_reset", "0"},
    {"local_pincode_reset", "0"},
    {"options_2816", "0"},
    {"ad_user_enabled", "1"},
    {"showed_intro", "0"},
    {"tutorial_complete", "0"},
    {"lost_focus_type", "0"},
    {"config_update_time", "3600"},
    {"initgame_params_reset_to_main_menu_timeout", "43200"},
    {"fill_saves", "0"},
    {"internal_advanced_configuration", "0"},
    {"disable_query_retrive_purchases", "0"},
    {"full_market_link_click_counter", "0"},
    {"config_should_suggest_rate_and_review", "0"},
    {"config_when_suggest_rate_and_review", "{20, 60, 120}"},
    {"support_url", "https://support.example.org/ticket/create.php"},
    {"", "[[10, 1000]]"},
    {"initgame_params_mana", "1000"},
    {"initgame_params_mana_buy", "0"},
    {"initgame_params_hint1", "5"},
    {"initgame_params_hint1_buy", "0"},
    {"initgame_params_hint2", "3"},
    {"initgame_params_hint2_buy", "0"},
    {"initgame_params_hint3", "1"},
    {"initgame_params_hint3_buy", "0"},
    {"initgame_params_final", "0"},
    {"initgame_params_final_buy", "0"},
    {"initgame_params_nonpaired", "0"},
    {"initgame_params_nonpaired_buy", "0"},
    {"initgame_params_disable_repetitions", "0"},
    {"initgame_params_disable_repetitions_buy", "0"},
    {"initgame_params_undo", "10"},
    {"initgame_params_undo_buy", "0"},
    {"initgame_params_ha_fifty_fifty", "3"},
    {"initgame_params_ha_fifty_fifty_buy", "3"},
    {"initgame_params_ha_show_group", "5"},
    {"initgame_params_ha_show_group_buy", "3"},
    {"initgame_params_ha_show_ele", "1"},
    {"initgame_params_ha_show_ele_buy", "3"},
    {"initgame_params_luck", "0"},
    {"initgame_params_key", "0"},
    {"initgame_params_spin_fortune_free", "0"},
    {"initgame_params_spin_fortune_buy", "0"},
    {"initgame_params_light_type", "1"},
    {"initgame_params_light_power", "80"},
    {"initgame_params_new_group_reward", "0"},
    {"initgame_params_new_episode_reward", "0"},
    {"initgame_params_consequent_discoveries", "0"},
    {"commodity_hint1_reload_time", "600"},
    {"commodity_hint1_reload_time_freeorblitz", "60"},
    {"commodity_hint2_reload_time", "600"},
    {"commodity_hint3_reload_time", "86400"},
    {"hint3_isreloaded", "0"},
    {"lightpower_inc_by_regular_new", "10"},
    {"lightpower_inc_by_advanced_new", "5"},
    {"lightpower_inc_by_regular_old", "0"},
    {"lightpower_inc_by_advanced_old", "0"},
    {"lightpower_max_power", "100"},
    {"lightpower_off_d_inc_power", "1"},
    {"divine_glow_config", "{\"reload_time\":10800, \"reload_speed_start\":150, \"reload_speed_end\":40,"
                           " \"reload_time_after_updatable\":3600}"},
    {"glow_tutorial_enable", "1"},
    {"message_box_pentagram_config2", "{\"button_1_glow\":1, \"button_2-glow\":4, \"button_2-mana\":200,"
                                      " \"button_4_offer\":\"Supersonic\"}"},
    {"mana_unlimited_enable", "1"},
    {"mana_unlimited_purchased", "0"},
    {"social_net_mana_depleted_threshold", "50"},
    {"mana_for_open_episode", "100"},
    {"price_ghost_elem", "50"},
    {"ghost_element_unlocks_count", "0"},
    {"price_attempts", "100"},
    {"social_net_additional_commodity", "add_bonuspack"},
    {"ad_hints_config", "{\"hint1\": {\"enabled\":1, \"max_quantity\":1, \"resp_rate\":1},"
                        "  \"hint2\": {\"enabled\":0, \"max_quantity\":1, \"resp_rate\":1},"
                        " \"hint3\": {\"enabled\":0, \"max_quantity\":1, \"resp_rate\":1}}"},
    {"ad_hint_inapp_inactive_interval", "604800"},
    {"last_inapp_time", "0"},
    {"chest_enable", "0"},
    {"chest_last_time_shown", "0"},
    {"chest_shown_time_interval", "86400"},
    {"chest_last_timer_started", "0"},
    {"chest_timer_duration", "300"},
    {"chest_first_time_open", "1"},
    {"social_net_db_enabled", "1"},
    {"social_net_daily_bonus_requirement", "reaction"},
    {"disable_inapp_request", "0"},
    {"disable_starter_kit_inapp", "0"},
    {"disable_query_show_bank", "0"},
    {"social_net_starter_kit_timeout", "172800"},
    {"social_net_starter_kit_bought", "0"},
    {"inapp_made", "0"},
    {"inapp_pressed", "0"},
    {"inapp_pressed_ad_time", "3600"},
    {"messagebox_inapp_bonus_show", "0"},
    {"price_shop_discounts", ""},
    {"price_shop_discounts_announced", "0"},
    {"auto_offers_enabled", "0"},
    {"auto_offers_minPrior_enabled", "0"},
    {"inapp_divx2_bonuses_enabled", "0"},
    {"inapp_mulx2_bonuses_enabled", "0"},
    {"auto_shop_discount_bonuses_enabled", "0"},
    {"auto_action_enable", "0"},
    {"auto_action_timeout", "7200"},
    {"auto_action_bonus_percent", "20"},
    {"quest_promo_last_show", "0"},
    {"fortune_spin_price", "100"},
    {"fortune_free_spin_cooldown", "7200"},
    {"fortune_last_free_spin_time", "0"},
    {"fortune_spin_size", "10000"},
    {"fortune_jackpot_stars", "0"},
    {"fortune_wheel_slots", "{\"mana\"   : {\"quantity\":30,    \"appear_prob\":100, \"choose_prob\":2500},"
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
                            " \"choose_prob\":1000}}"},
    {"ad_enabled", "0"},
    {"ad_forced", "0"},
    {"ad_inapp_bought", "0"},
    {"social_net_last_ad_show", "0"},
    {"social_net_last_ad_show_timeout", "1800"},
    {"social_net_ad_interstitial_on_the_screen", "0"},
    {"social_net_ad_interstitial_reaction_count", "10"},
    {"enable_interstitial_reaction_failed", "0"},
    {"needed_ads", "offer"},
    {"list_multi_mediations", "{\"presage\": [\"en\",\"ru\"],\"applovinmax\":[]}"},
    {"list_multi_mediations_prior", "{\"applovinmax\":1.0}"},
    {"max_percent_multi_mediations", "10"},
    {"chance_offers", "{\"offertoro\":25,\"nativex\":25,\"supersonic\":25,\"adgatemedia\":25}"},
    {"chance_multiplier", "1"},
    {"social_net_advertisers_weight", "{\"flurry\" : 10, \"chartboost\" : 10, \"sponsorpay\": 10, \"tapjoy\": 10,"
                                      " \"vungle\" : 10, \"aarki\" : 10, \"adcolony\" : 10 }"},
    {"survata_multiplier", "5"},
    {"message_box_offers_name", "ironsrc"},
    {"message_box_offers_enable", "0"},
    {"message_box_offers_duration", "86400"},
    {"shop_tapjoy_button", "0"},
    {"force_disable_promo_manager", "0"},
    {"name_last_show_promo_after_reaction", ""},
    {"count_el_last_show_promo_after_reaction", "0"},
    {"count_element_to_show_promo_after_reaction", "0"},
    {"promo_2_0_reaction_show_element", "0"},
    {"promo_2_0_reaction_show_element_current", "0"},
    {"promo_universe_button_timeout", "1209600"},
    {"promo_universe_timeout", "60 120"},
    {"promo_universe_showtime", "30 40"},
    {"offer_subscribe", "0"},
    {"offer_subscribe_email", "subscribe@example.org"},
    {"social_net_messagebox_game_progress_threshold", "6"},
    {"social_net_messagebox_game_progress_next_show", "6"},
    {"facebook_login_enable", "1"},
    {"social_net_google_plus_login_enable", "1"},
    {"social_net_config_hidden", "1"},
    {"social_net_FaceBookToken", ""},
    {"social_net_fb_id_done", "0"},
    {"social_net_facebook_account_id", "100000000000000"},
    {"social_net_reward_mana_total", "0"},
    {"social_net_reward_mana_temp", "0"},
    {"social_net_cloud_enabled", "1"},
    {"social_net_cloud_account", "devstoreaccount1"},
    {"social_net_cloud_address", ""},
    {"social_net_cloud_blink", "1"},
    {"config_cloud_save_last_checked", "0"},
    {"config_remote_notification_state", ""},
    {"processed_remote_notifications", ""},
    {"remote_notification_news_commands", "layout,url,show_bank"},
    {"social_net_facebook_account", "https://example.org/vimbleyorn/facebook"},
    {"social_net_twitter_account", "https://example.org/vimbleyorn/twitter"},
    {"social_net_googleplus_account", "https://example.org/vimbleyorn/googleplus"},
    {"planet_mission_time", "300"},
    {"planet_miss_timer_enable", "0"},
    {"planet_min_depth", "2"},
    {"planet_max_depth", "3"},
    {"last_minicvest_visible", ""},
    {"social_net_show_self_promo", "0"},
    {"social_net_universe_show_with", "20"},
    {"social_net_show_vimble_universe", "0"},
    {"continue_play_for_free_enabled", "1"},
    {"fortune_enabled", "1"},
    {"enable_promo", "1"},
    {"open_rate_and_rewiev", "0"},
    {"internal_cross_promo", "1"},
    {"cross_promo_show_anyway", "0"},
    {"show_terms_sdk", "0"},
    {"linux_application_fullscreen", "1"},
    {"scroll_moved_mult", "1.0"},
    {"current_demon", ""},
    {"banner_networks_list", ""},
    {"ad_button_enabled", "0"},
    {"sponsorpay_brandengage", "0"},
    {"social_ner_advertisers_weight", "{}"},
    {"ad_hint_advertisers_weights", "{\"flurry\" : 10, \"chartboost\" : 10, \"sponsorpay\": 10, \"tapjoy\": 10,"
                                    " \"vungle\" : 10, \"aarki\" : 10, \"adcolony\" : 10 }"},
    {"social_net_advertisers_times_timeout", "75"},
    {"count_open_element_for_open_ad", "10"},
    {"chartboost_ad_score", "0"},
    {"flurry_ad_score", "0"},
    {"ad_banners_tags", "quad,wide,tall,banner,interstitial"},
    {"social_net_iad", "[\"US\", \"GB\", \"CA\", \"AU\", \"NZ\", \"IE\", \"DE\", \"FR\", \"IT\", \"ES\", \"JP\"]"},
    {"social_net_ad_vungle_click_reward", "10"},
    {"social_net_ad_adcolony_click_reward", "10"},
    {"social_net_ad_playhaven_click_reward", "10"},
    {"social_net_ad_applifier_click_reward", "10"},
    {"social_net_ad_tapjoy", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_vungle", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_aarki", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_sponsorpay", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_adcolony", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_burstly", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_flurry", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_playhaven", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_superrewards", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_nativex", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_trialpay", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_adgem", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_appsponsor", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_mediabrix", "{\"active\":false, \"amount\":0, \"temp\":0}"},
    {"social_net_ad_mediabrix_element_frequency", "16"},
    {"social_net_ad_mediabrix_reward", "5"},
    {"social_net_ad_mediabrix_enabled", "1"},
    {"social_net_ad_mediabrix_rescue_timer", "300"},
    {"social_net_hint3_commodity", "mana"},
    {"social_net_light3_commodity", "mana"},
    {"social_net_light3_commodity_buy", "1"},
    {"social_net_show_updates_button", "0"},
    {"social_net_config_invite_visible", "0"},
    {"social_net_meeting_gen_min_delay", "10"},
    {"social_net_meeting_gen_max_delay", "7200"},
    {"social_net_action_ends_at_time", "1354384263"},
    {"social_net_FaceBookmail", "null"},
    {"social_net_TwitterToken", ""},
    {"social_net_TwitterUser", ""},
    {"social_net_TwitterUserName", ""},
    {"social_net_TwitterSecret", ""},
    {"social_net_TwitterVerifier", ""},
    {"social_net_facebook_app_secret", ""},
    {"facebook_graph_url", ""},
    {"social_net_google_plus_user", ""},
    {"social_net_steam_cloud_enabled", "1"},
    {"config_cloud_save_check_timeout", "1800"},
    {"time_action_delay", "72000"},
    {"time_level_change_delay", "10800"},
    {"time_level_change_duration", "3600"},
    {"rpg_boost_recharge_time", "15"},
    {"rpg_health_recharge_time", "15"},
    {"hog_win_reward_factor", "10"},
    {"quest_reward_coefficient", "1"},
    {"inapp_unlimited_mana_replace", "0"},
    {"count_from_event_ad_mana_cost", "5"},
    {"initgame_params_hog_hint", "3"},
    {"initgame_params_hog_hint_buy", "0"},
    {"initgame_params_gold", "100"},
    {"initgame_params_pazzle_bonus_pak_added_1", "0"},
    {"price_fifty_fifty", "150"},
    {"price_show_group", "60"},
    {"price_show_ele", "210"},
    {"price_shop_hint1", "150"},
    {"price_shop_hint2", "500"},
    {"price_shop_hint3", "1000"},
    {"price_shop_dotted", "350"},
    {"price_shop_gray", "350"},
    {"price_shop_no_repeat", "800"},
    {"price_shop_light1", "200"},
    {"price_shop_light2", "300"},
    {"price_shop_light3", "3500"},
    {"price_shop_undo", "10"},
    {"price_shop_bonuspack", "600"},
    {"price_shop_luck", "50"},
    {"price_shop_key", "250"},
    {"price_shop_gold_200", "100"},
    {"price_shop_gold_500", "250"},
    {"price_shop_gold_1000", "500"},
    {"price_shop_gold_2000", "1000"},
    {"price_shop_gold_5000", "2500"},
    {"price_buy_minigame", "50"},
    {"price_boss_attack", "{ \"currency\" : \"gold\", \"value\" : 80}"},
    {"promo_game_after_reaction_probabilities", "{\"vs\":10, \"vn\":10, \"vt\":10, \"vm\":10, \"vg\":10}"},
    {"cross_promo_game_probabilities", "{\"vs\":10, \"vn\":10, \"vt\":10, \"vm\":10, \"vg\":10}"},
    {"cross_promo_hide_for_regions", "{}"},
    {"cross_promo_game_probabilities_by_regions", "{}"},
    {"inapp1", "{\"id\":\"mana200\", \"what\":\"mana200\"}"},
    {"inapp2", "{\"id\":\"mana450\", \"what\":\"mana450\"}"},
    {"inapp3", "{\"id\":\"mana1000\", \"what\":\"mana1000\"}"},
    {"inapp4", "{\"id\":\"mana3000\", \"what\":\"mana3000\"}"},
    {"inapp5", "{\"id\":\"mana10000\", \"what\":\"mana10000\"}"},
    {"inapp6", "{\"id\":\"mana30000\", \"what\":\"mana30000\"}"},
    {"inapp7", "{\"id\":\"mana_unlimited\", \"what\":\"mana_unlimited\", \"consumable\": false}"},
    {"inapp8", "{\"id\":\"mana_unlimited_sale\", \"what\":\"mana_unlimited\", \"consumable\": false}"},
    {"inappStarterKit", "{\"id\":\"inappStarterKit\", \"what\":\"starterKit\", \"bonus\" : \"starterKitBonus\"}"},
    {"inappFortumo", "{\"id\":\"fortumo\", \"what\":\"fortumo\"}"},
    {"inappNoAds", "{\"id\":\"noads\", \"what\":\"noads\"}"},
    {"inapp3_afterInApp", "{\"id\":\"bonus_mana1000\", \"what\":\"bonus_mana1000_plus\"}"},
    {"inapp4_afterInApp", "{\"id\":\"bonus_mana3000\", \"what\":\"bonus_mana3000_plus\"}"},
    {"inapp_pentagram", "{\"id\":\"inapp_pentagram\", \"what\":\"inapp_pentagram\", \"consumable\":false}"},
    {"inapp_bonuspack", "{\"id\":\"inapp_bonuspack\", \"what\":\"bonuspack\"}"},
    {"inapp_hint3", "{\"id\":\"inapp_hint3\", \"what\":\"inapp_hint3\"}"},
    {"inappHint3", "{\"id\":\"inappHint3\", \"what\":\"inappHint3\"}"},
    {"price_mana200", "99"},
    {"price_mana450", "199"},
    {"price_mana1000", "399"},
    {"price_mana3000", "999"},
    {"price_mana10000", "2499"},
    {"price_mana30000", "4999"},
    {"price_mana_unlimited", "9999"},
    {"price_inappStarterKit", "199"},
    {"shop_bonus_0", "{\"class\" = \"bonus_install\", \"reward\" : 100, \"type\" : \"custom\","
                     " \"action\" : \"checked\", \"timeout\": 0, \"text\": \"100\"}"},
    {"shop_bonus_1", ""},
    {"shop_bonus_2", ""},
    {"shop_bonus_4", ""},
    {"shop_bonus_5", ""},
    {"shop_bonus_6", ""},
    {"disabled_shop_bonus3", ""},
    {"bonus_pack_1", "{ \"name\":\"day1_pack1\", \"day\":1, \"chance\":1, \"items\": [ {\"name\" : \"hint1\","
                     " \"amount\":2} ] }"},
    {"price_unlock_def", "50"},
};

// GoogleTest builds a new object of this class for each test, so a change to config, such as a
// removed key, does not reach the next test. config is constructed before SetUp and destroyed
// after TearDown, so the fake device is not yet installed at the first moment and no longer
// current at the second.
class ConfigDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Needed before a test calls load or save, as both reach their files through the current
        // device: what save writes shows up in device->files(), and what setFile puts there is
        // what load reads.
        device = &FakeDevice::install();
        config.setUserFileName("/docs/config.txt");
        // load is left to the tests that want it. Until then config has the defaults and the
        // values stored at creation, with nothing read from a file.
        config.setDefaults();
    }
    // The current device is global state, so it is cleared to keep this fake from reaching a test
    // that runs later.
    void TearDown() override { Device::setInstance(nullptr); }

    // Set from the reference that install returns; the fixture does not delete it.
    FakeDevice* device = nullptr;
    Config config;
};

// Works in two passes: the first finds rows whose key is missing or whose text differs, the second
// finds defaults that have no row. A newly added default therefore fails here until the table
// lists it.
TEST_F(ConfigDefaultsTest, EveryKeyHasItsDefault)
{
    std::set<std::string> listed;
    for (const auto& c : kDefaults) {
        listed.insert(c.key);
        // Fatal, because at() below needs the key to exist. Extra defaults are thus reported only
        // after the table's keys have all been found.
        ASSERT_TRUE(config.defaultValues().contains(c.key)) << c.key;
        EXPECT_EQ(config.defaultValues().at(c.key), c.value) << c.key;
    }
    // Nothing beyond the table, apart from the defaults made at run time.
    const std::set<std::string> runTime = {
        "voice_no_count",
        "social_net_cloud_sas_VimbleYornDebugSaves",
        "social_net_cloud_sas_VimbleYornFacebookSaves",
        "social_net_cloud_sas_VimbleYornPlanetDebugSaves",
        "social_net_cloud_sas_VimbleYornPlanetFacebookSaves",
    };
    // The five run-time names are tolerated and not required, so their absence would pass here;
    // the tests further down read their values. voice_no_count, for one, depends on the random
    // seed and cannot have a row with a fixed text.
    for (const auto& [key, value] : config.defaultValues())
        EXPECT_TRUE(listed.contains(key) || runTime.contains(key)) << "unexpected default " << key;
}

// The test puts no file on the device, so the defaults show through the typed getters: "1000"
// reads as 1000, "1" as true, and "60 120" as the pair (60, 120).
TEST_F(ConfigDefaultsTest, ANewPlayerStartsWithTheBuiltInGoods)
{
    config.load();
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsMana), 1000u);
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsManaBuy), 0u);
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsHint1), 5u);
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsHint2), 3u);
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsHint3), 1u);
    EXPECT_EQ(config.getULong(cfg::kInitgameParamsUndo), 10u);
    EXPECT_EQ(config.getString(cfg::kOptionsLanguage), "AUTO");
    EXPECT_TRUE(config.getBool(cfg::kOptionsMusic));
    EXPECT_EQ(config.getLongPair(cfg::kPromoUniverseTimeout), std::make_pair(60L, 120L));
    EXPECT_EQ(config.getLongPair(cfg::kPromoUniverseShowtime), std::make_pair(30L, 40L));
}

// Creation puts nine values into the stored set, and none of their keys has a row in kDefaults.
// Being stored, they reach the file, while options_sound and the rest of the table stay out of it.
TEST_F(ConfigDefaultsTest, CreationStoresNineValuesAndNoDefaults)
{
    // Dirty although the test has set nothing: the values stored at creation have not been written
    // yet.
    EXPECT_TRUE(config.isDirty());
    ASSERT_TRUE(config.save());
    // The comparison is exact, so it fixes the file format too: key, one blank, value, line feed,
    // with the keys in byte order. What follows the first blank is the value, runs of blanks
    // included, so chest_first_time_bonus holds "mana 100". The save before it is asserted because
    // at() needs the file to be there.
    EXPECT_EQ(device->files().at("/docs/config.txt"),
              "canFeedback 1\n"
              "chest_bonuses mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1\n"
              "chest_first_time_bonus mana 100\n"
              "complete_mission_count 0\n"
              "hasKidsSafe 1\n"
              "missionRewardTokens 1\n"
              "show_credits_product_id 1\n"
              "steam_inapp_enable 0\n"
              "version 1.0\n");
    // No default to fall back to.
    config.remove(cfg::kChestFirstTimeBonus);
    EXPECT_EQ(config.getString(cfg::kChestFirstTimeBonus), "");
    // A per-user file brings the version that wrote it.
    device->setFile("/docs/config.txt", "version 0.9\n");
    // The file wins over the value stored at creation, so "1.0" gives way to "0.9".
    config.load();
    EXPECT_EQ(config.getString(cfg::kVersion), "0.9");
}

// voice_no_count is drawn while a Config is being set up, from 5 to 15 with both ends allowed.
// Each seed serves two Configs: the first is checked against the range, and the second must get
// the same number, which shows that the draw comes from Random and not from the clock or some
// other source.
TEST_F(ConfigDefaultsTest, VoiceCountIsDrawnAtEveryStart)
{
    std::set<unsigned long> seen;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Seeded before the Config exists, so that a draw made by construction or by setDefaults
        // comes from this seed.
        Random::seed(seed);
        Config fresh;
        fresh.setDefaults();
        const unsigned long value = fresh.getULong(cfg::kVoiceNoCount);
        EXPECT_GE(value, 5u);
        EXPECT_LE(value, 15u);
        seen.insert(value);

        // Setting up the first Config has moved the generator on, so it has to return to the seed
        // before the second one draws.
        Random::seed(seed);
        Config again;
        again.setDefaults();
        EXPECT_EQ(again.getULong(cfg::kVoiceNoCount), value) << "not drawn from the seeded source";
    }
    // The range has 11 values and 20 are drawn, so repeats are certain. Asking for at least four
    // different ones rules out a fixed number without depending on the generator's exact sequence.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(ConfigDefaultsTest, TheEmptyKeyActsAsAConstant)
{
    EXPECT_EQ(config.getString(""), "[[10, 1000]]");
    EXPECT_FALSE(config.has(""));
    Json ranges(config.getString(cfg::kAdInterstitialRanges));
    // at(0) picks the first inner array, [10, 1000], and at(1) the second number in it.
    EXPECT_EQ(ranges.root().at(0).at(1).asInt(), 1000);
}

// Covers two ways to gather keys by prefix. getKeysWithNumberSuffix takes the keys in which
// nothing but digits follows the prefix, so inapp1 to inapp8 are listed while inapp3_afterInApp,
// inapp_made and inappStarterKit are left out.
TEST_F(ConfigDefaultsTest, NumberedFamilies)
{
    std::vector<std::string> list;
    config.getKeysWithNumberSuffix(list, cfg::kShopBonusPrefix);
    // shop_bonus_3 has no default, yet 4 to 6 are still listed, so the search does not end at the
    // first gap. A key with an empty default, such as shop_bonus_1, counts as well.
    EXPECT_EQ(list, (std::vector<std::string>{"shop_bonus_0", "shop_bonus_1", "shop_bonus_2", "shop_bonus_4",
                                              "shop_bonus_5", "shop_bonus_6"}));
    // The list still holds the shop_bonus keys when this call starts, and the result has inapp
    // keys alone: the method replaces the content of the list and does not add to it.
    config.getKeysWithNumberSuffix(list, cfg::kInappPrefix);
    EXPECT_EQ(list, (std::vector<std::string>{"inapp1", "inapp2", "inapp3", "inapp4", "inapp5", "inapp6", "inapp7",
                                              "inapp8"}));
    // Emptied by hand so that the comparison sees just what collectKeys puts in, whether or not
    // that method keeps earlier entries.
    list.clear();
    config.collectKeys(list, cfg::kBonusPackPrefix, true);
    EXPECT_EQ(list, (std::vector<std::string>{"bonus_pack_1"}));
}

// Product records and plain state values share the inapp prefix, so the key does not tell which of
// the two it is. The loop goes by content: text that opens with a brace and, once parsed, has an
// id is a product.
TEST_F(ConfigDefaultsTest, ProductFamilyHoldsProductRecords)
{
    std::vector<std::string> keys;
    config.collectKeys(keys, cfg::kInappPrefix, true);
    int products = 0;
    for (const auto& key : keys) {
        const std::string text = config.getString(key);
        // The order of the two conditions matters, since front() on an empty string is undefined.
        if (text.empty() || text.front() != '{')
            continue; // "inapp_made" and the other state keys of the same prefix
        Json product(text);
        if (product.get("id").isNull())
            continue; // "inapp_made" and the other state keys of the same prefix
        ++products;
        EXPECT_FALSE(product.get("what").toString().empty()) << key;
        // The price key is built from the id inside the record, not from the record's own key:
        // inapp1 has the id mana200, so its price is price_mana200, which is 99.
        const std::string priceKey = cfg::kPricePrefix + product.get("id").toString();
        // A product need not have a built-in price. inapp8 has the id mana_unlimited_sale, and
        // there is no default price_mana_unlimited_sale, so getString gives empty text and the
        // check is passed over. Where a price exists, it must read as a number above zero.
        if (!config.getString(priceKey).empty()) {
            EXPECT_GT(config.getULong(priceKey), 0u) << key;
        }
    }
    // inapp1 to inapp8 make 8; inappStarterKit, inappFortumo, inappNoAds and inappHint3 bring it
    // to 12; inapp3_afterInApp and inapp4_afterInApp to 14; inapp_pentagram, inapp_bonuspack and
    // inapp_hint3 to 17. Adding or removing a product default changes this number.
    EXPECT_EQ(products, 17);
    // With true as the fallback, a record that lacks the field would answer true, so a false
    // proves that consumable is present and switched off.
    EXPECT_FALSE(Json(config.getString("inapp7")).get("consumable").asBoolOr(true));
    EXPECT_EQ(Json(config.getString("inappStarterKit")).get("bonus").toString(), "starterKitBonus");
}

// Finds a slip in a JSON default here instead of in the feature that first parses it. The message
// carries the key and the parser's own error, and the loop goes on after a failure, so one run
// lists the broken defaults together.
TEST_F(ConfigDefaultsTest, JsonDefaultsParse)
{
    for (const auto& [key, value] : config.defaultValues()) {
        // The first character decides what is taken for JSON, so "60 120", plain numbers and comma
        // lists such as the one in ad_banners_tags are passed over.
        if (value.empty() || (value.front() != '{' && value.front() != '['))
            continue;
        if (key == cfg::kConfigWhenSuggestRateAndReview)
            continue; // "{20, 60, 120}" is read by the game class as a list of numbers, not as JSON
        Json json(value);
        EXPECT_FALSE(json.hasError()) << key << ": " << json.errorMessage();
    }
    // "=" after "class" reads like ":".
    EXPECT_EQ(Json(config.getString("shop_bonus_0")).get("class").toString(), "bonus_install");
}

// The wheel's object uses the name mana four times with different quantities. A parser that kept
// members in a map by name would fold these into one and leave 10 slots instead of 13, and a
// lookup of "mana" could not tell them apart, so the test walks the slots by position.
TEST_F(ConfigDefaultsTest, WheelSlotsKeepRepeatedNamesInOrder)
{
    // In this default the choose_prob values add up to 10000 (2500 + 1000 + 1000 + 1000 + 2000 +
    // 500 + 1000 + 1000, the others being 0), the same number as the default of fortune_spin_size.
    // The checks below look at names and order, so they do not notice when an edit shifts that
    // sum.
    Json slots(config.getString(cfg::kFortuneWheelSlots));
    std::vector<std::string> names;
    // next() moves this same reference on to the following sibling, and it turns null after the
    // last one, which ends the loop.
    for (JsonRef slot = slots.firstChild(); !slot.isNull(); slot.next())
        names.emplace_back(slot.name());
    // Four mana, dotted, gray, disable_repetitions, three hints and the three names in underscores
    // make 13. Fatal, since front() and back() need a list that is not empty.
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "mana"), 4);
    EXPECT_EQ(names.front(), "mana");
    EXPECT_EQ(names.back(), "_SPIN_");
}

// These defaults are held enciphered, so the test reads them through getDecrypted and checks the
// shape of the result, not its full text: a query string that opens with sv, names its table in tn
// and carries a sig, in the manner of an Azure Storage shared access signature. A wrong key or
// damaged text would fail at the opening "?sv=".
TEST_F(ConfigDefaultsTest, CloudSignaturesDecipherToTableSignatures)
{
    for (const char* game : {"VimbleYorn", "VimbleYornPlanet"}) {
        for (const char* table : {"DebugSaves", "FacebookSaves"}) {
            // The two loops give the four signature keys that EveryKeyHasItsDefault tolerates as
            // run-time defaults, for example social_net_cloud_sas_VimbleYornPlanetDebugSaves.
            const std::string key = std::string(cfg::kCloudSasPrefix) + game + table;
            const std::string signature = config.getDecrypted(key);
            EXPECT_TRUE(signature.starts_with("?sv=")) << key;
            // The table name begins with VimbleYorn for both games, so the key for
            // VimbleYornPlanet and DebugSaves must also lead to tn=VimbleYornDebugSaves. The
            // closing "&" makes the name match as a whole, so a table with a longer name does not
            // pass.
            EXPECT_NE(signature.find(std::string("&tn=VimbleYorn") + table + "&"), std::string::npos) << key;
            EXPECT_NE(signature.find("&sig="), std::string::npos) << key;
        }
    }
}

// Holds the config.txt from the resources against the built-in defaults. A key in it must have a
// default or fall into one of two open families, offers and prices, so a misspelt key is reported
// here.
TEST_F(ConfigDefaultsTest, BundledFileSetsOnlyKnownKeys)
{
    // A separate Config on which setDefaults is not called, so that its stored values come from
    // the file. The fixture's config stores keys such as canFeedback that have no default; if they
    // were in bundle as well, they would be reported as unknown and upset the line count.
    Config bundle;
    const std::string text = testsupport::readFileBytes(testsupport::resourcesDir() / "data/config.txt");
    bundle.parse(text, true);
    // Without this, the loop over the stored values would pass on an empty set.
    EXPECT_FALSE(bundle.storedValues().empty());
    // Offers are open-ended: any key beginning with "inapp" that holds a JSON object.
    const auto isOffer = [](const std::string& key, const std::string& value) {
        // Looks at the opening brace and no further; the offer's JSON is not parsed in this test.
        return key.starts_with("inapp") && value.starts_with("{");
    };
    // Prices are open-ended too: "price_" and the item, episode or action priced, a whole number.
    const auto isPrice = [](const std::string& key, const std::string& value) {
        // all_of is true for an empty range, so the empty check is what turns away a price with no
        // digits. A sign, a blank or a decimal point fails too: "99" passes, "0.99" and "-5" do
        // not.
        return key.starts_with(cfg::kPricePrefix) && !value.empty() &&
               std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The stored keys come from bundle, but they are looked up in the fixture's config, whose
    // defaults SetUp has filled in.
    for (const auto& [key, value] : bundle.storedValues())
        EXPECT_TRUE(config.defaultValues().contains(key) || isOffer(key, value) || isPrice(key, value))
            << "unknown key " << key;
    // Every line is read: one stored value per line.
    EXPECT_EQ(bundle.storedValues().size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

TEST_F(ConfigDefaultsTest, TokenKeysAreTold)
{
    // The key's name is enough: social_net_PushToken has no built-in default and is still told as
    // a token. The word Token need not end the key either, as social_net_FaceBookToken_user_id
    // shows.
    for (const char* key :
         {"social_net_FaceBookToken", "social_net_PushToken", "social_net_TwitterToken", "social_net_TwitterSecret",
          "social_net_TwitterVerifier", "social_net_FaceBookToken_user_id", "social_net_facebook_app_secret"})
        EXPECT_TRUE(cfg::isTokenKey(key)) << key;
    // Beginning with social_net_ does not make a token key, as the first of these shows.
    for (const char* key : {"social_net_FaceBookUser", "options_pin_code", "version"})
        EXPECT_FALSE(cfg::isTokenKey(key)) << key;
}

} // namespace
