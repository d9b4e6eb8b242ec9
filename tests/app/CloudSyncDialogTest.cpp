// The cloud saves on the screen: the sync dialog on the application's real dialog queue (its
// template by what is known of the cloud, the result of each button), the product's progress
// lines and the main menu's cloud button with its badge.
#include "CommandsFixture.h"

#include "VimbleYorn/ProductFactories.h"
#include "VimbleYorn/VOCloudSyncProgressLabel.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/localization/CharsetRetriever.h"
#include "game/Game.h"
#include "online/CloudManager.h"
#include "online/CloudSaveDialog.h"
#include "online/CloudSyncControl.h"
#include "render/widgets/Label.h"
#include "support/LayoutText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace commandstest;

namespace {

GameProgress progressOf(std::int32_t main, std::int32_t quests, std::int32_t puzzles)
{
    return GameProgress(main, quests, puzzles);
}

// A count of -1 means that nothing is known of the cloud. It differs from 0, which is a cloud that
// answers but holds no copy, and from a positive count such as 12, which is a copy.
const GameProgress kUnknownCloud(-1, -1, -1);

// Keeps the result the dialog had when it closed.
class CloudResultRecorder : public DialogDelegate {
public:
    // Reads the result during the callback, because the tests set the same dialog up again and
    // that resets it. A dialog of another type is entered as -100 instead of being skipped, so
    // results and tags stay the same length and equal indexes belong to the same closing.
    void dialogClosed(Dialog* dialog, unsigned tag) override
    {
        auto* cloud = dynamic_cast<CloudSaveDialog*>(dialog);
        results.push_back(cloud != nullptr ? cloud->getResult() : -100);
        tags.push_back(tag);
    }
    std::vector<int> results;
    std::vector<unsigned> tags;
};

// A template of every button the dialog binds, or the grey ones in place of upload and
// download, and both progress labels of three lines.
std::string cloudTemplate(bool grey)
{
    // Three lines of height 4 at y 0, 4 and 8 fill a column of height 12. Both columns use the
    // same text, so their labels share names and must be looked up through their column.
    const std::string lines =
        R"(<Text name="main_game" width="40" height="4"/><Text name="quests" y="4" width="40" height="4"/>)"
        R"(<Text name="puzzles" y="8" width="40" height="4"/>)";
    // Only the names change for the grey version. Position and size stay the same, and the
    // coloured upload and download buttons are then absent from the template.
    const std::string upload = grey ? "upload_button_gray" : "upload_button";
    const std::string download = grey ? "download_button_gray" : "download_button";
    return R"(<Dialog x="8" y="8" width="48" height="48"><RectWidget name="black" color="80000000"/>)"
           R"(<CloudSyncProgressLabel name="current_progress" width="40" height="12">)" +
           lines +
           R"(</CloudSyncProgressLabel><CloudSyncProgressLabel name="cloud_progress" y="12" width="40" height="12">)" +
           lines + "</CloudSyncProgressLabel><Button name=\"" + upload + "\" y=\"36\" width=\"12\" height=\"12\"/>" +
           "<Button name=\"" + download + "\" x=\"12\" y=\"36\" width=\"12\" height=\"12\"/>" +
           R"(<Button name="facebook_button" x="24" y="36" width="12" height="12"/>)"
           R"(<Button name="other" x="36" y="36" width="12" height="12"/>)"
           R"(<Button name="close_button" x="40" width="8" height="8"/></Dialog>)";
}

// Runs the cloud dialog through the real queue. A test calls show(), presses a button with click()
// and lets frames() pass; the queue then closes the dialog and the recorder receives the result.
// The dialog is one member object, reused by tests that show it more than once.
class CloudSync : public CommandsTest {
protected:
    void SetUp() override
    {
        // The base comes first because aspectFile() writes through the fake device that it
        // installs.
        CommandsTest::SetUp();
        registerProductFactories();
        // All six templates get the same content, so the button tests work whichever one the
        // dialog picks. The choice itself is checked through getXmlFile().
        for (const char* name : {CloudSaveDialog::kNoFacebookTemplate, CloudSaveDialog::kNoSteamConnectTemplate,
                                 CloudSaveDialog::kNoServerTemplate, CloudSaveDialog::kNoServerSteamTemplate,
                                 CloudSaveDialog::kServerTemplate, CloudSaveDialog::kServerSteamTemplate})
            aspectFile(name, cloudTemplate(false));
    }

    // The dialog set up and queued as the cloud manager queues it, then shown.
    void show(const GameProgress& device, const GameProgress& cloud, int mode = CloudSaveDialog::kModeFacebook)
    {
        // The setup comes before queuing because it picks the template by the cloud's main count
        // and the mode. The tag 4 is handed back to the recorder at closing, where CloudResults
        // checks it.
        dialog.setup(device, cloud, mode);
        frame.getDialogManager().enqueue(&dialog, &frame, &recorder, 4);
        frames();
        ASSERT_EQ(frame.getDialogManager().getCurrentDialog(), &dialog);
    }
    void click(const std::string& name)
    {
        // Calls the button directly, without a touch or a hit test. A failed assertion leaves only
        // this helper, and the calling test goes on.
        auto* button = childAs<ZButton>(&dialog, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    void TearDown() override
    {
        // Dialog and recorder belong to this class and are destroyed before the base's frame.
        // Closing everything and letting frames pass here makes the queue let go of them while
        // they still exist, and before the base clears the application instance.
        frame.getDialogManager().closeAll(true);
        frames();
        CommandsTest::TearDown();
    }

    CloudSaveDialog dialog;
    CloudResultRecorder recorder;
};

struct TemplateCase {
    const char* name;
    std::int32_t cloudMain;
    int mode;
    const char* file;
    bool connected;
    bool hasCopy;
};

// Three states of the cloud times two modes. A main count of -1 is not connected, 0 is connected
// without a copy and 12 is connected with one; in each state, mode 1 takes the Steam variant of
// the template.
const TemplateCase kTemplateCases[] = {
    {"UnknownFacebook", -1, 0, CloudSaveDialog::kNoFacebookTemplate, false, false},
    {"UnknownAlternative", -1, 1, CloudSaveDialog::kNoSteamConnectTemplate, false, false},
    {"EmptyFacebook", 0, 0, CloudSaveDialog::kNoServerTemplate, true, false},
    {"EmptyAlternative", 0, 1, CloudSaveDialog::kNoServerSteamTemplate, true, false},
    {"CopyFacebook", 12, 0, CloudSaveDialog::kServerTemplate, true, true},
    {"CopyAlternative", 12, 1, CloudSaveDialog::kServerSteamTemplate, true, true},
};

// Needs no frame, device or queue: setup() alone decides everything these cases check.
class CloudTemplates : public ::testing::TestWithParam<TemplateCase> { };

TEST_P(CloudTemplates, TheCloudsMainCountAndTheModeChooseTheTemplate)
{
    const TemplateCase& c = GetParam();
    CloudSaveDialog dialog;
    // The cloud's quest count stays 3 even where its main count is -1 or 0. The expected answers
    // therefore hold only if the main count alone decides.
    dialog.setup(progressOf(7, 1, 0), progressOf(c.cloudMain, 3, 0), c.mode);
    EXPECT_EQ(dialog.getXmlFile(), c.file);
    EXPECT_EQ(dialog.getName(), "cloud_save_dialog");
    EXPECT_EQ(dialog.isConnected(), c.connected);
    EXPECT_EQ(dialog.cloudHasCopy(), c.hasCopy);
}

// The generator puts the case's name in place of its index in the test's name. Google Test
// requires these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cloud, CloudTemplates, ::testing::ValuesIn(kTemplateCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ResultCase {
    const char* name;
    std::int32_t cloudMain;
    const char* button;
    int result;
};

// Upload depends on the connection and download on the copy, so a main count of 0 splits them:
// upload gives kResultUpload while download gives kResultDownloadNoCopy. The Facebook button gives
// the same result with and without a known cloud.
const ResultCase kResultCases[] = {
    {"UnknownUpload", -1, "upload_button", CloudManager::kResultUploadNotConnected},
    {"UnknownDownload", -1, "download_button", CloudManager::kResultDownloadNoCopy},
    {"UnknownFacebook", -1, "facebook_button", CloudManager::kResultFacebook},
    {"UnknownClose", -1, "close_button", CloudManager::kResultClosed},
    {"EmptyUpload", 0, "upload_button", CloudManager::kResultUpload},
    {"EmptyDownload", 0, "download_button", CloudManager::kResultDownloadNoCopy},
    {"CopyUpload", 12, "upload_button", CloudManager::kResultUpload},
    {"CopyDownload", 12, "download_button", CloudManager::kResultDownload},
    {"CopyFacebook", 12, "facebook_button", CloudManager::kResultFacebook},
};

// Takes the parameter through WithParamInterface because CloudSync already derives from
// ::testing::Test. TestWithParam would bring in that base a second time.
class CloudResults : public CloudSync, public ::testing::WithParamInterface<ResultCase> { };

TEST_P(CloudResults, EachButtonClosesTheDialogWithItsResult)
{
    const ResultCase& c = GetParam();
    show(progressOf(7, 1, 0), progressOf(c.cloudMain, c.cloudMain, 0));
    click(c.button);
    frames(10);
    EXPECT_EQ(frame.getDialogManager().getCurrentDialog(), nullptr);
    // Comparing the whole vector also checks that the delegate was called exactly once.
    EXPECT_EQ(recorder.results, std::vector<int>{c.result});
    EXPECT_EQ(recorder.tags, std::vector<unsigned>{4});
}

INSTANTIATE_TEST_SUITE_P(Cloud, CloudResults, ::testing::ValuesIn(kResultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudSync, AnotherButtonNeitherAnswersNorCloses)
{
    show(progressOf(7, 1, 0), progressOf(12, 3, 0));
    // The template contains this button, so the click itself succeeds, but the dialog gives it no
    // result. The dialog stays up and TearDown closes it.
    click("other");
    frames();
    EXPECT_EQ(dialog.getResult(), CloudManager::kResultNone);
    EXPECT_EQ(frame.getDialogManager().getCurrentDialog(), &dialog);
    EXPECT_TRUE(recorder.results.empty());
}

TEST_F(CloudSync, AClickWhileClosingChangesNothing)
{
    show(progressOf(7, 1, 0), progressOf(12, 3, 0));
    // Both in one frame: the queue takes the dialog away only in the next.
    click("upload_button");
    click("download_button");
    frames(10);
    // One entry holding the first choice shows both that the second click did not replace the
    // result and that the closing was not reported twice.
    EXPECT_EQ(recorder.results, std::vector<int>{CloudManager::kResultUpload});
}

TEST_F(CloudSync, ClosedByOtherMeansReadsAsClosed)
{
    show(progressOf(7, 1, 0), progressOf(12, 3, 0));
    // No button is involved, yet the delegate must not receive kResultNone. It gets the same
    // result as from the close button.
    dialog.close();
    frames(10);
    EXPECT_EQ(recorder.results, std::vector<int>{CloudManager::kResultClosed});
}

TEST_F(CloudSync, AShowingAfterAChoiceStartsWithoutOne)
{
    show(progressOf(7, 1, 0), progressOf(12, 3, 0));
    click("download_button");
    frames(10);
    ASSERT_EQ(recorder.results, std::vector<int>{CloudManager::kResultDownload});
    // The same object goes from a cloud with a copy to an unknown one, so both the result and the
    // template must be replaced. The same button then answers kResultDownloadNoCopy where it first
    // answered kResultDownload; the recorder is not cleared, so both entries are compared in
    // order.
    show(progressOf(7, 1, 0), kUnknownCloud);
    EXPECT_EQ(dialog.getResult(), CloudManager::kResultNone);
    EXPECT_EQ(dialog.getXmlFile(), CloudSaveDialog::kNoFacebookTemplate);
    // The new template is read: its buttons answer for an unknown cloud.
    click("download_button");
    frames(10);
    EXPECT_EQ(recorder.results, (std::vector<int>{CloudManager::kResultDownload, CloudManager::kResultDownloadNoCopy}));
}

TEST_F(CloudSync, GreyButtonsStandInForMissingOnes)
{
    // Only this template is replaced, since an unknown cloud in the default mode selects it. It is
    // written before the first showing, so the dialog reads the grey version.
    aspectFile(CloudSaveDialog::kNoFacebookTemplate, cloudTemplate(true));
    for (const char* grey : {"upload_button_gray", "download_button_gray"}) {
        SCOPED_TRACE(grey);
        // One recorder serves both passes; without clearing, the second pass would also compare
        // the first one's result.
        recorder.results.clear();
        show(progressOf(7, 1, 0), kUnknownCloud);
        click(grey);
        frames(10);
        const int expected = std::string(grey).starts_with("upload") ? CloudManager::kResultUploadNotConnected
                                                                     : CloudManager::kResultDownloadNoCopy;
        EXPECT_EQ(recorder.results, std::vector<int>{expected});
    }
}

TEST_F(CloudSync, TheBackdropDarkensTheScreenWhileTheDialogIsUp)
{
    show(progressOf(7, 1, 0), progressOf(12, 3, 0));
    // The parent tells whether the backdrop is attached to a widget tree: it has one while the
    // dialog is up and none after the closing.
    EXPECT_NE(dialog.getBackdrop().getParent(), nullptr);
    click("close_button");
    frames(10);
    EXPECT_EQ(dialog.getBackdrop().getParent(), nullptr);
    EXPECT_TRUE(dialog.getChildren().empty()) << "the template is read again at the next showing";
}

TEST_F(CloudSync, TheColumnsShowTheDevicesAndTheCloudsProgress)
{
    CharsetRetriever charset;
    // The charset is declared before the texts and so outlives them. The texts are in place before
    // the dialog is shown, because its lines are built from them.
    const std::unique_ptr<Localization> texts =
        testsupport::installEnglishTexts(*device, charset,
                                         {{"MESSAGEBOX_CLOUD_ELEMENTS", "elements"},
                                          {"MESSAGEBOX_CLOUD_MAIN_GAME_ELEMENTS", "in the main game"},
                                          {"MESSAGEBOX_CLOUD_QUESTS_ELEMENTS", "in quests"},
                                          {"MESSAGEBOX_CLOUD_PUZZLES_ELEMENTS", "in puzzles"},
                                          {"1ELEMENTS", "element"},
                                          {"1xELEMENTS", "elements"}});
    show(progressOf(7, 1, 0), kUnknownCloud);
    const auto line = [this](const std::string& column, const std::string& name) {
        Label* label = childAs<Label>(childAs<Widget>(&dialog, column), name);
        return label != nullptr && label->isVisible() ? label->getText() : std::string("<none>");
    };
    // The count selects the form of the noun: 7 and 0 take "elements" from 1xELEMENTS, while 1
    // takes "element" from 1ELEMENTS. A count of -1 prints a question mark with the separate
    // MESSAGEBOX_CLOUD_ELEMENTS text.
    EXPECT_EQ(line("current_progress", "main_game"), "7 elements in the main game");
    EXPECT_EQ(line("current_progress", "quests"), "1 element in quests");
    EXPECT_EQ(line("current_progress", "puzzles"), "0 elements in puzzles");
    EXPECT_EQ(line("cloud_progress", "main_game"), "? elements in the main game");
    EXPECT_EQ(line("cloud_progress", "puzzles"), "? elements in puzzles");
    // The texts belong to a local pointer, so the global instance is cleared before they are
    // destroyed.
    Localization::setInstance(nullptr);
}

struct LineCase {
    const char* name;
    std::int32_t count;
    const char* expected;
};

// Without a text of its own a key reads as itself.
const LineCase kLineCases[] = {
    {"Unknown", -1, "? MESSAGEBOX_CLOUD_ELEMENTS MESSAGEBOX_CLOUD_QUESTS_ELEMENTS"},
    {"Zero", 0, "0 ELEMENTS MESSAGEBOX_CLOUD_QUESTS_ELEMENTS"},
    {"Some", 12, "12 ELEMENTS MESSAGEBOX_CLOUD_QUESTS_ELEMENTS"},
};

class CloudLines : public ::testing::TestWithParam<LineCase> { };

TEST_P(CloudLines, AKeyWithoutTextReadsAsItself)
{
    // Clears the shared instance so that these cases do not depend on texts another test
    // installed. With no texts, a count of 12 gives the bare key ELEMENTS without its number form
    // prefix.
    Localization::setInstance(nullptr);
    EXPECT_EQ(VOCloudSyncProgressLabel::lineText(GetParam().count, "MESSAGEBOX_CLOUD_QUESTS_ELEMENTS"),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cloud, CloudLines, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The main menu's cloud button: a press goes to the cloud manager with its mode and ends the
// badge. Nobody is logged in here, so the manager shows the dialog of an unknown cloud.
class CloudButton : public CloudSync {
protected:
    std::unique_ptr<CloudSyncControl> control()
    {
        // Holds both cloud buttons and the badge, the children the tests look up by name. The
        // badge is settled when the control is shown, so a test sets the config and opens its
        // elements before calling this.
        auto made = testsupport::makeFromXml<CloudSyncControl>(
            R"(<CloudSyncControl width="16" height="16"><Button name="cloud" width="8" height="8"/>)"
            R"(<Button name="cloud_steam" x="8" width="8" height="8"/><Image name="badge" width="4" height="4"/></CloudSyncControl>)",
            "main_menu.xml");
        if (made != nullptr)
            made->onShow();
        return made;
    }
    bool badgeShown(CloudSyncControl& control) { return control.findChild("badge", true)->isVisible(); }
    // Opens main-game elements until the main games count the number.
    void openMainElements(int count)
    {
        // The count is read again before each opening, so the loop stops opening once it is
        // reached: for 5, Steam is opened and Mud is left. The fixture's element file has just
        // these six names, so a count above 6 fails the final assertion.
        Game* game = frame.getGameFlow()->getGame("main1");
        ASSERT_NE(game, nullptr);
        const char* names[] = {"Air", "Earth", "Fire", "Water", "Steam", "Mud"};
        for (const char* name : names)
            if (static_cast<int>(frame.getGameFlow()->getProgressStats().mainElements) < count)
                game->openElement(name, 0, false);
        ASSERT_EQ(static_cast<int>(frame.getGameFlow()->getProgressStats().mainElements), count);
    }
    CloudSaveDialog* shownCloudDialog()
    {
        // Null means either that no dialog is up or that the current one is of another type.
        return dynamic_cast<CloudSaveDialog*>(frame.getDialogManager().getCurrentDialog());
    }
};

struct BadgeCase {
    const char* name;
    const char* gameId;
    int opened;
    bool blink;
    bool shown;
};

// The rows pin the limits from both sides. VimbleYorn and VimbleSkarn hide the badge at 4 elements
// and show it at 5, VimbleThrund hides it at 5 and shows it at 6, and the other id already shows
// it at 4. The last row has enough elements, but the switched-off setting wins.
const BadgeCase kBadgeCases[] = {
    {"FourOfTheBaseGame", "VimbleYorn", 4, true, false},
    {"FiveOfTheBaseGame", "VimbleYorn", 5, true, true},
    {"SkarnWaitsForItsGardensStartToo", "VimbleSkarn", 4, true, false},
    {"FiveOfSkarn", "VimbleSkarn", 5, true, true},
    {"FiveOfThrund", "VimbleThrund", 5, true, false},
    {"SixOfThrund", "VimbleThrund", 6, true, true},
    {"AnotherGameAtOnce", "VimbleYornPlanet", 4, true, true},
    {"SwitchedOff", "VimbleYorn", 6, false, false},
};

class CloudBadge : public CloudButton, public ::testing::WithParamInterface<BadgeCase> { };

TEST_P(CloudBadge, TheBadgeWaitsForEnoughMainGameElements)
{
    const BadgeCase& c = GetParam();
    // Game id, setting and opened elements are all in place before the control is made, because
    // its showing reads them to decide on the badge.
    device->gameId = c.gameId;
    config().setUInt(cfg::kSocialNetCloudBlink, c.blink ? 1 : 0);
    openMainElements(c.opened);
    const std::unique_ptr<CloudSyncControl> made = control();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(badgeShown(*made), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cloud, CloudBadge, ::testing::ValuesIn(kBadgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudButton, EitherButtonPressesWithItsModeAndEndsTheBadgeForGood)
{
    ASSERT_NE(app.getCloudManager(), nullptr);
    openMainElements(5);
    for (const char* name : {"cloud", "cloud_steam"}) {
        SCOPED_TRACE(name);
        // The press in the first pass switches this setting off, so each pass turns it on again to
        // start with a visible badge.
        config().setUInt(cfg::kSocialNetCloudBlink, 1);
        std::unique_ptr<CloudSyncControl> made = control();
        ASSERT_TRUE(badgeShown(*made));
        childAs<ZButton>(made.get(), name)->click();
        frames();
        CloudSaveDialog* shown = shownCloudDialog();
        ASSERT_NE(shown, nullptr);
        const bool alternative = std::string(name) == "cloud_steam";
        EXPECT_EQ(shown->getXmlFile(),
                  alternative ? CloudSaveDialog::kNoSteamConnectTemplate : CloudSaveDialog::kNoFacebookTemplate);
        EXPECT_EQ(app.getCloudManager()->getMode(), alternative ? 1 : 0);
        EXPECT_FALSE(badgeShown(*made));
        // The press is remembered in the config and not only in the control. That is why a newly
        // made control, which never saw the press, also starts with its badge hidden.
        EXPECT_FALSE(config().getBool(cfg::kSocialNetCloudBlink));
        // A later showing (the menu comes back) keeps it hidden.
        made = control();
        EXPECT_FALSE(badgeShown(*made));
        // The dialog is closed before the next pass, which expects the dialog of the other mode to
        // become current.
        childAs<ZButton>(shown, "close_button")->click();
        frames(10);
        EXPECT_EQ(shownCloudDialog(), nullptr);
    }
}

// The main menu hands every button of its tree to itself after showing; the cloud buttons
// stay the control's.
TEST_F(CloudButton, AScreenTakingItsButtonsLeavesTheCloudButtonsAlone)
{
    class ScreenButtons : public ZButtonDelegate {
    public:
        void onButtonClicked(ZButton*) override { ++clicks; }
        int clicks = 0;
    } screen;
    Widget menu;
    std::unique_ptr<CloudSyncControl> made = control();
    menu.addChild(made.get());
    // Offers the screen as delegate to the whole tree, after the control has taken its own
    // buttons. If that replaced the control's delegate, the click would be counted here and no
    // cloud dialog would come up.
    menu.setButtonDelegate(&screen, true);
    childAs<ZButton>(made.get(), "cloud")->click();
    frames();
    EXPECT_EQ(screen.clicks, 0);
    ASSERT_NE(shownCloudDialog(), nullptr);
    EXPECT_EQ(shownCloudDialog()->getXmlFile(), CloudSaveDialog::kNoFacebookTemplate);
    // The control is still owned by its unique_ptr, which is destroyed before the menu. Detaching
    // it first keeps the menu from holding a pointer to a destroyed child.
    made->removeFromParent();
}

// The aspect changes while the dialog is up: the cached dialog is dropped, but the one up
// stays whole until the player closes it; the next press shows a new one.
TEST_F(CloudButton, AnAspectChangeWhileTheDialogIsUpDropsItOnlyOnceClosed)
{
    std::unique_ptr<CloudSyncControl> made = control();
    childAs<ZButton>(made.get(), "cloud")->click();
    frames();
    CloudSaveDialog* first = shownCloudDialog();
    ASSERT_NE(first, nullptr);
    dispatchNamedEvent("system_aspect_changing_event", nullptr);
    frames();
    // Comparing the pointers shows that the very same dialog is still up after the event, not a
    // replacement for it.
    ASSERT_EQ(shownCloudDialog(), first);
    childAs<ZButton>(first, "close_button")->click();
    frames(10);
    EXPECT_EQ(shownCloudDialog(), nullptr);
    childAs<ZButton>(made.get(), "cloud")->click();
    frames();
    // The first pointer is not used after its closing, since that dialog may be gone. The new one
    // is recognised by its template and not by its address, because a new object can be given the
    // address of a freed one.
    CloudSaveDialog* second = shownCloudDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getXmlFile(), CloudSaveDialog::kNoFacebookTemplate);
    childAs<ZButton>(second, "close_button")->click();
    frames(10);
    EXPECT_EQ(shownCloudDialog(), nullptr);
}

TEST_F(CloudButton, TheCloudSwitchedOffOnlyCountsThePress)
{
    // Switched off before the control is made, so the setting holds for its showing as well as for
    // the press. The click still reaches the button, but no cloud dialog becomes current in the
    // frames that follow.
    config().setUInt(cfg::kSocialNetCloudEnabled, 0);
    std::unique_ptr<CloudSyncControl> made = control();
    childAs<ZButton>(made.get(), "cloud")->click();
    frames();
    EXPECT_EQ(shownCloudDialog(), nullptr);
}

} // namespace
