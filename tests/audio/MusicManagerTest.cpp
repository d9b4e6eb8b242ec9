/*
 * Drives a MusicManager with fake tracks and a fixed frame time, so fades, pauses and track
 * changes can be checked frame by frame. The fixture installs a device and a factory, loads the
 * XML below and seeds the random generator; a test then picks a list or a single track and calls
 * update through frames or finishCurrent. Tracks report their end to the manager as their
 * delegate, and the manager moves on at the next update. Expected results are read from the fake
 * tracks as well as from the manager, so both the bookkeeping and the calls that reach a player
 * are covered.
 */
#include "FakePlayers.h"

#include "audio/MusicManager.h"
#include "core/time/Random.h"

#include <gtest/gtest.h>

using audiotest::CrossfadeDevice;
using audiotest::FakeMusic;
using audiotest::FakeSoundFactory;

namespace {

constexpr char kPath[] = "/res/sounds/music.xml";
// One frame is about 16.67 ms, so the 0.5 s cross-fade in the file below takes 30 frames.
const ZTime kFrame = ZTime::fromMilliseconds(1000.0 / 60.0);

// The data is chosen so that results can be predicted: equal min and max in "shuffled" give runs
// of exactly two, "ordered" carries counts that its type must ignore, and "alone" spells its type
// in capitals to show that case does not matter.
constexpr char kMusicFile[] = R"(<Musics>
  <Music name="one">one.wav</Music>
  <Music name="two" volume="0.5">two.wav</Music>
  <Music name="three">three.wav</Music>
  <Music name="four">four.wav</Music>
  <Music name="intro" volume="0.8">intro.wav</Music>
  <PlayLists crossfade="0.5" unused="x">
    <List id="ordered"><Item name="one" min="3" max="5"/><Item name="two"/><Item name="three" min="2" max="2"/></List>
    <List id="shuffled" type="shuffle">
      <Item name="one" min="2" max="2"/><Item name="two" min="2" max="2"/>
      <Item name="three" min="2" max="2"/><Item name="four" min="2" max="2"/>
    </List>
    <List id="alone" type="SHUFFLE"><Item name="two" min="1" max="3"/></List>
    <List id="other"><Item name="four"/></List>
  </PlayLists>
</Musics>)";

std::string file(const std::string& name)
{
    return "/res/sounds/" + name + ".wav";
}

class MusicLists : public ::testing::Test {
protected:
    // The order matters: device and factory must be in place before loadMusic reads the file and
    // makes the tracks. The seed is set before a test picks a list, so shuffled choices repeat
    // from run to run.
    explicit MusicLists(bool crossfade = true)
        : device(CrossfadeDevice::install(crossfade)), factory(new FakeSoundFactory)
    {
        setSoundFactory(factory);
        manager = std::make_unique<MusicManager>();
        device.setFile(kPath, kMusicFile);
        manager->loadMusic(kPath);
        Random::seed(99);
    }
    ~MusicLists() override
    {
        // The manager goes first because its tracks call the factory from their destructors.
        manager.reset();
        setSoundFactory(nullptr);
        Device::setInstance(nullptr);
    }

    // The name must belong to a track that was made and is still alive, since the factory returns
    // null otherwise and the result is dereferenced.
    FakeMusic& track(const std::string& name) { return *factory->music(file(name)); }
    MusicManager::PlayList& list(const std::string& name) { return *manager->findPlayList(name); }
    std::string currentName(const std::string& listName)
    {
        // A list may have no current track, which is reported as an empty string.
        Music* music = list(listName).currentMusic();
        return music ? music->getFile() : std::string();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->update(kFrame);
    }
    // The list's track ends by itself and the next frame moves on; returns the track then playing.
    std::string finishCurrent(const std::string& listName)
    {
        // The list must have a current track. The cast holds because the installed factory makes
        // only FakeMusic objects.
        static_cast<FakeMusic*>(list(listName).currentMusic())->finish();
        manager->update(kFrame);
        return currentName(listName);
    }

    CrossfadeDevice& device;
    FakeSoundFactory* factory;
    std::unique_ptr<MusicManager> manager;
};

class MusicListsWithoutCrossfade : public MusicLists {
protected:
    // The choice is passed to the base constructor because that constructor already loads the
    // music file.
    MusicListsWithoutCrossfade() : MusicLists(false) { }
};

} // namespace

TEST_F(MusicLists, ReadsTracksAndLists)
{
    ASSERT_EQ(manager->tracks().size(), 5u);
    EXPECT_FLOAT_EQ(track("two").getBaseVolume(), 0.5f);
    // This link is what lets a track that ends by itself reach the manager.
    EXPECT_EQ(track("two").getDelegate(), manager.get());
    EXPECT_EQ(manager->getCrossfade(), ZTime::fromSeconds(0.5));
    EXPECT_EQ(list("ordered").getType(), MusicManager::PlayList::kInOrder);
    EXPECT_EQ(list("shuffled").getType(), MusicManager::PlayList::kShuffle);
    EXPECT_EQ(list("alone").getType(), MusicManager::PlayList::kShuffle);
    EXPECT_EQ(list("ordered").getItems().size(), 3u);
    // The list takes its fade time from the crossfade attribute of the enclosing PlayLists
    // element.
    EXPECT_EQ(list("ordered").getFadeDuration(), ZTime::fromSeconds(0.5));
    // Nothing plays before the first list is chosen.
    EXPECT_TRUE(factory->playingMusic().empty());
    EXPECT_EQ(manager->getCurrentPlayListName(), "");
}

TEST_F(MusicLists, OrderedListPlaysItsItemsInTurnWhateverMinAndMax)
{
    manager->setPlayList("ordered");
    EXPECT_EQ(manager->getCurrentPlayListName(), "ordered");
    std::vector<std::string> played = {currentName("ordered")};
    // The first track plus six changes give seven entries: two full rounds of three and the start
    // of a third. If min="3" were obeyed, "one" would fill the first three.
    for (int i = 0; i < 6; ++i)
        played.push_back(finishCurrent("ordered"));
    EXPECT_EQ(played, (std::vector<std::string>{file("one"), file("two"), file("three"), file("one"), file("two"),
                                                file("three"), file("one")}));
    // Each start sets the track's volume: base volume times the list's level.
    EXPECT_FLOAT_EQ(track("two").volume(), 0.5f);
    EXPECT_EQ(factory->playingMusic(), std::vector<std::string>{file("one")});
}

TEST_F(MusicLists, ShuffledListPlaysEachChoiceMinToMaxTimesThenAnother)
{
    manager->setPlayList("shuffled");
    std::vector<std::string> played = {currentName("shuffled")};
    // One start and 59 changes make 60 entries, which is 30 runs of two, so index i + 1 below
    // stays in range.
    for (int i = 0; i < 59; ++i)
        played.push_back(finishCurrent("shuffled"));

    std::set<std::string> seen;
    for (std::size_t i = 0; i < played.size(); i += 2) {
        // Exactly two in a row, and then a different item.
        EXPECT_EQ(played[i], played[i + 1]) << i;
        // The last run, at i = 58, has no successor to compare with.
        if (i + 2 < played.size()) {
            EXPECT_NE(played[i + 1], played[i + 2]) << i;
        }
        seen.insert(played[i]);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MusicLists, ShuffledListOfOneItemRepeatsIt)
{
    manager->setPlayList("alone");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(finishCurrent("alone"), file("two"));
    // One play comes from choosing the list and five from the track ending. The rule of moving on
    // to a different item cannot apply to a single item.
    EXPECT_EQ(track("two").plays(), 6);
}

TEST_F(MusicLists, ItemWithMaxBelowMinPlaysMinTimes)
{
    device.setFile(kPath, R"(<Musics><Music name="a">a.wav</Music><Music name="b">b.wav</Music>
        <PlayLists><List id="odd" type="shuffle"><Item name="a" min="3" max="1"/><Item name="b" min="3" max="1"/>
        </List></PlayLists></Musics>)");
    // The assignment destroys the fixture's manager and its tracks before the new manager loads
    // the replaced file.
    manager = std::make_unique<MusicManager>();
    manager->loadMusic(kPath);
    manager->setPlayList("odd");
    std::vector<std::string> played = {currentName("odd")};
    for (int i = 0; i < 8; ++i)
        played.push_back(finishCurrent("odd"));
    // Nine entries form three runs of three, and i / 3 * 3 is the start of the run: entry 4 is
    // compared with entry 3, and entry 8 with entry 6.
    for (std::size_t i = 0; i < played.size(); ++i)
        EXPECT_EQ(played[i], played[i / 3 * 3]) << i;
    // Entries 2 and 3 lie on either side of the first run boundary, so the item must change there.
    EXPECT_NE(played[2], played[3]);
}

TEST_F(MusicLists, CrossfadeReachesBothGoalsInTheFadeTime)
{
    manager->setPlayList("ordered");
    frames(10);
    manager->setPlayList("other");
    // Both lists play at once: the old one fading out, the new one in.
    EXPECT_FLOAT_EQ(list("other").getLevel(), 0.0f);
    EXPECT_EQ(factory->playingMusic().size(), 2u);

    frames(15); // half the fade time
    // 15 frames of 16.67 ms are 250 ms of the 500 ms fade, so one level has fallen from 1 to 0.5
    // and the other has risen from 0 to 0.5. The tolerance covers rounding in the summed frame
    // times.
    EXPECT_NEAR(list("ordered").getLevel(), 0.5f, 1e-4);
    EXPECT_NEAR(list("other").getLevel(), 0.5f, 1e-4);
    // Both tracks have a base volume of 1, so their volume equals the level of their list.
    EXPECT_NEAR(track("one").volume(), 0.5f, 1e-4);
    EXPECT_NEAR(track("four").volume(), 0.5f, 1e-4);
    EXPECT_EQ(factory->playingMusic().size(), 2u);

    frames(15); // the whole fade time
    EXPECT_NEAR(list("ordered").getLevel(), 0.0f, 1e-4);
    EXPECT_NEAR(list("other").getLevel(), 1.0f, 1e-4);
    EXPECT_NEAR(track("four").volume(), 1.0f, 1e-4);

    frames(1); // the fade-out ends by pausing the old list
    EXPECT_FALSE(list("ordered").isActive());
    EXPECT_EQ(list("other").getFadeState(), MusicManager::PlayList::kNoFade);
    EXPECT_EQ(factory->playingMusic(), std::vector<std::string>{file("four")});
}

TEST_F(MusicListsWithoutCrossfade, ListsFadeOneAfterTheOtherInHalfTheTime)
{
    // Without overlap the two fades run in sequence, so each gets half of the 0.5 s and the whole
    // change still takes about as long.
    EXPECT_EQ(manager->getCrossfade(), ZTime::fromSeconds(0.25));
    manager->setPlayList("ordered");
    // The first list has nothing to replace and starts at full level without fading in.
    EXPECT_FLOAT_EQ(list("ordered").getLevel(), 1.0f);
    frames(5);
    manager->setPlayList("other");
    // The requested list stays pending, and the old one keeps its place as current until its
    // fade-out is over.
    EXPECT_EQ(manager->getCurrentPlayListName(), "ordered");

    int frame = 0;
    // The limit of 100 frames ends the loop even if the list never becomes inactive, and the frame
    // count check then fails.
    while (list("ordered").isActive() && frame < 100) {
        EXPECT_FALSE(track("four").isPlaying());
        manager->update(kFrame);
        ++frame;
        // At frame 15 the level has reached zero but the list is still active; it takes one more
        // update to notice the end and pause it.
        if (frame == 15) {
            EXPECT_NEAR(list("ordered").getLevel(), 0.0f, 1e-4);
        }
    }
    EXPECT_EQ(frame, 16); // 0.25 s of fading, then the frame that ends it

    // The pending list becomes current in the update after the old one has stopped, so this call
    // comes before its fade-in is measured.
    manager->update(kFrame);
    EXPECT_EQ(manager->getCurrentPlayListName(), "other");
    EXPECT_EQ(factory->playingMusic(), std::vector<std::string>{file("four")});
    frames(15);
    EXPECT_NEAR(list("other").getLevel(), 1.0f, 1e-4);
    EXPECT_NEAR(track("four").volume(), 1.0f, 1e-4);
}

TEST_F(MusicLists, SwitchingBackContinuesThePausedTrack)
{
    manager->setPlayList("ordered");
    frames(40);
    const ZTime position = track("one").getPosition();
    ASSERT_GT(position, ZTime::zero);
    const int plays = track("one").plays();

    // The current list again changes nothing.
    manager->setPlayList("ordered");
    EXPECT_EQ(track("one").plays(), plays);
    EXPECT_EQ(list("ordered").getFadeState(), MusicManager::PlayList::kNoFade);

    manager->setPlayList("other");
    // 40 frames outlast the 30 of the fade and the one that pauses the old list.
    frames(40);
    EXPECT_FALSE(track("one").isPlaying());
    // Read again after the fade because the track keeps running while it fades out, which is why
    // it may be later than the position noted above.
    const ZTime paused = track("one").getPosition();
    manager->setPlayList("ordered");
    EXPECT_TRUE(track("one").isPlaying());
    EXPECT_EQ(currentName("ordered"), file("one"));
    // No update lies between the switch and this check, so the positions must match exactly; a
    // restart from the beginning would show zero.
    EXPECT_EQ(track("one").getPosition(), paused);
    EXPECT_GE(paused, position);
}

TEST_F(MusicLists, MusicSwitchPausesAndResumesAtTheNextUpdate)
{
    manager->setPlayList("ordered");
    frames(20);
    manager->setMusicEnabled(false);
    EXPECT_FALSE(manager->isMusicAllowed());
    // Changing the switch does not touch the player by itself; the pause follows in update.
    EXPECT_TRUE(track("one").isPlaying());
    frames(1);
    EXPECT_FALSE(track("one").isPlaying());
    const ZTime paused = track("one").getPosition();
    frames(30);
    EXPECT_EQ(track("one").getPosition(), paused);

    manager->setMusicEnabled(true);
    frames(1);
    EXPECT_TRUE(track("one").isPlaying());
    // Equality after a whole frame means that the update which resumes the track does not also
    // advance it.
    EXPECT_EQ(track("one").getPosition(), paused);
    EXPECT_EQ(currentName("ordered"), file("one"));
}

TEST_F(MusicLists, SingleTrackPausesTheListsUntilItEnds)
{
    manager->setPlayList("ordered");
    frames(5);

    manager->setMusicEnabled(false);
    // With music off the request is refused outright and is not remembered for later.
    EXPECT_FALSE(manager->playTrack("intro"));
    EXPECT_FALSE(track("intro").isPlaying());
    // Switched back before any update ran, so the list's track was not paused in between and still
    // plays when the single track begins.
    manager->setMusicEnabled(true);

    // Without a single track the position reads as zero and seeking is refused, although the
    // list's own track is running.
    EXPECT_EQ(manager->getTrackPosition(), ZTime::zero);
    EXPECT_FALSE(manager->canSeekTrack());
    ASSERT_TRUE(manager->playTrack("intro"));
    EXPECT_EQ(manager->getCurrentTrackName(), "intro");
    // A single track belongs to no list, so its base volume of 0.8 is used without a list level.
    EXPECT_FLOAT_EQ(track("intro").volume(), 0.8f);
    // The list's track falls silent within playTrack itself, with no update needed.
    EXPECT_FALSE(track("one").isPlaying());
    frames(30);
    EXPECT_TRUE(manager->isTrackPlaying());
    EXPECT_FALSE(track("one").isPlaying());
    EXPECT_FALSE(list("ordered").isActive());
    // 30 frames of 1000/60 ms add up to 500 ms, with a small allowance for rounding.
    EXPECT_NEAR(manager->getTrackPosition().milliseconds(), 500.0, 1e-6);
    EXPECT_TRUE(manager->canSeekTrack());
    manager->setTrackPosition(ZTime::fromSeconds(2));
    EXPECT_EQ(track("intro").getPosition(), ZTime::fromSeconds(2));

    // The track ends by itself; the list resumes at the next update.
    track("intro").finish();
    // The manager clears the name inside the delegate callback, so this holds before the next
    // update.
    EXPECT_EQ(manager->getCurrentTrackName(), "");
    EXPECT_FALSE(manager->isTrackPlaying());
    frames(1);
    EXPECT_TRUE(track("one").isPlaying());
    EXPECT_TRUE(list("ordered").isActive());
}

TEST_F(MusicLists, StoppingTheSingleTrackHandsBackToTheList)
{
    manager->setPlayList("ordered");
    ASSERT_TRUE(manager->playTrack("intro"));
    frames(10);
    // Stopping by name affects only the current single track; another name leaves it playing.
    manager->stopTrack("two"); // not the single track
    EXPECT_TRUE(track("intro").isPlaying());
    manager->stopTrack("intro");
    EXPECT_FALSE(track("intro").isPlaying());
    // Stopping rewinds the track, whereas the pause used for lists keeps the position.
    EXPECT_EQ(track("intro").getPosition(), ZTime::zero);
    EXPECT_FALSE(manager->isSingleTrackMode());
    frames(1);
    EXPECT_TRUE(track("one").isPlaying());

    // An unknown name clears the current track and plays nothing.
    EXPECT_FALSE(manager->playTrack("nothing"));
    EXPECT_EQ(manager->getCurrentTrackName(), "");
    // A failed request must not silence the list that has just resumed.
    EXPECT_TRUE(track("one").isPlaying());
}

TEST_F(MusicLists, BrokenFilesLeaveTheManagerEmpty)
{
    const std::map<std::string, const char*> cases = {
        {"missing file", nullptr},
        {"broken XML", "<Musics><Music name=\"a\">a.wav</Music"},
        {"no Musics element", "<Tracks><Music name=\"a\">a.wav</Music></Tracks>"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // The fixture has already stored a valid file at this path, which would hide the missing
        // file case.
        device.removeAllFiles();
        if (text != nullptr)
            device.setFile(kPath, text);
        MusicManager empty;
        empty.loadMusic(kPath);
        EXPECT_TRUE(empty.tracks().empty());
        EXPECT_TRUE(empty.playLists().empty());
        // The calls from here on check that an empty manager accepts requests and updates without
        // a track or list to work on.
        EXPECT_FALSE(empty.playTrack("a"));
        empty.setPlayList("ordered");
        EXPECT_EQ(empty.getCurrentPlayListName(), "");
        empty.update(kFrame);
    }
}

TEST_F(MusicLists, TracksThatCannotBeMadeAreSkipped)
{
    // Set before loading, because tracks are made while the file is read.
    factory->failFile(file("bad"));
    device.setFile(kPath, R"(<Musics>
        <Music name="bad">bad.wav</Music><Music name="good">good.wav</Music><Music name="good" volume="0.3">later.wav</Music>
        <Music name="">x.wav</Music><Music name="nofile"/>
        <PlayLists crossfade="1.5">
          <List id="mixed"><Item name="bad"/><Item name="good"/><Item name="undefined"/></List>
          <List id="mixed" type="shuffle"><Item name="good"/></List>
          <List id=""><Item name="good"/></List>
          <List id="dead"><Item name="bad"/></List>
        </PlayLists></Musics>)");
    manager = std::make_unique<MusicManager>();
    manager->loadMusic(kPath);

    // Only "good" remains: "bad" cannot be made, one entry has an empty name and "nofile" names no
    // file.
    EXPECT_EQ(manager->tracks().size(), 1u);
    // A name defined twice keeps the later definition.
    EXPECT_EQ(manager->tracks().at("good").file, file("later"));
    EXPECT_FLOAT_EQ(manager->tracks().at("good").volume, 0.3f);
    EXPECT_EQ(manager->getCrossfade(), ZTime::fromSeconds(1.5));
    // Lists keep the first definition, unlike tracks: the second "mixed" is dropped, as its type
    // below shows, and so is the list with an empty id. "dead" stays although it ends up without
    // items.
    ASSERT_EQ(manager->playLists().size(), 2u);
    EXPECT_EQ(list("mixed").getType(), MusicManager::PlayList::kInOrder);
    // "bad" and "undefined" have no track behind them, so only "good" is left in the list.
    EXPECT_EQ(list("mixed").getItems().size(), 1u);
    EXPECT_TRUE(list("dead").getItems().empty());

    // A list with nothing to play is harmless.
    manager->setPlayList("dead");
    frames(3);
    EXPECT_TRUE(factory->playingMusic().empty());
    manager->setPlayList("mixed");
    // 40 frames are about 0.67 s, shorter than the 1.5 s fade, so only the choice of track is
    // checked here and not its level.
    frames(40);
    EXPECT_EQ(factory->playingMusic(), std::vector<std::string>{file("later")});
    EXPECT_FALSE(manager->playTrack("bad"));
}

TEST_F(MusicLists, AVolumeOrCrossfadeThatIsNotANumberKeepsTheDefault)
{
    struct Case {
        const char* volume;
        const char* crossfade;
        float expectedVolume;
        double expectedCrossfade;
    };
    // Only the first row is accepted. Trailing letters, nan, inf, negative numbers and empty text
    // leave the volume at 1 and the cross-fade at 0.5 s.
    const Case cases[] = {
        {"0.25", "2", 0.25f, 2.0}, {"0.25x", "2s", 1.0f, 0.5}, {"nan", "inf", 1.0f, 0.5},
        {"-1", "-2", 1.0f, 0.5},   {"", "", 1.0f, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.volume) + " / " + c.crossfade);
        device.setFile(kPath, std::string(R"(<Musics><Music name="one" volume=")") + c.volume +
                                  R"(">one.wav</Music><PlayLists crossfade=")" + c.crossfade +
                                  R"("><List id="l"><Item name="one"/></List></PlayLists></Musics>)");
        // A new manager for each row ensures that the 2 s accepted in the first row cannot linger
        // into rows that expect the default.
        manager = std::make_unique<MusicManager>();
        testing::internal::CaptureStdout();
        manager->loadMusic(kPath);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FLOAT_EQ(manager->tracks().at("one").volume, c.expectedVolume);
        EXPECT_EQ(manager->getCrossfade(), ZTime::fromSeconds(c.expectedCrossfade));
        // 0.25 marks the accepted row; for the others the log must name the file, the track and
        // the attribute that was refused.
        if (c.expectedVolume != 0.25f)
            EXPECT_NE(log.find(std::string(kPath) + ": one volume: "), std::string::npos) << log;
    }
}
