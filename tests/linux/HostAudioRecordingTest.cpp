#include "AudioTestSupport.h"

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
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// One side (left or right) of the recorded stereo output.
struct Side {
    // Frames where the side is not silent, from the first to the last.
    std::size_t sounding = 0;
    std::int64_t sum = 0;
    // The sample halfway through the sounding frames.
    int middle = 0;
};

std::vector<Side> sidesOf(const std::string& raw)
{
    std::vector<Side> sides(2);
    const std::size_t frames = raw.size() / 4;
    for (std::size_t side = 0; side < 2; ++side) {
        auto sample = [&](std::size_t frame) {
            std::int16_t value;
            std::memcpy(&value, raw.data() + frame * 4 + side * 2, 2);
            return static_cast<int>(value);
        };
        std::size_t first = frames;
        std::size_t last = 0;
        for (std::size_t frame = 0; frame < frames; ++frame) {
            sides[side].sum += sample(frame);
            if (sample(frame) != 0) {
                first = std::min(first, frame);
                last = frame;
            }
        }
        if (first < frames) {
            sides[side].sounding = last - first + 1;
            sides[side].middle = sample((first + last) / 2);
        }
    }
    return sides;
}

// Runs the action on an open session whose output SDL's disk driver records; what it wrote.
std::string recordMixer(const std::function<void()>& action)
{
    TempDir dir;
    const std::string raw = dir.str() + "/out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw);
    host::HostAudio audio;
    if (!audio.open()) {
        ADD_FAILURE() << "no audio session";
        return {};
    }
    action();
    // Closing waits for the audio thread, which writes the last block it mixed first.
    audio.close();
    return readFileBytes(raw);
}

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
            EXPECT_FALSE(list->getItems().empty()) << name;
    }
    setSoundFactory(nullptr);
    audio.close();
    Device::setInstance(nullptr);
}

// The mixer's output holds the samples of each play, as often as its loops say, at its volume.
// The chunk is 500 frames at 8000 then 500 at 16000 (mono, at the mixer's rate), so a part over
// the second half is told apart from the whole. SDL's conversion to stereo goes through float
// and may take one off a sample.
TEST(HostAudioRecording, PlaysMixTheirSamplesLoopsAndVolume)
{
    struct MixCase {
        const char* name;
        int loops;
        float volume;
        // Plays a part from this frame on, made before the whole is freed.
        std::uint32_t partFrom;
        std::size_t sounding;
        std::int64_t sum;
    };
    const MixCase cases[] = {
        {"once", 0, 1.0f, 0, 1000, 500 * 8000 + 500 * 16000},
        {"three times", 2, 1.0f, 0, 3000, 3 * (500 * 8000 + 500 * 16000)},
        {"half volume", 0, 0.5f, 0, 1000, 500 * 4000 + 500 * 8000},
        {"volume zero is silent", 0, 0.0f, 0, 0, 0},
        {"part over a freed whole", 0, 1.0f, 500, 500, 500 * 16000},
        {"part over a freed whole, twice", 1, 1.0f, 500, 1000, 2 * 500 * 16000},
    };
    TempDir dir;
    const std::string path = dir.str() + "/steps.wav";
    testsupport::writeFileBytes(path, audiotest::wavFile({}, 1000, [](std::uint32_t frame, int) {
                                    return (frame < 500 ? 8000 : 16000) / 32767.0;
                                }));
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string raw = recordMixer([&] {
            host::AudioChunk* chunk = host::HostAudio::loadChunk(path);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(host::HostAudio::chunkBytes(chunk), 1000u * host::HostAudio::frameSize());
            if (c.partFrom > 0) {
                host::AudioChunk* whole = chunk;
                chunk = host::HostAudio::partOf(whole, std::uint64_t{c.partFrom} * host::HostAudio::frameSize());
                host::HostAudio::freeChunk(whole);
                ASSERT_NE(chunk, nullptr);
            }
            const host::HostAudio::Play play = host::HostAudio::start(chunk, c.loops, c.volume, true);
            ASSERT_TRUE(play);
            EXPECT_TRUE(audiotest::waitFor([&] { return !host::HostAudio::isPlaying(play); }));
            host::HostAudio::freeChunk(chunk);
        });
        for (const Side& side : sidesOf(raw)) {
            EXPECT_EQ(side.sounding, c.sounding);
            EXPECT_NEAR(static_cast<double>(side.sum), static_cast<double>(c.sum), static_cast<double>(c.sounding));
        }
    }
}

// An endless play sounds until its chunk is freed, which ends the play at once; a part past
// the end of its whole is no chunk.
TEST(HostAudioRecording, FreeingAChunkEndsItsEndlessPlay)
{
    TempDir dir;
    const std::string path = dir.str() + "/dc.wav";
    testsupport::writeFileBytes(path, audiotest::wavFile({}, 1000, [](std::uint32_t, int) { return 8000 / 32767.0; }));
    const std::string raw = recordMixer([&] {
        host::AudioChunk* chunk = host::HostAudio::loadChunk(path);
        ASSERT_NE(chunk, nullptr);
        EXPECT_EQ(host::HostAudio::partOf(chunk, host::HostAudio::chunkBytes(chunk)), nullptr);
        const host::HostAudio::Play play = host::HostAudio::start(chunk, -1, 1.0f, true);
        ASSERT_TRUE(play);
        std::uint64_t bytes = 0;
        EXPECT_TRUE(audiotest::waitFor([&] {
            return host::HostAudio::bytesPlayed(play, bytes) && bytes > 4 * host::HostAudio::chunkBytes(chunk);
        }));
        host::HostAudio::freeChunk(chunk);
        EXPECT_FALSE(host::HostAudio::isPlaying(play));
        EXPECT_FALSE(host::HostAudio::bytesPlayed(play, bytes));
    });
    for (const Side& side : sidesOf(raw)) {
        EXPECT_GT(side.sounding, 4000u);
        EXPECT_NEAR(static_cast<double>(side.sum), 8000.0 * static_cast<double>(side.sounding),
                    static_cast<double>(side.sounding));
    }
}

// Files of other sample formats, rates and channel counts are converted to the mixer's format
// when they load, or while they play: a tenth of a second of a constant level plays for a
// tenth of a second at that level, each file channel on its side (a mono file on both).
TEST(HostAudioRecording, OtherFormatsAreConvertedWhenTheyLoad)
{
    struct FormatCase {
        const char* name;
        audiotest::WavFormat format;
        double left;
        double right;
    };
    const FormatCase cases[] = {
        {"8-bit mono at the mixer's rate", {1, 8, 1, 22050}, 0.5, 0.5},
        {"16-bit stereo at twice the rate", {1, 16, 2, 44100}, 0.25, -0.5},
        {"16-bit mono at half the rate", {1, 16, 1, 11025}, 0.3, 0.3},
        {"float stereo at 48000", {3, 32, 2, 48000}, 0.125, 0.375},
    };
    for (const FormatCase& c : cases) {
        for (const bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", converted while it plays" : ""));
            TempDir dir;
            const std::string path = dir.str() + "/level.wav";
            testsupport::writeFileBytes(path,
                                        audiotest::wavFile(c.format, c.format.rate / 10, [&](std::uint32_t, int side) {
                                            return side == 0 ? c.left : c.right;
                                        }));
            const std::string raw = recordMixer([&] {
                host::AudioChunk* chunk =
                    background ? host::HostAudio::loadChunkInBackground(path) : host::HostAudio::loadChunk(path);
                ASSERT_NE(chunk, nullptr);
                EXPECT_NEAR(static_cast<double>(host::HostAudio::chunkBytes(chunk)),
                            host::HostAudio::bytesPerSecond() / 10.0, host::HostAudio::bytesPerSecond() / 500.0);
                const host::HostAudio::Play play = host::HostAudio::start(chunk, 0, 1.0f, false);
                EXPECT_TRUE(play);
                EXPECT_TRUE(audiotest::waitFor([&] { return !host::HostAudio::isPlaying(play); }));
                host::HostAudio::freeChunk(chunk);
            });
            const std::vector<Side> sides = sidesOf(raw);
            for (std::size_t side = 0; side < 2; ++side) {
                SCOPED_TRACE(side);
                const double level = (side == 0 ? c.left : c.right) * 32767;
                EXPECT_NEAR(static_cast<double>(sides[side].sounding), 2205.0, 45.0);
                EXPECT_NEAR(sides[side].middle, level, std::abs(level) * 0.02 + 2);
            }
        }
    }
}

// Regression: each channel was added into the output with saturation, one after another, so
// the same three sounds gave +2767 or +30000 depending on the channels they got. They are
// summed wide and clamped once.
TEST(HostAudioRecording, OverlappingPlaysSumTheSameInAnyOrder)
{
    struct SumCase {
        const char* name;
        std::vector<int> levels; // in the order the plays start
        int expected;
    };
    const SumCase cases[] = {
        {"two quiet ones add", {6000, 7000}, 13000},
        {"loud ones first", {30000, 30000, -30000}, 30000},
        {"the negative one first", {-30000, 30000, 30000}, 30000},
        {"past the top clamps", {30000, 30000}, 32767},
        {"past the bottom clamps", {-30000, -30000}, -32768},
    };
    TempDir dir;
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            paths.push_back(dir.str() + "/level" + std::to_string(i) + ".wav");
            const double level = c.levels[i] / 32767.0;
            testsupport::writeFileBytes(paths.back(),
                                        audiotest::wavFile({}, 4000, [level](std::uint32_t, int) { return level; }));
        }
        const std::string raw = recordMixer([&] {
            std::vector<host::AudioChunk*> chunks;
            for (const std::string& path : paths)
                chunks.push_back(host::HostAudio::loadChunk(path));
            std::vector<host::HostAudio::Play> plays;
            for (host::AudioChunk* chunk : chunks) {
                ASSERT_NE(chunk, nullptr);
                plays.push_back(host::HostAudio::start(chunk, 0, 1.0f, false));
                ASSERT_TRUE(plays.back());
            }
            for (const host::HostAudio::Play& play : plays)
                EXPECT_TRUE(audiotest::waitFor([&] { return !host::HostAudio::isPlaying(play); }));
            for (host::AudioChunk* chunk : chunks)
                host::HostAudio::freeChunk(chunk);
        });
        // A level off by one is the mono file's widening to stereo, through floats.
        for (const Side& side : sidesOf(raw))
            EXPECT_NEAR(side.middle, c.expected, 2);
    }
}

// A file at a higher rate loses what lies above the output's Nyquist frequency (half of
// 22050 Hz) instead of folding it down as an alias; what lies below keeps its level.
TEST(HostAudioRecording, ToneAboveTheOutputsNyquistFrequencyComesOutNearSilent)
{
    struct ToneCase {
        const char* name;
        std::uint32_t rate;
        double frequency;
        double minimumShare; // of the tone's level, at its loudest
        double maximumShare;
    };
    const ToneCase cases[] = {
        {"15 kHz at 44.1 kHz", 44100, 15000.0, 0.0, 0.01},
        {"12 kHz at 48 kHz", 48000, 12000.0, 0.0, 0.01},
        {"3 kHz at 44.1 kHz", 44100, 3000.0, 0.95, 1.05},
        {"3 kHz at 11.025 kHz", 11025, 3000.0, 0.9, 1.1},
    };
    const double level = 0.5;
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.str() + "/tone.wav";
        // Faded in and out, so that its edges add nothing below the cutoff.
        const std::uint32_t frames = c.rate / 5;
        testsupport::writeFileBytes(path, audiotest::wavFile({1, 16, 1, c.rate}, frames, [&](std::uint32_t frame, int) {
                                        const double fade = std::sin(3.14159265 * frame / frames);
                                        return level * fade * fade *
                                               std::sin(6.283185307 * c.frequency * frame / c.rate);
                                    }));
        const std::string raw = recordMixer([&] {
            host::AudioChunk* chunk = host::HostAudio::loadChunk(path);
            ASSERT_NE(chunk, nullptr);
            const host::HostAudio::Play play = host::HostAudio::start(chunk, 0, 1.0f, false);
            ASSERT_TRUE(play);
            EXPECT_TRUE(audiotest::waitFor([&] { return !host::HostAudio::isPlaying(play); }));
            host::HostAudio::freeChunk(chunk);
        });
        const double peak = peakOf(raw) / (level * 32767.0);
        EXPECT_GE(peak, c.minimumShare);
        EXPECT_LE(peak, c.maximumShare);
    }
}
