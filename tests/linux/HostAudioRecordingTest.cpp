#include "linux/HostAudio.h"
#include "linux/HostDevice.h"
#include "linux/HostMusic.h"
#include "linux/HostSound.h"
#include "linux/HostSoundFactory.h"

#include "audio/AudioSetup.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/config/Config.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

using testsupport::readFileBytes;
using testsupport::TempDir;

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// The loudest 16-bit sample of the mixer's output as SDL's disk driver wrote it.
int peakOf(const std::string& raw)
{
    int peak = 0;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, raw.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

struct RecordingCase {
    const char* optionsSound;
    bool heard;
};

} // namespace

// What the players play, recorded: SDL's disk audio driver writes the mixed output to a file.
// A sound played through the bank is heard; with "options_sound" off the output stays silent.
TEST(HostAudioRecording, SoundThroughTheBankFollowsTheSoundOption)
{
    for (const RecordingCase& c : {RecordingCase{"1", true}, RecordingCase{"0", false}}) {
        SCOPED_TRACE(c.optionsSound);
        TempDir dir;
        const std::string raw = dir.str() + "/out.raw";
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", raw);

        const std::string resources = testsupport::resourcesDir().string() + "/";
        host::HostDevice::install({resources, dir.str() + "/docs", dir.str() + "/cache"});
        host::HostAudio audio;
        ASSERT_TRUE(audio.open());
        setSoundFactory(std::make_unique<host::HostSoundFactory>(resources));
        {
            Config config;
            config.setDefaults();
            config.setString("options_sound", c.optionsSound);
            SoundManager sounds;
            MusicManager music;
            loadSounds(sounds, music, resources, &config);
            ASSERT_FALSE(sounds.sounds().empty());

            EXPECT_EQ(sounds.playSound("click", false) != nullptr, c.heard);
            EXPECT_EQ(sounds.playSound("new_element", false), nullptr); // made in the background

            // Half a second of output is enough for both sounds to be mixed.
            const std::size_t enough = static_cast<std::size_t>(host::HostAudio::bytesPerSecond()) / 2;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::filesystem::file_size(raw) < enough && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        setSoundFactory(nullptr);
        audio.close();
        Device::setInstance(nullptr);

        const std::string output = readFileBytes(raw);
        ASSERT_GE(output.size(), static_cast<std::size_t>(host::HostAudio::bytesPerSecond()) / 2);
        if (c.heard)
            EXPECT_GT(peakOf(output), 3000);
        else
            EXPECT_EQ(peakOf(output), 0);
    }
}

// The shipped definitions name files that all decode, cover the sounds the game plays, and
// give the playlists at least two tracks.
TEST(HostAudioContent, ShippedSoundsAndMusicAllLoad)
{
    TempDir dir;
    const std::string resources = testsupport::resourcesDir().string() + "/";
    host::HostDevice::install({resources, dir.str() + "/docs", dir.str() + "/cache"});
    host::HostAudio audio;
    ASSERT_TRUE(audio.open());
    setSoundFactory(std::make_unique<host::HostSoundFactory>(resources));
    {
        SoundManager sounds;
        MusicManager music;
        loadSounds(sounds, music, resources, nullptr);

        for (const char* name : {"click", "hint", "new_element", "old_element", "no", "element_click", "group_open",
                                 "group_close", "wrong_click", "synthesis_complete"})
            EXPECT_EQ(sounds.sounds().count(name), 1u) << name;
        EXPECT_GE(sounds.sounds().at("click").size(), 2u);
        EXPECT_EQ(sounds.getVoiceCount(), 4u);
        for (const SoundManager::Table* table : {&sounds.sounds(), &sounds.voices()}) {
            for (const auto& [name, variants] : *table) {
                for (const SoundInfo& info : variants)
                    EXPECT_TRUE(host::HostSound(info.file, false).isLoaded()) << name << " " << info.file;
            }
        }

        ASSERT_GE(music.tracks().size(), 2u);
        for (const auto& [name, info] : music.tracks())
            EXPECT_TRUE(static_cast<host::HostMusic*>(info.getSound())->isLoaded()) << name;
        ASSERT_FALSE(music.playLists().empty());
        for (const auto& [name, list] : music.playLists())
            EXPECT_GE(list->getItems().size(), 2u) << name;
    }
    setSoundFactory(nullptr);
    audio.close();
    Device::setInstance(nullptr);
}
