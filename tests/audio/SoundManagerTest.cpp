#include "FakePlayers.h"

#include "audio/SoundManager.h"
#include "core/time/Random.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using audiotest::FakeSoundFactory;
using testsupport::FakeDevice;

namespace {

constexpr char kPath[] = "/res/sounds/sounds.xml";

std::string file(const std::string& name)
{
    return "/res/sounds/" + name;
}

class SoundBank : public ::testing::Test {
protected:
    SoundBank() : device(FakeDevice::install()), factory(new FakeSoundFactory)
    {
        setSoundFactory(factory);
        bank = std::make_unique<SoundManager>();
    }
    ~SoundBank() override
    {
        bank.reset();
        setSoundFactory(nullptr);
        Device::setInstance(nullptr);
    }

    void load(const std::string& entries)
    {
        device.setFile(kPath, "<Sounds>" + entries + "</Sounds>");
        bank->loadSounds(kPath);
    }

    const SoundInfo& entry(const std::string& name, std::size_t variant = 0)
    {
        return bank->sounds().at(name).at(variant);
    }

    // Requests a sound that is not made yet and waits until its loader has played it.
    void playLazily(const std::string& name, const std::string& fileName)
    {
        const std::size_t before = factory->plays(file(fileName)).size();
        ASSERT_EQ(bank->playSound(name, false), nullptr);
        ASSERT_TRUE(factory->waitForPlays(file(fileName), before + 1));
        // The loader publishes the sound before it plays it; wait until it is done.
        bank->unloadAll();
    }

    FakeDevice& device;
    FakeSoundFactory* factory;
    std::unique_ptr<SoundManager> bank;
};

struct AttributeCase {
    const char* attributes;
    float volume;
    bool loop;
    bool preload;
};

const AttributeCase kAttributeCases[] = {
    {"", 1.0f, false, false},
    {R"(volume="0.25")", 0.25f, false, false},
    {R"(volume="loud")", 1.0f, false, false},
    {R"(loop="1")", 1.0f, true, false},
    {R"(loop="2")", 1.0f, true, false},
    {R"(loop="0")", 1.0f, false, false},
    {R"(loop="yes")", 1.0f, false, false},
    {R"(preload="1")", 1.0f, false, true},
    {R"(preload="0")", 1.0f, false, false},
    {R"(preload="yes")", 1.0f, false, true},
    {R"(volume="0.5" loop="1" preload="3")", 0.5f, true, true},
    // Not wholly numbers, or out of range: refused, the defaults kept.
    {R"(volume="0.5x" loop="1x")", 1.0f, false, false},
    {R"(volume="nan" loop="-1")", 1.0f, false, false},
    {R"(volume="-0.5" loop="")", 1.0f, false, false},
    {R"(volume="inf" preload="-1")", 1.0f, false, true},
};

} // namespace

TEST_F(SoundBank, ReadsEachAttributeWithItsDefault)
{
    std::string entries;
    for (std::size_t i = 0; i < std::size(kAttributeCases); ++i)
        entries += "<Sound name=\"s" + std::to_string(i) + "\" " + kAttributeCases[i].attributes + ">f" +
                   std::to_string(i) + ".wav</Sound>";
    load(entries);

    for (std::size_t i = 0; i < std::size(kAttributeCases); ++i) {
        const AttributeCase& c = kAttributeCases[i];
        SCOPED_TRACE(c.attributes);
        const SoundInfo& info = entry("s" + std::to_string(i));
        EXPECT_EQ(info.file, file("f" + std::to_string(i) + ".wav"));
        EXPECT_FLOAT_EQ(info.volume, c.volume);
        EXPECT_EQ(info.loop, c.loop);
        EXPECT_EQ(info.preload, c.preload);
        // Preloaded entries are made at once, with the loop flag and volume of the definition.
        ASSERT_EQ(info.getSound() != nullptr, c.preload);
        if (c.preload) {
            auto* sound = static_cast<audiotest::FakeSound*>(info.getSound());
            EXPECT_EQ(sound->getLoop(), c.loop);
            EXPECT_FLOAT_EQ(sound->volume(), c.volume);
        }
    }
}

TEST_F(SoundBank, SkipsEntriesWithoutNameOrFileAndVoicesWithoutFile)
{
    device.setFile(file("here.wav"), "RIFF");
    load(R"(<Sound name="">a.wav</Sound><Sound name="empty"></Sound><Sound name="gone">gone.wav</Sound>)"
         R"(<Voice name="hello">here.wav</Voice><Voice name="hello">here.wav</Voice>)"
         R"(<Voice name="missing">missing.wav</Voice><Voice>here.wav</Voice>)");

    EXPECT_EQ(bank->sounds().count(""), 0u);
    EXPECT_EQ(bank->sounds().count("empty"), 0u);
    // A sound's file is not checked; it stays defined.
    EXPECT_EQ(bank->sounds().count("gone"), 1u);
    EXPECT_EQ(bank->voices().count("missing"), 0u);
    EXPECT_EQ(bank->getVoiceCount(), 2u);
    EXPECT_EQ(bank->playVoice("missing", false), nullptr);
}

TEST_F(SoundBank, PathsResolveAgainstTheDefinitionsFolder)
{
    load(R"(<Sound name="a" preload="1">../common/a.wav</Sound><Sound name="b" preload="1">/data/b.wav</Sound>)");
    EXPECT_EQ(entry("a").file, "/res/common/a.wav");
    // A leading "/" starts at the data root.
    EXPECT_EQ(entry("b").file, "data/b.wav");
}

TEST_F(SoundBank, MissingOrBrokenDefinitionsLeaveTheBankEmpty)
{
    const std::map<std::string, const char*> cases = {
        {"missing file", nullptr},
        {"broken XML", "<Sounds><Sound name=\"a\">a.wav</Sound"},
        {"no Sounds element", "<Noises><Sound name=\"a\" preload=\"1\">a.wav</Sound></Noises>"},
        {"empty file", ""},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        load(R"(<Sound name="a" preload="1">a.wav</Sound><Voice name="v">a.wav</Voice>)");
        ASSERT_NE(bank->playSound("a", false), nullptr);
        device.removeAllFiles();
        if (text != nullptr)
            device.setFile(kPath, text);
        bank->loadSounds(kPath);
        EXPECT_TRUE(bank->sounds().empty());
        EXPECT_TRUE(bank->voices().empty());
        EXPECT_EQ(bank->playSound("a", false), nullptr);
        // The sound objects of the earlier definitions are gone.
        EXPECT_EQ(factory->sound(file("a.wav")), nullptr);
    }
}

// Each way of hiding levels from the nesting guard: refused and named, never a crash.
TEST_F(SoundBank, HostileDeepDefinitionsAreRefused)
{
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        SCOPED_TRACE(hostile.name);
        device.removeAllFiles();
        device.setFile(kPath, hostile.text(100000));
        testing::internal::CaptureStdout();
        bank->loadSounds(kPath);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(kPath), std::string::npos) << log;
        EXPECT_TRUE(bank->sounds().empty());
    }
}

TEST_F(SoundBank, VariantsAreChosenEquallyOftenBySeededRandom)
{
    load(R"(<Sound name="one" preload="1">only.wav</Sound>)"
         R"(<Sound name="three" preload="1">v1.wav</Sound><Sound name="three" preload="1">v2.wav</Sound>)"
         R"(<Sound name="three" preload="1">v3.wav</Sound>)");

    auto draw = [&](int count) {
        std::vector<std::string> order;
        for (int i = 0; i < count; ++i) {
            const Sound::Handle handle = bank->playSound("three", false);
            for (const char* name : {"v1.wav", "v2.wav", "v3.wav"}) {
                auto* sound = factory->sound(file(name));
                if (sound->playingCount() == 1) {
                    order.push_back(name);
                    sound->stop(handle);
                }
            }
        }
        return order;
    };

    Random::seed(1234);
    const std::vector<std::string> first = draw(3000);
    ASSERT_EQ(first.size(), 3000u);
    std::map<std::string, int> counts;
    for (const std::string& name : first)
        ++counts[name];
    for (const char* name : {"v1.wav", "v2.wav", "v3.wav"})
        EXPECT_NEAR(counts[name], 1000, 100) << name;

    // The same seed draws the same variants.
    Random::seed(1234);
    EXPECT_EQ(draw(3000), first);

    for (int i = 0; i < 20; ++i)
        EXPECT_NE(bank->playSound("one", false), nullptr);
    EXPECT_EQ(factory->plays(file("only.wav")).size(), 20u);
}

TEST_F(SoundBank, LazySoundPlaysOnceWithoutLoopWhenLoadedThenServesRequests)
{
    load(R"(<Sound name="boom" loop="1" volume="0.5">boom.wav</Sound>)");
    EXPECT_EQ(entry("boom").getSound(), nullptr);

    // The first request only starts the loader; the sound is heard once, not looping.
    EXPECT_EQ(bank->playSound("boom", true), nullptr);
    ASSERT_TRUE(factory->waitForPlays(file("boom.wav"), 1));
    EXPECT_EQ(factory->plays(file("boom.wav")), std::vector<bool>{false});
    auto* sound = factory->sound(file("boom.wav"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->getLoop());
    EXPECT_FLOAT_EQ(sound->volume(), 0.5f);

    // Once made, a request plays at once with the loop it asks for.
    EXPECT_NE(bank->playSound("boom", true), nullptr);
    EXPECT_EQ(factory->plays(file("boom.wav")), (std::vector<bool>{false, true}));
    EXPECT_EQ(factory->madeCount(file("boom.wav")), 1);
}

TEST_F(SoundBank, UnloadingKeepsPreloadedSoundsAndLoadsTheOthersAgain)
{
    device.setFile(file("kept.wav"), "RIFF");
    load(R"(<Sound name="kept" preload="1">kept.wav</Sound><Sound name="lazy">lazy.wav</Sound>)"
         R"(<Voice name="said">kept.wav</Voice>)");
    const BaseSound* kept = entry("kept").getSound();
    ASSERT_NE(kept, nullptr);

    playLazily("lazy", "lazy.wav");
    EXPECT_EQ(entry("lazy").getSound(), nullptr); // playLazily unloaded it
    EXPECT_EQ(entry("kept").getSound(), kept);

    // The next request makes it again through a new loader.
    playLazily("lazy", "lazy.wav");
    EXPECT_EQ(factory->madeCount(file("lazy.wav")), 2);
    EXPECT_EQ(factory->plays(file("lazy.wav")).size(), 2u);
    EXPECT_EQ(bank->voices().at("said").at(0).getSound(), nullptr);
}

TEST_F(SoundBank, SoundAndVoiceSwitchesAreSeparate)
{
    device.setFile(file("v1.wav"), "RIFF");
    device.setFile(file("v2.wav"), "RIFF");
    load(R"(<Sound name="click" preload="1">click.wav</Sound>)"
         R"(<Voice name="hi" preload="1">v1.wav</Voice><Voice name="hi" preload="1">v2.wav</Voice>)");
    auto* v1 = factory->sound(file("v1.wav"));
    auto* v2 = factory->sound(file("v2.wav"));

    bank->setSoundEnabled(false);
    EXPECT_EQ(bank->playSound("click", false), nullptr);
    EXPECT_TRUE(factory->plays(file("click.wav")).empty());
    std::vector<Sound::Handle> handles;
    for (int i = 0; i < 6; ++i) {
        handles.push_back(bank->playVoice("hi", false));
        EXPECT_NE(handles.back(), nullptr);
    }
    EXPECT_EQ(v1->playingCount() + v2->playingCount(), 6u);

    // One handle stops only its own instance, whichever variant owns it.
    bank->stopVoice("hi", handles[0]);
    EXPECT_EQ(v1->playingCount() + v2->playingCount(), 5u);

    // With voices off, stopping does nothing, even for a playing voice.
    bank->setVoiceEnabled(false);
    EXPECT_EQ(bank->playVoice("hi", false), nullptr);
    bank->stopVoice("hi", nullptr);
    EXPECT_EQ(v1->playingCount() + v2->playingCount(), 5u);

    // A null handle stops every instance of every variant.
    bank->setVoiceEnabled(true);
    bank->stopVoice("hi", nullptr);
    EXPECT_EQ(v1->playingCount() + v2->playingCount(), 0u);

    bank->setSoundEnabled(true);
    EXPECT_NE(bank->playSound("click", false), nullptr);
}

TEST_F(SoundBank, SoundTheFactoryCannotMakeIsTriedAgainAtTheNextRequest)
{
    factory->failFile(file("late.wav"));
    load(R"(<Sound name="late" preload="1">late.wav</Sound>)");
    EXPECT_EQ(entry("late").getSound(), nullptr);

    // The loader fails too and plays nothing.
    EXPECT_EQ(bank->playSound("late", false), nullptr);
    bank->unloadAll(); // waits for the loader
    EXPECT_EQ(factory->madeCount(file("late.wav")), 2);
    EXPECT_TRUE(factory->plays(file("late.wav")).empty());

    factory->unfailFile(file("late.wav"));
    EXPECT_EQ(bank->playSound("late", false), nullptr);
    ASSERT_TRUE(factory->waitForPlays(file("late.wav"), 1));
    // Made by a loader, it is still a preloaded entry and survives unloading.
    bank->unloadAll();
    EXPECT_NE(entry("late").getSound(), nullptr);
}

TEST_F(SoundBank, TwoQuickRequestsMakeTheSoundOnce)
{
    load(R"(<Sound name="pop">pop.wav</Sound>)");
    factory->closeGate();
    EXPECT_EQ(bank->playSound("pop", false), nullptr);
    EXPECT_EQ(bank->playSound("pop", false), nullptr);
    factory->openGate();
    ASSERT_TRUE(factory->waitForPlays(file("pop.wav"), 1));
    bank->unloadAll();
    EXPECT_EQ(factory->madeCount(file("pop.wav")), 1);
    // The second loader plays again when it found the sound made inside the lock.
    EXPECT_LE(factory->plays(file("pop.wav")).size(), 2u);
}

// Regression: reloading the definitions deleted the entries while a loader was still making
// the sound of one of them, and the loader then wrote into freed memory.
TEST_F(SoundBank, ReloadingWaitsForARunningLoader)
{
    load(R"(<Sound name="slow">slow.wav</Sound>)");
    factory->closeGate();
    EXPECT_EQ(bank->playSound("slow", false), nullptr);
    std::thread opener([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        factory->openGate();
    });
    load(R"(<Sound name="next" preload="1">next.wav</Sound>)");
    opener.join();

    // The loader had finished its work (it made and played the sound) before the entry went.
    EXPECT_EQ(factory->plays(file("slow.wav")).size(), 1u);
    EXPECT_EQ(factory->sound(file("slow.wav")), nullptr);
    EXPECT_EQ(bank->sounds().count("slow"), 0u);
    EXPECT_NE(bank->playSound("next", false), nullptr);
}

// Requests, loaders and unloading from the main thread while loader threads run.
TEST_F(SoundBank, RequestsAndUnloadingWhileLoadersRun)
{
    std::string entries = R"(<Sound name="steady" preload="1">steady.wav</Sound>)";
    for (int i = 0; i < 5; ++i)
        entries += "<Sound name=\"n" + std::to_string(i) + "\">n" + std::to_string(i) + ".wav</Sound>";
    load(entries);

    Random::seed(7);
    for (int i = 0; i < 400; ++i) {
        (void)bank->playSound("n" + std::to_string(Random::below(5)), i % 3 == 0);
        (void)bank->playSound("steady", false);
        if (i % 40 == 39)
            bank->unloadAll();
    }
    bank->unloadAll();
    for (int i = 0; i < 5; ++i) {
        const std::string name = "n" + std::to_string(i) + ".wav";
        EXPECT_GE(factory->madeCount(file(name)), 1) << name;
        EXPECT_EQ(factory->sound(file(name)), nullptr) << name;
        // Every sound a loader made was played by it at least once.
        EXPECT_GE(factory->plays(file(name)).size(), static_cast<std::size_t>(factory->madeCount(file(name))));
    }
    EXPECT_NE(factory->sound(file("steady.wav")), nullptr);
}
