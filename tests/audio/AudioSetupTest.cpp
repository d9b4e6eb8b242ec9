/*
 * Loads a small sound file and a small music file from the fake device under four combinations of
 * options, then checks through return values and the fake theme track which of the three switches
 * are on. Each pass then sets the sound and music options to on and applies them to the same
 * managers, which shows that no reload is needed.
 */
#include "FakePlayers.h"

#include "audio/AudioSetup.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/config/Config.h"

#include <gtest/gtest.h>

using audiotest::FakeSoundFactory;
using testsupport::FakeDevice;

namespace {

struct OptionsCase {
    const char* sound;
    const char* voice;
    const char* music;
};

} // namespace

// The options in the configuration decide the switches when the sound files are loaded.
TEST(AudioSetup, LoadsBothFilesAndFollowsTheOptions)
{
    FakeDevice& device = FakeDevice::install();
    auto* factory = new FakeSoundFactory;
    setSoundFactory(factory);
    device.setFile(
        "/res/sounds/sounds.xml",
        R"(<Sounds><Sound name="click" preload="1">click.wav</Sound><Voice name="hi" preload="1">hi.wav</Voice></Sounds>)");
    // A voice whose file is absent is dropped at load, so hi.wav must exist; the click sound is
    // defined without such a check.
    device.setFile("/res/sounds/hi.wav", "RIFF");
    device.setFile(
        "/res/sounds/music.xml",
        R"(<Musics><Music name="theme">theme.wav</Music><PlayLists><List id="main"><Item name="theme"/></List></PlayLists></Musics>)");

    for (const OptionsCase& c : {OptionsCase{"1", "1", "1"}, OptionsCase{"0", "1", "0"}, OptionsCase{"1", "0", "1"},
                                 OptionsCase{"0", "0", "0"}}) {
        SCOPED_TRACE(std::string(c.sound) + c.voice + c.music);
        Config config;
        config.setDefaults();
        config.setString("options_sound", c.sound);
        config.setString("options_voice", c.voice);
        config.setString("options_music", c.music);
        // Fresh managers for each pass keep switches from carrying over, and they are gone before
        // the factory their players refer to is unset.
        SoundManager sounds;
        MusicManager music;
        loadSounds(sounds, music, "/res/", &config);

        // A null result can stand for the switch only because click is preloaded; a lazy sound
        // also returns null on its first request.
        EXPECT_EQ(sounds.playSound("click", false) != nullptr, std::string(c.sound) == "1");
        EXPECT_EQ(sounds.playVoice("hi", false) != nullptr, std::string(c.voice) == "1");
        EXPECT_EQ(music.isMusicAllowed(), std::string(c.music) == "1");
        music.setPlayList("main");
        EXPECT_EQ(factory->music("/res/sounds/theme.wav")->isPlaying(), std::string(c.music) == "1");

        // Switching back on through the options.
        config.setString("options_sound", "1");
        config.setString("options_music", "1");
        applySoundOptions(sounds, music, config);
        EXPECT_NE(sounds.playSound("click", false), nullptr);
        // The music switch takes effect in update, so one call is needed, and zero elapsed time is
        // enough.
        music.update(ZTime::zero);
        EXPECT_TRUE(factory->music("/res/sounds/theme.wav")->isPlaying());
    }
    setSoundFactory(nullptr);
    Device::setInstance(nullptr);
}
