// The in-game notification log: the rule of three waiting entries, its save file and the
// dictionary of layout keys, read back on a fake device.
#include "core/app/IReload.h"
#include "core/text/StringUtils.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationInfo2.h"
#include "progress/notification/NotificationInfo3.h"
#include "progress/notification/NotificationInfo4.h"
#include "progress/notification/NotificationMng.h"
#include "support/FakeDevice.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr char kSave[] = "/docs/notifications_save.xml";
constexpr char kDictionary[] = "/res/data/layouts_dictionary.xml";

// Plays a restart by building a second NotificationMng on the same path: the constructor reads the
// file and addNotification writes it. The fake device holds the files, so they outlive a log but
// not the test.
class NotificationLogTest : public testing::Test {
protected:
    void SetUp() override { device = &testsupport::FakeDevice::install(); }
    // Leaves no device registered for tests that run later in the same process.
    void TearDown() override { Device::setInstance(nullptr); }

    // The fixed default time keeps saved text the same on every run; tests about times pass their
    // own.
    static std::unique_ptr<NotificationInfo> entry(const std::string& message, const std::string& cmd = "",
                                                   const std::string& param = "", std::int64_t time = 100)
    {
        auto info = std::make_unique<NotificationInfo>(message, "/icon.png", cmd, param, "");
        info->setTime(time);
        return info;
    }
    // Reads the file anew on each call, so it shows what has reached the device and not what a
    // live log holds in memory.
    std::string saved() const
    {
        std::string text;
        (void)device->readFile(kSave, text);
        return text;
    }

    testsupport::FakeDevice* device = nullptr;
};

// Adding D and E pushes A and B out of the three that wait. They count as shown from then on but
// stay in the list, so it still has five entries.
TEST_F(NotificationLogTest, OnlyTheThreeNewestWaitAndTheNewCountCountsAll)
{
    NotificationMng log(kSave, "");
    for (const char* message : {"A", "B", "C", "D", "E"})
        log.addNotification(entry(message));
    std::vector<std::string> waiting;
    for (NotificationInfo* info : log.getList())
        if (!info->isShown())
            waiting.push_back(info->getMessage());
    EXPECT_EQ(waiting, (std::vector<std::string>{"C", "D", "E"}));
    // Counts additions, whether shown or not, so it is 5 while three entries wait.
    EXPECT_EQ(log.getNewCount(), 5);
    // The oldest waiting entry comes first, so marking C as shown makes D the next one.
    EXPECT_EQ(log.findUnshown()->getMessage(), "C");
    log.markShown(log.findUnshown());
    EXPECT_EQ(log.findUnshown()->getMessage(), "D");
    // A null entry is ignored: the list keeps its size.
    log.addNotification(nullptr);
    EXPECT_EQ(log.getList().size(), 5u);
}

TEST_F(NotificationLogTest, SavedWholeAndReadBackAfterARestart)
{
    {
        // The inner scope destroys this log before the file is read, so the second log can have
        // its entries from nowhere but the save.
        NotificationMng log(kSave, "");
        // The click parameter is given without a click command, so the expected text below has no
        // click elements for this entry.
        auto present =
            std::make_unique<NotificationInfo3>("PRESENT", "Present", "10 mana", "/icon.png", "", "ignored", "");
        present->setTime(1234);
        log.addNotification(std::move(present));
        log.addNotification(entry("HINT_RECHARGED", "layout", "Shop", 99));
        // Marks just the second entry, so the save has to keep a 0 and a 1 apart.
        log.markShown(log.getList()[1]);
    }
    const std::string text = saved();
    // The whole text is compared, which fixes the order of elements too: values, message, icon,
    // shown flag, click elements, time. The new count is 2 although one entry has been shown.
    EXPECT_EQ(text, "<Notifications>\n"
                    "\t<NewInLogCount>2</NewInLogCount>\n"
                    "\t<Notification3>\n"
                    "\t\t<Val1>Present</Val1>\n"
                    "\t\t<Val2>10 mana</Val2>\n"
                    "\t\t<Msg>PRESENT</Msg>\n"
                    "\t\t<Icon>/icon.png</Icon>\n"
                    "\t\t<Shown>0</Shown>\n"
                    "\t\t<Time>1234</Time>\n"
                    "\t</Notification3>\n"
                    "\t<Notification>\n"
                    "\t\t<Msg>HINT_RECHARGED</Msg>\n"
                    "\t\t<Icon>/icon.png</Icon>\n"
                    "\t\t<Shown>1</Shown>\n"
                    "\t\t<ClickCmd>layout</ClickCmd>\n"
                    "\t\t<ClickParam>Shop</ClickParam>\n"
                    "\t\t<Time>99</Time>\n"
                    "\t</Notification>\n"
                    "</Notifications>\n");
    NotificationMng again(kSave, "");
    ASSERT_EQ(again.getList().size(), 2u);
    EXPECT_EQ(again.getNewCount(), 2);
    const NotificationInfo& present = *again.getList()[0];
    EXPECT_EQ(present.getValues(), (std::vector<std::string>{"Present", "10 mana"}));
    EXPECT_FALSE(present.isShown());
    EXPECT_EQ(present.getTime(), 1234);
    EXPECT_TRUE(again.getList()[1]->isShown());
    EXPECT_EQ(again.getList()[1]->getClickParam(), "Shop");
    // The second entry is shown, so the search must return the first; comparing addresses proves
    // that it is the list's own object and not a copy.
    EXPECT_EQ(again.findUnshown(), &present);
}

// In memory an entry carries the layout's name, in the file the dictionary's key for it.
// Achievements is saved as achi and turned back into Achievements at the load.
TEST_F(NotificationLogTest, ClickParametersTravelAsDictionaryKeys)
{
    // The element's name is the key and its text is the layout's name.
    device->setFile(kDictionary, "<Layouts><shop_key>Shop</shop_key><achi>Achievements</achi></Layouts>");
    {
        NotificationMng log(kSave, kDictionary);
        log.addNotification(entry("ACHI", "layout", "Achievements"));
    }
    EXPECT_NE(saved().find("<ClickParam>achi</ClickParam>"), std::string::npos) << saved();
    // The reading log needs the dictionary as well, or it could not turn the key back into a name.
    NotificationMng again(kSave, kDictionary);
    ASSERT_EQ(again.getList().size(), 1u);
    EXPECT_EQ(again.getList()[0]->getClickParam(), "Achievements");
    EXPECT_EQ(again.getList()[0]->getLayoutKey(), "achi");
}

// The root's name does not matter and an unknown element is skipped, so the first text gives one
// entry. The other two do not parse, which leaves the log empty and puts the file's name in the
// output.
TEST_F(NotificationLogTest, FilesOfAnotherRootLoadAndBrokenOnesGiveAnEmptyLog)
{
    const struct {
        const char* text;
        std::size_t entries;
    } cases[] = {
        {"<Other><NewInLogCount>4</NewInLogCount><Notification2><Val1>v</Val1><Msg>M</Msg></Notification2>"
         "<Unknown/></Other>",
         1},
        {"<Notifications><Notification><Msg>M</Msg>", 0},
        {"not xml at all", 0},
    };
    for (const auto& c : cases) {
        device->setFile(kSave, c.text);
        // The constructor loads the file, so the capture has to start before it to catch what the
        // load reports.
        testing::internal::CaptureStdout();
        NotificationMng log(kSave, "");
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.getList().size(), c.entries) << c.text;
        if (c.entries == 0) {
            EXPECT_NE(said.find("notifications_save.xml"), std::string::npos) << said;
        }
    }
}

// A log that did not load is kept aside before the first entry is written in its place,
// and one that cannot be read is never written over.
TEST_F(NotificationLogTest, DamagedLogIsKeptAsideBeforeItIsWrittenOver)
{
    // Cut off after the message: the entry and the root are never closed.
    const std::string broken = "<Notifications><Notification><Msg>M</Msg>";
    const std::string copy = std::string(kSave) + ".broken";
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "broken");
        device->removeAllFiles();
        device->setFile(kSave, broken);
        if (unreadable)
            device->unreadableFiles = {kSave};
        testing::internal::CaptureStdout();
        NotificationMng log(kSave, "");
        // Loading alone leaves the damaged file where it is and makes no copy; the first
        // addNotification does both the keeping aside and the writing.
        EXPECT_TRUE(device->files().contains(kSave)) << "nothing written at the load";
        EXPECT_FALSE(device->files().contains(copy));
        log.addNotification(entry("A"));
        const std::string said = testing::internal::GetCapturedStdout();
        // Lifted before the checks, because saved() has to read the same path.
        device->unreadableFiles.clear();
        // The same bytes are expected in the unreadable round, so keeping the file aside must not
        // depend on having read it.
        EXPECT_EQ(device->files().at(copy), broken);
        EXPECT_NE(saved().find("<Msg>A</Msg>"), std::string::npos) << saved();
        EXPECT_NE(said.find(copy), std::string::npos) << said;
    }
}

// Regression: bytes that are not UTF-8 (in a <Time>, a message, or through a character
// reference) were read without a word, the time replaced by the run's and the file written
// over with no copy kept. Such a log is now refused, named in the log, and kept aside whole
// before the first entry is written in its place; a log of UTF-8 text loads as before.
TEST_F(NotificationLogTest, LogsThatAreNotUtf8AreRefusedAndKeptAside)
{
    struct Case {
        const char* name;
        std::string inner;
        bool refused;
    };
    // The byte C5 opens a two-byte character but a "<" follows it, and FF occurs nowhere in UTF-8.
    // D800 is a surrogate with no UTF-8 form, though that file's own bytes are plain ASCII. The
    // last text is well formed, so the check must let characters beyond ASCII through.
    const Case cases[] = {
        {"time not UTF-8", "<Msg>M</Msg><Shown>0</Shown><Time>17000\xc5</Time>", true},
        {"message not UTF-8", "<Msg>M\xff</Msg><Time>100</Time>", true},
        {"reference to a surrogate", "<Msg>&#xD800;</Msg><Time>100</Time>", true},
        {"UTF-8 message", "<Msg>Fl\xc3\xbcgel</Msg><Time>100</Time>", false},
    };
    const std::string copy = std::string(kSave) + ".broken";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->removeAllFiles();
        const std::string text = "<Notifications><NewInLogCount>1</NewInLogCount><Notification>" + c.inner +
                                 "</Notification></Notifications>";
        device->setFile(kSave, text);
        testing::internal::CaptureStdout();
        NotificationMng log(kSave, "");
        log.addNotification(entry("A"));
        const std::string said = testing::internal::GetCapturedStdout();
        // A refused file leaves just the new entry; an accepted one gives its own entry plus the
        // new one.
        EXPECT_EQ(log.getList().size(), c.refused ? 1U : 2U);
        if (c.refused) {
            // The space after the path keeps the name of the .broken copy from matching, so the
            // message must name the save itself.
            EXPECT_NE(said.find("Notification log " + std::string(kSave) + " "), std::string::npos) << said;
            EXPECT_NE(said.find("not UTF-8"), std::string::npos) << said;
            ASSERT_TRUE(device->files().contains(copy));
            EXPECT_EQ(device->files().at(copy), text);
        } else {
            EXPECT_EQ(said.find("[ error ]"), std::string::npos) << said;
            EXPECT_FALSE(device->files().contains(copy));
        }
        EXPECT_TRUE(isValidUtf8(saved())) << saved();
    }
}

// Each way of hiding levels from the nesting guard: refused and named, never a crash.
TEST_F(NotificationLogTest, HostileDeepLogsAreRefused)
{
    for (const testsupport::HostileXml& hostile : testsupport::hostileXmlTexts()) {
        device->removeAllFiles();
        device->setFile(kSave, hostile.text(100000));
        testing::internal::CaptureStdout();
        // The load happens in this constructor. Getting past it without a crash is half of the
        // test; the empty list and the named file are the rest.
        NotificationMng log(kSave, "");
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(log.getList().empty()) << hostile.name;
        EXPECT_NE(said.find(kSave), std::string::npos) << hostile.name;
    }
}

TEST_F(NotificationLogTest, ClearDoesNotSave)
{
    NotificationMng log(kSave, "");
    log.addNotification(entry("A"));
    // Empties the list in memory, while the new count and the file stay as they were.
    log.clear();
    EXPECT_TRUE(log.getList().empty());
    EXPECT_EQ(log.getNewCount(), 1);
    // A run that ends here without another change starts with the entry again.
    EXPECT_NE(saved().find("<Msg>A</Msg>"), std::string::npos) << saved();
}

TEST_F(NotificationLogTest, ValuesFillTheMessageItsFormat)
{
    // The message serves as the format, and the values replace its %s marks in order. An entry
    // without values gives its message unchanged, as the second check shows.
    NotificationInfo3 info("%s: %s!", "Present", "10 mana", "", "", "", "");
    EXPECT_EQ(info.toString(), "Present: 10 mana!");
    EXPECT_EQ(entry("plain")->toString(), "plain");
}

// The click elements are written only for an entry with a click command, whatever else it has.
TEST_F(NotificationLogTest, ClickElementsOnlyWithAClickCommand)
{
    // Parameter and handler are each written if set, but both depend on the command. The first row
    // has the two without a command, and none of the three elements may appear.
    const struct {
        const char* cmd;
        const char* param;
        const char* handler;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"", "Shop", "statusbar", {}, {"<ClickCmd>", "<ClickParam>", "<ClickHandler>"}},
        {"layout", "", "", {"<ClickCmd>layout</ClickCmd>"}, {"<ClickParam>", "<ClickHandler>"}},
        {"layout", "Shop", "", {"<ClickCmd>", "<ClickParam>Shop</ClickParam>"}, {"<ClickHandler>"}},
        {"change", "log", "statusbar", {"<ClickCmd>", "<ClickParam>log</ClickParam>", "<ClickHandler>statusbar<"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + "/" + c.param + "/" + c.handler);
        // The device was emptied just before, so this log starts without entries and the reread
        // list holds exactly one.
        device->removeAllFiles();
        NotificationMng log(kSave, "");
        log.addNotification(std::make_unique<NotificationInfo>("M", "", c.cmd, c.param, c.handler));
        const std::string text = saved();
        for (const char* part : c.present)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        for (const char* part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
        NotificationMng again(kSave, "");
        ASSERT_EQ(again.getList().size(), 1u);
        EXPECT_EQ(again.getList()[0]->hasClickCmd(), *c.cmd != '\0');
    }
}

// Times are whole 64-bit seconds: a stamp past January 2038 (and one before 1970) reads back
// as written, not wrapped to 32 bits.
TEST_F(NotificationLogTest, TimesPast2038RoundTrip)
{
    // 2147483648 is one more than a signed 32-bit number can hold and would wrap to -2147483648.
    // 4102444800 is the start of 2100, -86400 is one day before 1970, and 1700000000 fits 32 bits
    // as the ordinary case.
    for (const std::int64_t time :
         {std::int64_t{2147483648}, std::int64_t{4102444800}, std::int64_t{-86400}, std::int64_t{1700000000}}) {
        SCOPED_TRACE(time);
        device->removeAllFiles();
        {
            NotificationMng log(kSave, "");
            log.addNotification(entry("A", "", "", time));
        }
        EXPECT_NE(saved().find("<Time>" + std::to_string(time) + "</Time>"), std::string::npos) << saved();
        NotificationMng again(kSave, "");
        ASSERT_EQ(again.getList().size(), 1u);
        EXPECT_EQ(again.getList()[0]->getTime(), time);
    }
}

// A time that is no whole number of 64 bits is logged with the file and taken as now.
TEST_F(NotificationLogTest, BadTimesAreLoggedAndTakenAsNow)
{
    // A lenient parser would read 12 and 1 from the first and last text, and the row of nines is
    // beyond the largest 64-bit number, 9223372036854775807.
    for (const char* bad : {"12a", "99999999999999999999", "1e9"}) {
        device->setFile(kSave, std::string("<Notifications><Notification><Msg>M</Msg><Time>") + bad +
                                   "</Time></Notification></Notifications>");
        testing::internal::CaptureStdout();
        NotificationMng log(kSave, "");
        const std::string said = testing::internal::GetCapturedStdout();
        ASSERT_EQ(log.getList().size(), 1u) << bad;
        // 1600000000 lies in September 2020, so a time above it comes from the clock and not from
        // digits salvaged out of the text. The entry itself is kept.
        EXPECT_GT(log.getList()[0]->getTime(), 1600000000) << bad;
        EXPECT_NE(said.find(bad), std::string::npos) << said;
    }
}

// Each kind saves under its own name with its values first, and reads back as that kind.
TEST_F(NotificationLogTest, EveryKindRoundTripsWithItsValues)
{
    // Kinds 4 and 2 come from this file and the other two are added below. The first addition
    // writes the loaded entries out again, so the last log reads all four kinds from text the log
    // itself produced.
    device->setFile(kSave, "<Notifications><Notification4><Val1>a</Val1><Val2>b</Val2><Val3>c</Val3>"
                           "<Msg>%s%s%s</Msg><Time>5</Time></Notification4>"
                           "<Notification2><Val1>x</Val1><Msg>[%s]</Msg><Time>6</Time></Notification2>"
                           "</Notifications>");
    {
        NotificationMng log(kSave, "");
        log.addNotification(std::make_unique<NotificationInfo3>("%s-%s", "p", "q", "", "", "", ""));
        log.addNotification(std::make_unique<NotificationInfo>("plain", "", "", "", ""));
    }
    NotificationMng again(kSave, "");
    const struct {
        const char* type;
        std::vector<std::string> values;
        const char* text;
    } expected[] = {
        {"Notification4", {"a", "b", "c"}, "abc"},
        {"Notification2", {"x"}, "[x]"},
        {"Notification3", {"p", "q"}, "p-q"},
        {"Notification", {}, "plain"},
    };
    ASSERT_EQ(again.getList().size(), std::size(expected));
    // Compares by position, so the order of the entries has to survive the save as well.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const NotificationInfo& info = *again.getList()[i];
        EXPECT_EQ(info.getTypeName(), expected[i].type);
        EXPECT_EQ(info.getValues(), expected[i].values);
        EXPECT_EQ(info.toString(), expected[i].text);
    }
    EXPECT_NE(saved().find("<Notification4>\n\t\t<Val1>a</Val1>\n\t\t<Val2>b</Val2>\n\t\t<Val3>c</Val3>\n\t\t<Msg>"),
              std::string::npos)
        << saved();
}

// A long display text is cut to 511 bytes, and a character that would straddle the cut is
// left out whole rather than split.
TEST_F(NotificationLogTest, DisplayTextIsCutAtAWholeCharacter)
{
    const std::string ae = "\xC3\xA4";       // two bytes
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    // The format adds one byte, the "!". 510 letters and a two-byte character make 512, so a cut
    // at 511 would split it and 510 remain. With 509 letters it ends exactly at 511 and just the
    // "!" is lost. The three-byte character after 509 letters would also end at 512, so 509
    // remain; after 508 it fits. 20 letters and the "!" stay whole at 21.
    const struct {
        std::string value;
        std::size_t bytes;
    } cases[] = {
        {std::string(600, 'a'), 511},
        {std::string(510, 'a') + ae, 510},
        {std::string(509, 'a') + ae, 511},
        {std::string(509, 'a') + euro, 509},
        {std::string(508, 'a') + euro + "b", 511},
        {std::string(20, 'a'), 21},
    };
    for (const auto& c : cases) {
        const NotificationInfo2 info("%s!", c.value, "", "", "", "");
        const std::string text = info.toString();
        EXPECT_EQ(text.size(), c.bytes) << c.value.size();
        // The result is a plain prefix of the full text, with nothing put in to show the cut.
        EXPECT_EQ(text, (c.value + "!").substr(0, c.bytes));
    }
}

// A cloud download that replaced the save makes the log read its file again; the log hears
// events without consuming them.
TEST_F(NotificationLogTest, ReloadsAfterTheSavesWereReplaced)
{
    NotificationMng log(kSave, "");
    log.addNotification(entry("old"));
    // Replaces the file behind the log's back, while the log still holds "old" in memory.
    device->setFile(kSave, "<Notifications><NewInLogCount>7</NewInLogCount><Notification><Msg>cloud</Msg>"
                           "</Notification></Notifications>");
    // Reaches the log without a direct call. The list is replaced and not merged, and the new
    // count comes from the file: 7, though there is one entry.
    reloadAll();
    ASSERT_EQ(log.getList().size(), 1u);
    EXPECT_EQ(log.getList()[0]->getMessage(), "cloud");
    EXPECT_EQ(log.getNewCount(), 7);
    // A null event is accepted, and false means that it goes on to other listeners.
    EXPECT_FALSE(log.processEvent(nullptr));
}

} // namespace
