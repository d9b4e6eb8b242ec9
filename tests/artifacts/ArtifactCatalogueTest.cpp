/*
 * Runs the artifact manager against files on a fake device: a test writes a catalogue, makes a
 * manager that reads it together with any save, and then checks the artifacts, the posted counts,
 * the logged notices or the exact text saved. Opened elements reach an artifact only through a
 * later check or notify call, so those tests open elements first and ask afterwards. The first
 * living manager is the shared instance and a further one loads nothing, which is why tests that
 * need a second manager reset the fixture's one first.
 */
#include "ArtifactFixture.h"

#include "support/RecordingSocialHandlers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using artifacttest::ArtifactTest;
using artifacttest::NewArtifactsEar;
using testing::ElementsAre;

// The comma is spaced in three different ways, so the availability tests also depend on trimmed
// names. "kiln" and "well" share Stone, and one opened element can therefore complete both. There
// is no root element because makeManager adds it.
constexpr const char* kThree = R"(<Artifact id="kiln"><Elements>Lava, Stone</Elements></Artifact>
<Artifact id="spring"><Elements>Steam,Mud</Elements></Artifact>
<Artifact id="well"><Elements>Water , Stone</Elements></Artifact>)";

TEST_F(ArtifactTest, ReadsTheCatalogueFields)
{
    // The element list holds a tab, blanks and an empty item. Beside the full entry stand one
    // without an id, one whose sort index is not a whole number, and an element of another name.
    ArtifactMng& artifacts = makeManager(R"(
<Artifact id="kiln">
  <Name>ART_KILN</Name><Desc>ART_KILN_DESC</Desc>
  <Elements> Lava ,	Stone,, Fire </Elements>
  <CloseImg>/a/kiln_closed.png</CloseImg><OpenImg>/a/kiln.png</OpenImg>
  <ComingSoonImage>/a/soon.png</ComingSoonImage><Enigma>ART_KILN_RIDDLE</Enigma>
  <SortIndex>-4</SortIndex>
</Artifact>
<Artifact><Name>no id</Name></Artifact>
<Artifact id="bad_sort"><SortIndex>4x</SortIndex></Artifact>
<Other id="ignored"/>)");
    // The ids come in text order, not file order: "bad_sort" stands last in the file and first
    // here. The entry without an id and the "Other" element leave no trace.
    EXPECT_THAT(artifacts.getArtifactIds(), ElementsAre("bad_sort", "kiln"));
    const Artifact* kiln = artifacts.find("kiln");
    ASSERT_NE(kiln, nullptr);
    EXPECT_EQ(kiln->getName(), "ART_KILN");
    EXPECT_EQ(kiln->getDesc(), "ART_KILN_DESC");
    // Split at its commas the text gives four items, the third of them empty. That one is dropped
    // and the blanks and the tab go, which leaves three names in the order of the file.
    EXPECT_THAT(kiln->getElements(), ElementsAre("Lava", "Stone", "Fire"));
    EXPECT_EQ(kiln->getCloseImg(), "/a/kiln_closed.png");
    EXPECT_EQ(kiln->getOpenImg(), "/a/kiln.png");
    EXPECT_EQ(kiln->getComingSoonImage(), "/a/soon.png");
    EXPECT_EQ(kiln->getEnigma(), "ART_KILN_RIDDLE");
    EXPECT_EQ(kiln->getSortIndex(), -4);
    // "4x" counts as no number at all: the result is the default 0, not the leading 4.
    EXPECT_EQ(artifacts.find("bad_sort")->getSortIndex(), 0);
    // An id that is not in the catalogue gives null, so callers have to test the pointer before
    // using it.
    EXPECT_EQ(artifacts.find(""), nullptr);
    EXPECT_EQ(artifacts.find("nothing"), nullptr);
    EXPECT_FALSE(kiln->isPromo());
}

TEST_F(ArtifactTest, ALaterArtifactOfTheSameIdReplacesTheEarlier)
{
    ArtifactMng& artifacts = makeManager(R"(<Artifact id="x"><Name>FIRST</Name></Artifact>
<Artifact id="x"><Name>SECOND</Name></Artifact><Artifact id="artifact_promo"/>)");
    // Three entries but two ids. The second "x" overwrites the first instead of adding an
    // artifact.
    ASSERT_EQ(artifacts.size(), 2u);
    EXPECT_EQ(artifacts.find("x")->getName(), "SECOND");
    EXPECT_TRUE(artifacts.find("artifact_promo")->isPromo());
}

TEST_F(ArtifactTest, BrokenOrMissingCatalogueGivesNoArtifacts)
{
    const char* const texts[] = {"<Artifacts><Artifact id=\"a\">", "not xml at all", ""};
    for (const char* text : texts) {
        device->setFile(ArtifactMng::kCatalogueFile, text);
        // Made directly, because makeManager would wrap the text in a root element and change the
        // case. It dies at the end of the pass, so the next one is again the first manager and
        // really reads the file.
        ArtifactMng artifacts;
        EXPECT_EQ(artifacts.size(), 0u) << text;
    }
    // The loop leaves its last text on the device, so the file has to go before the missing case
    // can be tried.
    device->removeFile(ArtifactMng::kCatalogueFile);
    ArtifactMng artifacts;
    EXPECT_EQ(artifacts.size(), 0u);
}

TEST_F(ArtifactTest, MatchesTheListedElementsInAnyOrderEachAsOften)
{
    struct Case {
        const char* elements;
        std::vector<std::string> placed;
        bool matches;
    };
    // The list is compared as counts by name. For "a, b, a" that is two of a and one of b, so a,
    // b, b fails although its length and its set of names agree. Letter case matters, and an
    // artifact that lists nothing is never matched.
    const Case cases[] = {
        {"a, b, a", {"a", "a", "b"}, true},
        {"a, b, a", {"b", "a", "a"}, true},
        {"a, b, a", {"a", "b", "b"}, false},
        {"a, b, a", {"a", "b"}, false},
        {"a, b, a", {"a", "b", "a", "a"}, false},
        {"", {}, false},
        {"", {"a"}, false},
        {"a", {"A"}, false},
    };
    for (const Case& c : cases) {
        // makeManager constructs the new manager before it lets go of the old one. Without this
        // reset the new one would be the second alive, load nothing, and find("t") would give
        // null.
        manager.reset();
        ArtifactMng& artifacts =
            makeManager(std::string("<Artifact id=\"t\"><Elements>") + c.elements + "</Elements></Artifact>");
        EXPECT_EQ(artifacts.find("t")->matches(c.placed), c.matches) << c.elements << " / " << c.placed.size();
    }
}

TEST_F(ArtifactTest, AvailabilityFollowsTheOpenedElements)
{
    ArtifactMng& artifacts = makeManager(std::string(kThree) + R"(<Artifact id="empty"/>)");
    // Before the first check every artifact counts as available.
    EXPECT_TRUE(artifacts.find("kiln")->isAvailable());
    NewArtifactsEar ear;
    artifacts.checkNewArtifacts();
    // "empty" is available but has nothing to assemble: it is not counted as new.
    EXPECT_TRUE(ear.counts.empty());
    EXPECT_FALSE(artifacts.find("kiln")->isAvailable());
    EXPECT_TRUE(artifacts.find("empty")->isAvailable());
    // open(false) can succeed here, as the entry is available and is not the promotion one. The
    // result therefore rests on matches, which refuses an artifact that has nothing to place.
    EXPECT_FALSE(artifacts.find("empty")->open(false) && artifacts.find("empty")->matches({}));

    openElement("Lava");
    openElement("Stone");
    // Opening elements does not by itself update the flags read below; this check works them out
    // again.
    artifacts.checkNewArtifacts();
    EXPECT_TRUE(artifacts.find("kiln")->isAvailable());
    EXPECT_TRUE(artifacts.find("well")->isAvailable()); // Water is a start element
    EXPECT_FALSE(artifacts.find("spring")->isAvailable());
    // One post carries the number of artifacts that became available: "kiln" through Lava and
    // Stone, "well" through Stone. The first check posted nothing, not a zero.
    EXPECT_THAT(ear.counts, ElementsAre(2));
}

TEST_F(ArtifactTest, AnOpenedArtifactStaysAvailable)
{
    ArtifactMng& artifacts = makeManager(kThree);
    Artifact& kiln = *artifacts.find("kiln");
    artifacts.checkNewArtifacts();
    // The check above has just made the artifact unavailable, and without force open refuses that.
    // Passing true opens it in spite of the missing elements.
    EXPECT_FALSE(kiln.open(false));
    EXPECT_TRUE(kiln.open(true));
    EXPECT_FALSE(kiln.open(false)); // already opened
    // Lava and Stone are still not opened, so this check would take the availability away again if
    // being opened did not outweigh it.
    artifacts.checkNewArtifacts();
    EXPECT_TRUE(kiln.isAvailable());
}

TEST_F(ArtifactTest, OpenRefusesThePromotionEntry)
{
    // Neither entry has elements and no check has run, so both count as available. What separates
    // the refusal from the success is the promotion id.
    ArtifactMng& artifacts = makeManager(R"(<Artifact id="artifact_promo"/><Artifact id="free"/>)");
    EXPECT_FALSE(artifacts.find("artifact_promo")->open(false));
    EXPECT_EQ(artifacts.find("artifact_promo")->image(), nullptr);
    EXPECT_TRUE(artifacts.find("free")->open(false));
    EXPECT_TRUE(artifacts.find("free")->isOpened());
}

TEST_F(ArtifactTest, OneNoticeForArtifactsThatBecameAvailableTogether)
{
    ArtifactMng& artifacts = makeManager(kThree);
    // Takes the three from their initial available state to unavailable, so that the elements
    // opened next make them become available.
    artifacts.checkNewArtifacts();
    for (const char* name : {"Lava", "Stone", "Steam", "Mud"})
        openElement(name);
    // No separate check is needed after the elements were opened. The four complete "kiln" and
    // "spring", and Stone completes "well", whose Water is there from the start.
    artifacts.notifyNewArtifacts();
    ASSERT_EQ(log.entries.size(), 1u);
    const NotificationInfo& notice = *log.entries[0];
    EXPECT_EQ(notice.getMessage(), "ARTIFACT_NOTIF_MSG");
    EXPECT_EQ(notice.getIcon(), "/artifacts_menu/lock_notif.png");
    EXPECT_EQ(notice.getClickCmd(), "layout");
    EXPECT_EQ(notice.getClickParam(), "ArtifactsMenu");
    EXPECT_EQ(notice.getClickHandler(), "");
    for (const char* id : {"kiln", "spring", "well"})
        EXPECT_TRUE(artifacts.find(id)->isNotified()) << id;
    // Kept at once, so that a restart does not announce them again.
    EXPECT_NE(savedText().find("<Artifact id=\"kiln\">\n\t\t<Opened>0</Opened>\n\t\t<Available>1</Available>\n"
                               "\t\t<OldAvailable>0</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>"),
              std::string::npos)
        << savedText();

    // The three are marked as notified by now, so asking again adds nothing to the log.
    artifacts.notifyNewArtifacts();
    EXPECT_EQ(log.entries.size(), 1u);
}

// The promotion entry and an artifact without elements are "available" but cannot be
// assembled: no notice, however often the play screens ask, and no badge count.
TEST_F(ArtifactTest, NothingToAssembleIsNeverAnnounced)
{
    ArtifactMng& artifacts = makeManager(R"(<Artifact id="artifact_promo"/><Artifact id="empty"/>)");
    NewArtifactsEar ear;
    for (int i = 0; i < 3; ++i) {
        artifacts.notifyNewArtifacts();
        artifacts.checkNewArtifacts();
    }
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(ear.counts.empty());
    // savedText gives an empty string when there is no save file, so this also shows that asking
    // wrote no state.
    EXPECT_EQ(savedText(), "");
}

TEST_F(ArtifactTest, ClearingTheNewFlagsPostsMinusOneAndSaves)
{
    ArtifactMng& artifacts = makeManager(kThree);
    NewArtifactsEar ear;
    artifacts.checkNewArtifacts();
    EXPECT_TRUE(ear.counts.empty());
    artifacts.clearNewFlags(); // nothing new: posts and saves all the same
    EXPECT_THAT(ear.counts, ElementsAre(-1));
    EXPECT_NE(savedText(), "");

    openElement("Lava");
    openElement("Stone");
    artifacts.checkNewArtifacts();
    EXPECT_TRUE(artifacts.find("kiln")->isNewlyAvailable());
    artifacts.clearNewFlags();
    EXPECT_FALSE(artifacts.find("kiln")->isNewlyAvailable());
    // The first -1 is the clearing with nothing new, the 2 counts "kiln" and "well", and the last
    // -1 is the second clearing.
    EXPECT_THAT(ear.counts, ElementsAre(-1, 2, -1));
    // Both artifacts are still available but no longer new, so the check has nothing to count and
    // posts nothing.
    artifacts.checkNewArtifacts();
    EXPECT_THAT(ear.counts, ElementsAre(-1, 2, -1));
    // The cleared flag survives as OldAvailable 1 beside Available 1. NotificationCompl stays 0,
    // since seeing the list is not the same as having been notified.
    EXPECT_NE(savedText().find("<Artifact id=\"kiln\">\n\t\t<Opened>0</Opened>\n\t\t<Available>1</Available>\n"
                               "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>0</NotificationCompl>"),
              std::string::npos)
        << savedText();
}

TEST_F(ArtifactTest, TheSaveIsWrittenWholeInIdOrder)
{
    ArtifactMng& artifacts = makeManager(R"(<Artifact id="b"/><Artifact id="a"/>)");
    artifacts.find("a")->open(true);
    artifacts.save();
    // Compares the whole text, which fixes the tabs, the order of the fields and the Properties
    // element that is written even when empty. "b" is saved as available because no check has run.
    EXPECT_EQ(savedText(), "<Artifacts>\n"
                           "\t<Artifact id=\"a\">\n"
                           "\t\t<Opened>1</Opened>\n"
                           "\t\t<Available>1</Available>\n"
                           "\t\t<OldAvailable>0</OldAvailable>\n"
                           "\t\t<NotificationCompl>0</NotificationCompl>\n"
                           "\t</Artifact>\n"
                           "\t<Artifact id=\"b\">\n"
                           "\t\t<Opened>0</Opened>\n"
                           "\t\t<Available>1</Available>\n"
                           "\t\t<OldAvailable>0</OldAvailable>\n"
                           "\t\t<NotificationCompl>0</NotificationCompl>\n"
                           "\t</Artifact>\n"
                           "\t<Properties />\n"
                           "</Artifacts>\n");
}

TEST_F(ArtifactTest, TheSaveRestoresStateAndProperties)
{
    // Has to be on the device before makeManager, since the save is read while the manager is
    // made. One entry names an artifact the catalogue lacks and one has no id.
    device->setFile(application->documentsPath(ArtifactMng::kSaveFile), R"(<Artifacts>
  <Artifact id="kiln"><Opened>1</Opened><Available>1</Available><OldAvailable>1</OldAvailable></Artifact>
  <Artifact id="gone"><Opened>1</Opened></Artifact>
  <Artifact><Opened>1</Opened></Artifact>
  <Properties><Property key="submitAttempts">42</Property></Properties>
</Artifacts>)");
    ArtifactMng& artifacts = makeManager(kThree);
    EXPECT_TRUE(artifacts.find("kiln")->isOpened());
    // The saved entry has no NotificationCompl, and a missing flag reads as not notified.
    EXPECT_FALSE(artifacts.find("kiln")->isNotified());
    EXPECT_FALSE(artifacts.find("spring")->isOpened());
    // "spring" is not in the save, so it keeps the available state it starts with.
    EXPECT_TRUE(artifacts.find("spring")->isAvailable());
    EXPECT_EQ(artifacts.getInt("submitAttempts", 0), 42);
    // Saved entries that fit no catalogue artifact are skipped: still three, with no "gone" among
    // them.
    EXPECT_EQ(artifacts.size(), 3u);
}

// Fault guarded: a property whose text held spaces that the XML reader keeps (from a
// reference or CDATA) was written as bare spaces, which the reader drops at the ends and
// folds: the written save reloaded to other properties than the loaded one.
TEST_F(ArtifactTest, ALoadedSaveWritesAndReloadsToTheSameProperties)
{
    const std::string path = application->documentsPath(ArtifactMng::kSaveFile);
    device->setFile(path, "<Artifacts><Artifact id=\"kiln\"><Opened>1</Opened></Artifact><Properties>"
                          "<Property key=\"lead\">&#32;a</Property><Property key=\"run\">a&#32;&#32; b</Property>"
                          "<Property key=\"cdata\"><![CDATA[  x  ]]></Property>"
                          "<Property key=\"line\">a&#10;b</Property>"
                          "</Properties></Artifacts>");
    ArtifactMng& artifacts = makeManager(kThree);
    // Blanks are dropped at the ends and folded inside as early as the first load: the run of
    // three between a and b becomes one. The line feed inside "line" is kept.
    const std::map<std::string, std::string> expected = {{"lead", "a"},
                                                         {"run", "a b"},
                                                         {"cdata", "x"},
                                                         {"line", "a\nb"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(artifacts.getString(key, "?"), value) << key;
    artifacts.save();
    const std::string written = savedText();
    manager.reset();
    ArtifactMng& again = makeManager(kThree);
    for (const auto& [key, value] : expected)
        EXPECT_EQ(again.getString(key, "?"), value) << key << "\n" << written;
    EXPECT_TRUE(again.find("kiln")->isOpened());
    // Saving what was just loaded has to give the same text again, so repeated starts do not let
    // the save drift.
    again.save();
    EXPECT_EQ(savedText(), written);
}

TEST_F(ArtifactTest, SubmitTimeKeepsSixtyFourBits)
{
    ArtifactMng& artifacts = makeManager(kThree);
    // Cut to 32 bits, this number would come back as 705032704 (5000000000 - 4294967296).
    const std::int64_t late = 5'000'000'000; // past 2106 in seconds: beyond 32 bits
    artifacts.setProperty("submitLastTime", std::to_string(late));
    artifacts.save();
    // A new manager makes sure that the value comes from the file and not from memory.
    manager.reset();
    ArtifactMng& again = makeManager(kThree);
    EXPECT_EQ(again.getInt64("submitLastTime", 0), late);
}

// A save cut short, or one with a property that is not UTF-8 (once dropped alone, and the file
// written over with no copy kept), is refused whole and kept aside before it is written over.
TEST_F(ArtifactTest, ABrokenSaveIsKeptAsideAndTheStateStays)
{
    const std::string path = application->documentsPath(ArtifactMng::kSaveFile);
    // The first text lacks its closing tags. In the second the tags are complete, but byte C3
    // opens a two-byte UTF-8 character and no continuation byte follows.
    const char* const texts[] = {
        "<Artifacts><Artifact id=\"kiln\"><Opened>1</Opened>",
        "<Artifacts><Artifact id=\"kiln\"><Opened>1</Opened></Artifact><Properties>"
        "<Property key=\"cut\">a\xc3&#32;</Property></Properties></Artifacts>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Also removes the copy kept aside in the pass before, which would otherwise satisfy the
        // check for ".broken" below. makeManager writes the catalogue anew.
        device->removeAllFiles();
        device->setFile(path, text);
        ArtifactMng& artifacts = makeManager(kThree);
        // Both texts mark "kiln" as opened ahead of the broken place, so a reader that kept what
        // it had read so far would fail here.
        EXPECT_FALSE(artifacts.find("kiln")->isOpened());
        EXPECT_FALSE(artifacts.hasProperty("cut"));
        artifacts.save();
        ASSERT_TRUE(device->files().contains(path + ".broken"));
        EXPECT_EQ(device->files().at(path + ".broken"), text);
        EXPECT_NE(savedText().find("<Artifacts>"), std::string::npos);
        manager.reset();
    }
}

TEST_F(ArtifactTest, OnlyTheFirstManagerLoadsAndRegisters)
{
    ArtifactMng& first = makeManager(kThree);
    EXPECT_EQ(ArtifactMng::instance(), &first);
    {
        ArtifactMng second;
        // The catalogue is on the device, so a size of zero means that the second manager did not
        // read it.
        EXPECT_EQ(second.size(), 0u);
        EXPECT_EQ(ArtifactMng::instance(), &first);
    }
    // The second manager's end must not clear a registration that belongs to the first.
    EXPECT_EQ(ArtifactMng::instance(), &first);
    manager.reset();
    EXPECT_EQ(ArtifactMng::instance(), nullptr);
}

TEST_F(ArtifactTest, ReloadReadsTheSaveAgain)
{
    ArtifactMng& artifacts = makeManager(kThree);
    // Written after the manager was made, so its content can arrive only through the reload.
    device->setFile(application->documentsPath(ArtifactMng::kSaveFile),
                    R"(<Artifacts><Artifact id="well"><Opened>1</Opened></Artifact></Artifacts>)");
    reloadAll();
    EXPECT_TRUE(artifacts.find("well")->isOpened());
}

TEST_F(ArtifactTest, ShareFillsTheTextsThroughTheCheckedFormatter)
{
    ArtifactMng& artifacts = makeManager(R"(<Artifact id="kiln"><Name>Kiln</Name><Share>
  <Twitter><Desc>Made a %s!</Desc><Pic>http://pics/%s/kiln.png</Pic><Link>http://l</Link></Twitter>
  <facebook><Desc>Built %s %d %s</Desc><Pic>%d</Pic></facebook>
  <GooglePlus><Pic>no desc</Pic></GooglePlus>
</Share></Artifact><Artifact id="plain"/>)");
    testsupport::RecordingSocialHandlers handlers;
    const Artifact& kiln = *artifacts.find("kiln");
    // Three networks are listed but two entries made: the one without a Desc is left out.
    EXPECT_EQ(kiln.entries().size(), 2u);
    kiln.share("twitter", {});
    kiln.share("googleplus", {}); // no entry: the first by name, "facebook"
    artifacts.find("plain")->share("twitter", {});
    ASSERT_EQ(handlers.started.size(), 2u);
    EXPECT_EQ(handlers.started[0].network, "twitter");
    EXPECT_EQ(handlers.started[0].text, "Made a Kiln!");
    EXPECT_EQ(handlers.started[0].picture, "http://pics/vo/kiln.png");
    EXPECT_EQ(handlers.started[0].link, "http://l");
    EXPECT_EQ(handlers.started[0].action, "share");
    // The fallback lends its texts, while the network stays the one that was asked for.
    EXPECT_EQ(handlers.started[1].network, "googleplus");
    // A format whose conversions do not fit its arguments is written as it stands.
    EXPECT_EQ(handlers.started[1].text, "Built Kiln %d %s");
    EXPECT_EQ(handlers.started[1].picture, "%d");
    // The facebook entry has no Link of its own, yet the share still carries one.
    EXPECT_FALSE(handlers.started[1].link.empty());
}

} // namespace
