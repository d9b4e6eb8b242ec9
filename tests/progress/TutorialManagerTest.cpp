/*
 * Drives the tutorial manager with tutorials that count their calls: changes of layout start and
 * stop them, a shared count tells how many run, and showing one marks it complete and writes the
 * state of all to an XML file. The files live in a fake device, so a test can plant, read or
 * remove them. The manager is a single shared instance that owns the tutorials, while the tests
 * keep plain pointers to them. Each test therefore begins and ends by clearing what the previous
 * one could leave behind.
 */
#include "core/app/Application.h"
#include "core/app/IReload.h"
#include "progress/tutorial/ATutorial.h"
#include "progress/tutorial/TurorialMng.h"
#include "support/FakeDevice.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts its starts and stops; shows itself on start when asked to.
class CountingTutorial : public ATutorial {
public:
    CountingTutorial(const std::string& layout, const std::string& id, bool showOnStart = false)
        : ATutorial(layout, id), m_showOnStart(showOnStart)
    {
    }
    void onStart() override
    {
        ++starts;
        // Showing from within the start makes the tutorial complete as soon as it is activated,
        // and so writes the file.
        if (m_showOnStart)
            markStarted();
    }
    void onStop() override { ++stops; }
    void tick(const ZTime& elapsed) override { ticked += elapsed.toSeconds(); }

    int starts = 0;
    int stops = 0;
    double ticked = 0;

private:
    bool m_showOnStart;
};

class TutorialManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
        TurorialMng::resetRunningCount();
    }
    void TearDown() override
    {
        // The manager goes while the application and the device are still installed. The running
        // count is reset separately, through a static call, so that it does not carry over into
        // the next test.
        TurorialMng::destroyInstance();
        TurorialMng::resetRunningCount();
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }

    CountingTutorial* add(const std::string& layout, const std::string& id, bool showOnStart = false)
    {
        auto tutorial = std::make_unique<CountingTutorial>(layout, id, showOnStart);
        // The pointer is taken before ownership moves to the manager and stays good only as long
        // as the manager keeps the tutorial.
        CountingTutorial* raw = tutorial.get();
        manager().add(std::move(tutorial));
        return raw;
    }
    TurorialMng& manager() { return TurorialMng::getInstance(); }
    std::string savePath() const { return application->documentsPath(TurorialMng::kSaveFile); }
    std::string saved() const
    {
        auto it = device->files().find(savePath());
        // A file that is not there reads as an empty string, which the tests use as the sign that
        // nothing was written.
        return it != device->files().end() ? it->second : std::string();
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

TEST_F(TutorialManagerTest, AddingTheSameTutorialTwiceOrNullKeepsOneEntry)
{
    auto owned = std::make_unique<CountingTutorial>("Planet", "tut_planet_1");
    CountingTutorial* raw = owned.get();
    manager().add(std::move(owned));
    // A second owner for the same object: the manager has to recognise the pointer and let go of
    // it without deleting, or the entry it already holds would dangle.
    manager().add(std::unique_ptr<ATutorial>(raw));
    manager().add(nullptr);
    ASSERT_EQ(manager().getTutorials().size(), 1u);
    EXPECT_EQ(manager().findById("tut_planet_1"), raw);
    // An id has to match in full; the beginning of one finds nothing.
    EXPECT_EQ(manager().findById("tut_planet"), nullptr);
}

TEST_F(TutorialManagerTest, LayoutsKeepInsertionOrderWithoutRepeatsOrEmptyNames)
{
    // The empty name given to the constructor is dropped just as a repeated one is.
    CountingTutorial tutorial("", "t");
    EXPECT_TRUE(tutorial.getLayouts().empty());
    EXPECT_FALSE(tutorial.hasLayout(""));
    tutorial.addLayout("Planet");
    tutorial.addLayout("Groups");
    tutorial.addLayout("Planet");
    EXPECT_EQ(tutorial.getLayouts(), (std::vector<std::string>{"Planet", "Groups"}));
}

TEST_F(TutorialManagerTest, TwoChangesToItsScreensStartItOnceAndCountOnce)
{
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    tutorial->addLayout("Groups");
    manager().onLayoutChanged("Planet");
    // Both layouts belong to the tutorial, so going from one to the other neither stops nor
    // restarts it. Only MainMenu, which it does not list, ends it.
    manager().onLayoutChanged("Groups");
    EXPECT_EQ(tutorial->starts, 1);
    EXPECT_EQ(manager().isTutorialRunning(), 1u);
    manager().onLayoutChanged("MainMenu");
    EXPECT_EQ(tutorial->stops, 1);
    EXPECT_EQ(manager().isTutorialRunning(), 0u);
}

TEST_F(TutorialManagerTest, StoppingWithTheCountAtZeroLeavesZero)
{
    CountingTutorial* first = add("Planet", "tut_planet_1");
    manager().onLayoutChanged("Planet");
    // Puts the count at 0 while the tutorial still runs, so the stop that follows has nothing left
    // to subtract.
    TurorialMng::resetRunningCount();
    manager().onLayoutChanged("Groups");
    EXPECT_EQ(first->stops, 1);
    EXPECT_EQ(manager().isTutorialRunning(), 0u);
}

TEST_F(TutorialManagerTest, TicksReachEveryTutorial)
{
    CountingTutorial* first = add("Planet", "a");
    CountingTutorial* second = add("Groups", "b");
    // Neither tutorial has been started: ticks do not depend on being active.
    manager().forEachTutorial(ZTime::fromSeconds(0.5));
    EXPECT_DOUBLE_EQ(first->ticked, 0.5);
    EXPECT_DOUBLE_EQ(second->ticked, 0.5);
}

TEST_F(TutorialManagerTest, ACompleteTutorialInTheFileNeverStarts)
{
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    device->setFile(savePath(), "<Tutoruals>\n\t<Tutorial id=\"tut_planet_1\" complete=\"1\" />\n</Tutoruals>\n");
    manager().load();
    EXPECT_TRUE(tutorial->isComplete());
    manager().onLayoutChanged("Planet");
    EXPECT_EQ(tutorial->starts, 0);
    EXPECT_EQ(manager().isTutorialRunning(), 0u);
}

TEST_F(TutorialManagerTest, ShowingTwiceWritesTheFileOnce)
{
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    manager().onLayoutChanged("Planet");
    tutorial->markStarted();
    ASSERT_FALSE(saved().empty());
    // With the file removed, a second write would make it appear again, so an empty result proves
    // there was none.
    device->removeAllFiles();
    tutorial->markStarted();
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(tutorial->isComplete());
}

TEST_F(TutorialManagerTest, TheFileListsEveryTutorialInOrder)
{
    add("Planet", "tut_planet_1", true);
    add("Planet", "tut_planet_2");
    add("Groups", "tut_planet_3");
    // Activated directly, without a layout change; the tutorial shows itself on start, and that
    // one act writes the entries of all three, in the order they were added.
    manager().findById("tut_planet_1")->activate();
    EXPECT_EQ(saved(), "<Tutoruals>\n"
                       "\t<Tutorial id=\"tut_planet_1\" complete=\"1\" />\n"
                       "\t<Tutorial id=\"tut_planet_2\" complete=\"0\" />\n"
                       "\t<Tutorial id=\"tut_planet_3\" complete=\"0\" />\n"
                       "</Tutoruals>\n");
}

TEST_F(TutorialManagerTest, AReloadResetsWhatTheFileDoesNotMention)
{
    CountingTutorial* first = add("Planet", "tut_planet_1");
    CountingTutorial* second = add("Groups", "tut_planet_3", true);
    manager().onLayoutChanged("Planet");
    manager().onLayoutChanged("Groups");
    ASSERT_TRUE(second->isComplete());
    ASSERT_EQ(manager().isTutorialRunning(), 1u);
    // The root has another name and the value is 7, yet the first tutorial loads as complete. The
    // second is not mentioned, so the reload takes away its completion and its running state, and
    // the count falls from 1 to 0.
    device->setFile(savePath(), "<Other><Tutorial id=\"tut_planet_1\" complete=\"7\"/></Other>");
    reloadAll();
    EXPECT_TRUE(first->isComplete());
    EXPECT_FALSE(second->isComplete());
    EXPECT_FALSE(second->isActive());
    EXPECT_EQ(manager().isTutorialRunning(), 0u);
}

struct BadFile {
    const char* name;
    const char* text;
    // The tutorial is complete before the load, so true means its state was kept and false means
    // the file's entry replaced it.
    bool completeAfter;
};

class TutorialFileTest : public TutorialManagerTest, public testing::WithParamInterface<BadFile> { };

// Broken files change nothing; a bad "complete" reads as not complete.
TEST_P(TutorialFileTest, LoadsOrKeepsTheState)
{
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    tutorial->activate();
    tutorial->markStarted();
    device->setFile(savePath(), GetParam().text);
    // A plain load leaves a tutorial the file does not mention as it was, as UnknownId and NoId
    // show; the resetting seen in the reload test belongs to reloadAll().
    manager().load();
    EXPECT_EQ(tutorial->isComplete(), GetParam().completeAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TutorialFileTest,
    testing::Values(BadFile{"NotXml", "<Tutoruals><Tutorial", true}, BadFile{"Empty", "", true},
                    BadFile{"Deep",
                            "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a></a></a></a></a></a></a></a>"
                            "</a></a></a></a></a></a></a></a></a></a></a>",
                            true},
                    BadFile{"UnknownId", "<Tutoruals><Tutorial id=\"x\" complete=\"0\"/></Tutoruals>", true},
                    BadFile{"NoId", "<Tutoruals><Tutorial complete=\"0\"/></Tutoruals>", true},
                    BadFile{"NoComplete", "<Tutoruals><Tutorial id=\"tut_planet_1\"/></Tutoruals>", false},
                    BadFile{"BadComplete", "<Tutoruals><Tutorial id=\"tut_planet_1\" complete=\"yes\"/></Tutoruals>",
                            false}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// A tutorials file that did not load is kept aside before the first write in its place.
TEST_F(TutorialManagerTest, DamagedFileIsKeptAsideBeforeItIsWrittenOver)
{
    const std::string broken = "<Tutoruals><Tutorial id=\"tut_planet_1\" complete=\"1\"";
    device->setFile(savePath(), broken);
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    testing::internal::CaptureStdout();
    manager().load();
    // Loading alone makes no copy; it appears only when markStarted() is about to write over the
    // damaged file.
    EXPECT_FALSE(device->files().contains(savePath() + ".broken"));
    tutorial->activate();
    tutorial->markStarted();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(device->files().at(savePath() + ".broken"), broken);
    EXPECT_NE(said.find(savePath()), std::string::npos) << said;
}

// Each way of hiding levels from the nesting guard: refused and named, never a crash.
TEST_F(TutorialManagerTest, HostileDeepFilesAreRefused)
{
    // The tutorial starts out incomplete and must stay so, and the output has to name the file for
    // every text in turn.
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        device->setFile(savePath(), hostile.text(100000));
        testing::internal::CaptureStdout();
        manager().load();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(tutorial->isComplete()) << hostile.name;
        EXPECT_NE(said.find(savePath()), std::string::npos) << hostile.name;
    }
}

TEST_F(TutorialManagerTest, AFailedWriteIsLoggedAndKeepsTheOldFile)
{
    device->setFile(savePath(), "old");
    device->writesFail = true;
    CountingTutorial* tutorial = add("Planet", "tut_planet_1");
    tutorial->activate();
    testing::internal::CaptureStdout();
    // Both streams are caught, so the check does not depend on which of them the log uses.
    testing::internal::CaptureStderr();
    tutorial->markStarted();
    const std::string log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not be written"), std::string::npos) << log;
    // The failed write must leave the earlier content whole, not emptied or half replaced.
    EXPECT_EQ(saved(), "old");
}

} // namespace
