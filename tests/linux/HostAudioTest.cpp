#include "AudioTestSupport.h"

#include "linux/HostAudio.h"
#include "linux/HostMusic.h"
#include "linux/HostSound.h"

#include "audio/MusicDelegate.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using audiotest::toneWav;
using audiotest::waitFor;
using testsupport::TempDir;
using testsupport::writeFileBytes;

class Finished : public MusicDelegate {
public:
    void onMusicFinished(Music* music) override { tracks.push_back(music); }
    std::vector<Music*> tracks;
};

// The players on the real mixer; SDL_AUDIODRIVER=dummy where there is no sound card.
class HostPlayers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(audio.open()); }

    std::string writeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.str() + "/" + name;
        writeFileBytes(path, bytes);
        return path;
    }

    TempDir dir;
    host::HostAudio audio;
};

} // namespace

TEST_F(HostPlayers, SoundPlaysAndReportsItsEnd)
{
    host::HostSound sound(writeFile("beep.wav", toneWav(0.15)), false);
    ASSERT_TRUE(sound.isLoaded());
    EXPECT_EQ(sound.poolSize(), 1u);
    EXPECT_FALSE(sound.isPlaying());

    EXPECT_NE(sound.play(false), nullptr);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_TRUE(waitFor([&] { return !sound.isPlaying(); }));
    EXPECT_EQ(sound.poolSize(), 1u);
}

TEST_F(HostPlayers, OverlappingPlaysGrowThePoolAndShrinkBack)
{
    host::HostSound sound(writeFile("beep.wav", toneWav(0.2)), false);
    std::vector<Sound::Handle> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(sound.play(false));
    EXPECT_NE(handles[0], nullptr);
    EXPECT_NE(handles[0], handles[1]);
    EXPECT_NE(handles[1], handles[2]);
    // Three instances sounding and one spare player.
    EXPECT_EQ(sound.poolSize(), 4u);
    EXPECT_TRUE(waitFor([&] { return sound.poolSize() == 1u; }));
    EXPECT_FALSE(sound.isPlaying());
}

TEST_F(HostPlayers, StopActsOnItsOwnInstanceOnly)
{
    host::HostSound sound(writeFile("beep.wav", toneWav(0.05)), false);
    const Sound::Handle looping = sound.play(true);
    const Sound::Handle once = sound.play(false);
    ASSERT_NE(looping, nullptr);
    // The one-shot play ends; the looping one keeps sounding.
    EXPECT_TRUE(waitFor([&] { return sound.poolSize() == 2u; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(sound.isPlaying());

    // The handle of the ended instance does nothing, also to an instance started later.
    const Sound::Handle later = sound.play(true);
    sound.stop(once);
    EXPECT_EQ(sound.poolSize(), 3u);
    sound.stop(looping);
    EXPECT_EQ(sound.poolSize(), 2u);
    EXPECT_TRUE(sound.isPlaying());
    sound.stop();
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(sound.poolSize(), 1u);
    sound.stop(later);
    EXPECT_EQ(sound.poolSize(), 1u);
}

TEST_F(HostPlayers, MusicPausesContinuesRewindsAndReportsItsEnd)
{
    host::HostMusic music(writeFile("song.wav", toneWav(0.6, 330.0)));
    Finished finished;
    music.setDelegate(&finished);
    ASSERT_TRUE(music.isLoaded());
    EXPECT_NEAR(music.getDuration().toSeconds(), 0.6, 0.01);
    EXPECT_TRUE(music.canSeek());

    music.play();
    EXPECT_TRUE(music.isPlaying());
    ASSERT_TRUE(waitFor([&] { return music.getPosition() > ZTime::fromSeconds(0.15); }));

    music.pause();
    EXPECT_FALSE(music.isPlaying());
    const ZTime paused = music.getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(music.getPosition(), paused);

    // Play continues from the paused position.
    music.play();
    EXPECT_GE(music.getPosition(), paused);
    EXPECT_LT(music.getPosition(), paused + ZTime::fromSeconds(0.1));
    ASSERT_TRUE(waitFor([&] { return music.getPosition() > paused + ZTime::fromSeconds(0.05); }));

    // Stop rewinds.
    music.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.getPosition(), ZTime::zero);

    // A seek before play starts there; the end is told at the next update, once.
    music.setPosition(ZTime::fromSeconds(0.45));
    EXPECT_NEAR(music.getPosition().toSeconds(), 0.45, 0.001);
    music.play();
    EXPECT_GE(music.getPosition(), ZTime::fromSeconds(0.449));
    ASSERT_TRUE(waitFor([&] {
        music.update(ZTime::zero);
        return !finished.tracks.empty();
    }));
    music.update(ZTime::zero);
    EXPECT_EQ(finished.tracks, std::vector<Music*>{&music});
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(music.getPosition(), ZTime::zero);

    // After the end the next play starts from the beginning.
    music.play();
    EXPECT_LT(music.getPosition(), ZTime::fromSeconds(0.1));
    EXPECT_TRUE(music.isPlaying());
}

// Converter threads that get no processor for a while, as on a busy machine.
class ConvertersHeld {
public:
    ConvertersHeld() { host::HostAudio::holdConverters(true); }
    ~ConvertersHeld() { host::HostAudio::holdConverters(false); }
    ConvertersHeld(const ConvertersHeld&) = delete;
    ConvertersHeld& operator=(const ConvertersHeld&) = delete;
};

// Regression: a track waited in silence for its converter thread, so on a busy machine the
// first of two tracks started together could lag behind the second (a player hears the
// crossfade's tracks out of step). Their first second is there when play() returns.
TEST_F(HostPlayers, TwoTracksSoundAtOnceForACrossfade)
{
    host::HostMusic first(writeFile("a.wav", toneWav(3.0, 330.0)));
    host::HostMusic second(writeFile("b.wav", toneWav(3.0, 440.0)));
    {
        ConvertersHeld held;
        first.play();
        first.setVolume(0.5f);
        second.play();
        second.setVolume(0.5f);
        EXPECT_TRUE(first.isPlaying());
        EXPECT_TRUE(second.isPlaying());
        ASSERT_TRUE(waitFor([&] { return second.getPosition() > ZTime::fromSeconds(0.1); }));
        const ZTime secondAt = second.getPosition();
        // Started first, mixed in every round since: never behind the second.
        EXPECT_TRUE(first.isPlaying());
        EXPECT_GE(first.getPosition(), secondAt);
    }
    // The converters go on from where the start left off: the tracks play to their ends.
    ASSERT_TRUE(waitFor([&] { return second.getPosition() > ZTime::fromSeconds(1.2); }));
    EXPECT_GE(first.getPosition(), ZTime::fromSeconds(1.2));
}

// A missing or broken file is logged once, gives players that stay silent, and the mixer
// goes on playing other sounds.
TEST_F(HostPlayers, MissingOrBrokenFilesStaySilentAndAreLoggedOnce)
{
    const struct {
        const char* name;
        std::string bytes;
        bool write;
    } cases[] = {
        {"missing.wav", "", false},
        {"empty.wav", "", true},
        {"garbage.wav", std::string(300, '\x5a'), true},
        {"header_only.wav", toneWav(0.1).substr(0, 30), true},
        {"no_samples.wav", toneWav(0.0), true},
        {"text.ogg", "OggS this is not a vorbis stream at all", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.str() + "/" + c.name;
        if (c.write)
            writeFileBytes(path, c.bytes);

        testing::internal::CaptureStdout();
        {
            host::HostSound first(path, false);
            host::HostSound second(path, true);
            host::HostMusic music(path);
            Finished finished;
            music.setDelegate(&finished);
            EXPECT_FALSE(first.isLoaded());
            EXPECT_EQ(first.play(false), nullptr);
            EXPECT_EQ(second.play(true), nullptr);
            EXPECT_FALSE(first.isPlaying());
            EXPECT_EQ(first.poolSize(), 0u);
            music.play();
            music.update(ZTime::zero);
            EXPECT_FALSE(music.isPlaying());
            EXPECT_EQ(music.getPosition(), ZTime::zero);
            EXPECT_TRUE(finished.tracks.empty());
        }
        const std::string log = testing::internal::GetCapturedStdout();
        std::size_t count = 0;
        for (std::size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << log;
        EXPECT_NE(log.find("OF_ERROR"), std::string::npos) << log;
    }

    host::HostSound good(writeFile("good.wav", toneWav(0.05)), false);
    EXPECT_NE(good.play(false), nullptr);
    EXPECT_TRUE(waitFor([&] { return !good.isPlaying(); }));
}

// The decoded samples are held from a play to its stop; pausing keeps them.
TEST_F(HostPlayers, MusicHoldsItsSamplesFromPlayToStop)
{
    host::HostMusic music(writeFile("held.wav", toneWav(1.0, 330.0)));
    ASSERT_TRUE(music.isLoaded());
    EXPECT_FALSE(music.holdsSamples());
    EXPECT_NEAR(music.getDuration().toSeconds(), 1.0, 0.01);
    music.play();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(music.holdsSamples());
    music.pause();
    EXPECT_TRUE(music.holdsSamples());
    music.stop();
    EXPECT_FALSE(music.holdsSamples());
    music.play();
    EXPECT_TRUE(music.isPlaying());
    music.stop();
}

// Music reads only the header at start-up: the length it reports before a play is the one
// the converted samples have, at the output's rate or another, whatever the sample format.
// A chunk converted in the background has that length from the start and ends up byte for
// byte what the whole conversion gives, on every path: nothing to convert, the format or
// channels only (in pieces, the last one short), and a change of rate (at once).
TEST_F(HostPlayers, ProbedAndBackgroundConvertedSamplesMatchTheWholeConversion)
{
    using audiotest::wavFile;
    using audiotest::WavFormat;
    const struct {
        const char* name;
        WavFormat format;
        std::uint32_t frames;
    } cases[] = {
        {"mono16_22k.wav", {1, 16, 1, 22050}, 22050},
        {"stereo16_44k.wav", {1, 16, 2, 44100}, 12345},
        {"mono8_11k.wav", {1, 8, 1, 11025}, 777},
        {"float_48k.wav", {3, 32, 2, 48000}, 4800},
        {"mono16_96k.wav", {1, 16, 1, 96000}, 9601},
        {"one_frame.wav", {1, 16, 1, 22050}, 1},
        {"mono8_22k_many_pieces.wav", {1, 8, 1, 22050}, 8192 * 3 + 77},
        {"stereo16_22k_as_is.wav", {1, 16, 2, 22050}, 5000},
        {"float_22k.wav", {3, 32, 2, 22050}, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeFile(c.name, wavFile(c.format, c.frames, [](std::uint32_t frame, int side) {
                                               return ((frame * 7 + side * 3) % 200) / 250.0 - 0.4;
                                           }));
        host::AudioChunk* whole = host::HostAudio::loadChunk(path);
        host::AudioChunk* background = host::HostAudio::loadChunkInBackground(path);
        ASSERT_NE(whole, nullptr);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(host::HostAudio::probeBytes(path), host::HostAudio::chunkBytes(whole));
        ASSERT_EQ(host::HostAudio::chunkBytes(background), host::HostAudio::chunkBytes(whole));
        ASSERT_TRUE(waitFor([&] { return host::HostAudio::chunkComplete(background); }));
        EXPECT_FALSE(host::HostAudio::chunkFailed(background));
        const auto bytes = static_cast<std::size_t>(host::HostAudio::chunkBytes(whole));
        EXPECT_EQ(std::memcmp(host::HostAudio::chunkData(background), host::HostAudio::chunkData(whole), bytes), 0);
        host::HostAudio::freeChunk(background);
        host::HostAudio::freeChunk(whole);
    }
}

// A chunk freed while its converter runs stops the converter and ends its plays; a part made
// over it meanwhile keeps the samples alive and plays on.
TEST_F(HostPlayers, FreeingAChunkWhileItConvertsEndsItsPlays)
{
    const std::string path =
        writeFile("long.wav", audiotest::wavFile({1, 8, 1, 22050}, 22050 * 20,
                                                 [](std::uint32_t frame, int) { return (frame % 100) / 200.0; }));
    for (int round = 0; round < 3; ++round) {
        host::AudioChunk* chunk = host::HostAudio::loadChunkInBackground(path);
        ASSERT_NE(chunk, nullptr);
        const host::HostAudio::Play play = host::HostAudio::start(chunk, -1, 1.0f, true);
        ASSERT_TRUE(play);
        host::AudioChunk* part =
            round == 2 ? host::HostAudio::partOf(chunk, host::HostAudio::chunkBytes(chunk) / 2) : nullptr;
        host::HostAudio::freeChunk(chunk);
        EXPECT_FALSE(host::HostAudio::isPlaying(play));
        if (part == nullptr)
            continue;
        const host::HostAudio::Play partPlay = host::HostAudio::start(part, 0, 1.0f, true);
        std::uint64_t bytes = 0;
        EXPECT_TRUE(waitFor([&] { return host::HostAudio::bytesPlayed(partPlay, bytes) && bytes > 0; }));
        EXPECT_TRUE(waitFor([&] { return host::HostAudio::chunkComplete(part); }));
        host::HostAudio::freeChunk(part);
    }
}

// A file that decoded at start-up and broke before its first play stays silent, logged once.
TEST_F(HostPlayers, MusicBrokenAfterStartUpStaysSilent)
{
    const std::string path = writeFile("later.wav", toneWav(0.5, 330.0));
    host::HostMusic music(path);
    ASSERT_TRUE(music.isLoaded());
    writeFileBytes(path, "RIFF\x10\0\0\0WAVEbroken");
    testing::internal::CaptureStdout();
    music.play();
    music.play();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FALSE(music.isLoaded());
    EXPECT_EQ(music.getDuration().toSeconds(), 0.0);
    EXPECT_NE(said.find("later.wav"), std::string::npos) << said;
    EXPECT_EQ(said.find("later.wav"), said.rfind("later.wav")) << said;
}

// A data chunk that claims more samples than the file holds plays what is there and ends.
TEST_F(HostPlayers, TruncatedFileEndsNormally)
{
    const std::string whole = toneWav(0.3);
    host::HostSound sound(writeFile("cut.wav", whole.substr(0, whole.size() / 2)), false);
    if (sound.play(false) != nullptr) {
        EXPECT_TRUE(waitFor([&] { return !sound.isPlaying(); }));
    }
    host::HostMusic music(dir.str() + "/cut.wav");
    Finished finished;
    music.setDelegate(&finished);
    music.play();
    if (music.isPlaying()) {
        EXPECT_TRUE(waitFor([&] {
            music.update(ZTime::zero);
            return !finished.tracks.empty();
        }));
    }
}

TEST(HostAudioSession, PlayersMadeWhileClosedStaySilentWithoutLogging)
{
    testing::internal::CaptureStdout();
    TempDir dir;
    writeFileBytes(dir.str() + "/a.wav", toneWav(0.1));
    host::HostSound sound(dir.str() + "/a.wav", false);
    host::HostMusic music(dir.str() + "/a.wav");
    EXPECT_EQ(sound.play(false), nullptr);
    music.play();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
