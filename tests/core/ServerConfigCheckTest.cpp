/*
 * Exercises the filter that decides what a server's configuration text may change. Single keys go
 * through isServerSettableKey and whole texts through checkServerConfig, which returns the
 * accepted lines and drops the rest. Both run against a Config holding its defaults, which the
 * fixture sets after installing a fake device.
 */
#include "core/config/ServerConfigCheck.h"

#include "core/config/Config.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ServerConfigCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake is in place when setDefaults runs. m_config itself is built earlier, with the
        // fixture, and is destroyed after TearDown.
        testsupport::FakeDevice::install();
        m_config.setDefaults();
    }
    void TearDown() override { Device::setInstance(nullptr); }

    Config m_config;
};

struct ServerKeyCase {
    const char* key;
    bool settable;
};

// What a server tunes, against the player's own state, logins, secrets and addresses.
const ServerKeyCase kServerKeys[] = {
    {"config_update_time", true},
    {"mana_for_open_episode", true},
    {"server_pincode_reset", true},
    {"bonus_pack_7", true},
    {"shop_bonus_3", true},
    {"inappSuperSale", true},
    {"price_unlock_puzzle", true},
    {"support_url", true},
    {"initgame_params_reset_to_main_menu_timeout", true},
    {"social_net_cloud_enabled", true},
    {"made_up_key", false},
    {"initgame_params_mana", false},
    {"initgame_params_hint1_buy", false},
    {"social_net_reward_mana_total", false},
    {"options_pin_code", false},
    {"local_pincode_reset", false},
    {"mana_unlimited_purchased", false},
    {"social_net_FaceBookToken", false},
    {"social_net_facebook_app_secret", false},
    {"facebook_graph_url", false},
    {"social_net_cloud_address", false},
    {"social_net_cloud_sas_VimbleYornFacebookSaves", false},
    {"server_stats_url", false},
    {"server_config_url", false},
    {"promo_server_host", false},
    {"version", false},
    {"fill_saves", false},
    {"inapp_made", false},
    {"key\xff", false},
    {"", false},
};

TEST_F(ServerConfigCheckTest, OnlyServerSettingsAreSettable)
{
    // The empty third argument lists no universe entries, so a key can pass here on its own
    // account alone.
    for (const ServerKeyCase& c : kServerKeys)
        EXPECT_EQ(isServerSettableKey(m_config, c.key, ""), c.settable) << c.key;
}

TEST_F(ServerConfigCheckTest, UniverseEntriesAreSettableWhenListed)
{
    // An empty list refuses the very key that the next line accepts, so the answer comes from the
    // list.
    EXPECT_FALSE(isServerSettableKey(m_config, "moon_game", ""));
    EXPECT_TRUE(isServerSettableKey(m_config, "moon_game", "[\"moon_game\", \"sun_game\"]"));
    // A listed name also admits its "_order" key: sun_game lets sun_game_order through.
    EXPECT_TRUE(isServerSettableKey(m_config, "sun_game_order", "[\"moon_game\", \"sun_game\"]"));
    // Names match whole; moon is just the start of moon_game.
    EXPECT_FALSE(isServerSettableKey(m_config, "moon", "[\"moon_game\"]"));
    // The list now comes from the text itself: universe_baners names moon_game, so that line
    // stays, and other goes.
    const std::string kept = checkServerConfig(m_config, "universe_baners moon_game\nmoon_game {}\nother {}\n");
    EXPECT_EQ(kept, "universe_baners moon_game\nmoon_game {}\n");
}

struct ServerLineCase {
    const char* name;
    std::string text;
    std::string kept;
};

TEST_F(ServerConfigCheckTest, OnlyPlainTextLinesOfServerSettingsAreKept)
{
    // Kept lines come back byte for byte, and a bad line goes without its neighbours. The
    // control-byte text is split in two because \x01b would read as one escape. The NUL text
    // passes its length, 12 for the key and blank plus 4, since a C string would end at the NUL.
    const ServerLineCase cases[] = {
        {"plain", "config_update_time 60\nsupport_url https://a.example/x y\n",
         "config_update_time 60\nsupport_url https://a.example/x y\n"},
        {"a line may end in CR", "config_update_time 60\r\n", "config_update_time 60\r\n"},
        {"a tab is a blank", "config_update_time\t60\n", "config_update_time\t60\n"},
        {"stray bytes", "support_url https://a.example/\xff\xfe\nconfig_update_time 60\n", "config_update_time 60\n"},
        {"an overlong sequence", "support_url \xc0\xaf\n", ""},
        {"a control byte",
         "support_url a\x01"
         "b\n",
         ""},
        {"a CR inside", "support_url a\rb\n", ""},
        {"a NUL", std::string("support_url a\0b\n", 16), ""},
        {"DEL", "support_url a\x7f\n", ""},
        {"UTF-8 text", "offer_subscribe_email caf\xc3\xa9@a.example\n",
         "offer_subscribe_email caf\xc3\xa9@a.example\n"},
        {"no value keeps the key", "support_url \n", "support_url \n"},
        {"a wrong number", "config_update_time soon\n", ""},
        {"not the player's", "initgame_params_mana 999999\nsocial_net_reward_mana_total 9\n", ""},
        {"blank lines", "\n  \nconfig_update_time 5\n", "config_update_time 5\n"},
    };
    for (const ServerLineCase& c : cases)
        EXPECT_EQ(checkServerConfig(m_config, c.text), c.kept) << c.name;
}

} // namespace
