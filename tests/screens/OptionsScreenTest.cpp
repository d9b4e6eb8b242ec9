/*
 * Drives the options screen through the fixture's fakes and checks what a press leaves behind: the
 * stored option, the calls logged by the fakes, the events posted and the buttons shown. A press
 * stores its option at once, while the on and off buttons change places only in a refresh, so
 * tests call update before looking at them. Answers from outside are given by hand: a social test
 * calls the callback kept in the recorded request, and a language test answers the recorded
 * message box. That lets a test pick the moment, such as after the screen was hidden or released.
 */
#include "OptionsFixture.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "render/widgets/ZCheckButton.h"
#include "screens/WaitScreen.h"
#include "screens/options/LayoutOptionsLandscape.h"
#include "screens/options/SocialAnswers.h"

#include <tinyxml.h>

using namespace screentest;

namespace {

using Options = OptionsFixture;

// A portrait options screen on a fixture layout: a pair of each kind, the full-screen pair
// visible from the file, "twitter" nested in a panel and "googleplus" at the top.
constexpr char kPortraitLayout[] = R"(<Widget name="portrait">
  <Button name="sound_on" x="0" y="0" width="50" height="50" />
  <Button name="sound_off" x="0" y="0" width="50" height="50" />
  <Button name="music_on" x="60" y="0" width="50" height="50" />
  <Button name="music_off" x="60" y="0" width="50" height="50" />
  <Button name="fullscreen_on" x="120" y="0" width="50" height="50" />
  <Button name="fullscreen_off" x="120" y="0" width="50" height="50" visible="0" />
  <Widget name="panel"><Button name="twitter" width="50" height="50" /></Widget>
  <Button name="googleplus" width="50" height="50" visible="0" />
  <Widget name="bonus"><Button name="bonus_on" /><Button name="bonus_off" /></Widget>
</Widget>)";

// Registers the layout above under the name "Portrait" with the class LayoutOptions. The base
// SetUp has to come first, since it creates the configuration and loads the layouts that this one
// is added to.
class PortraitOptions : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        device->setFile(application.aspectPath("portrait_options.xml"), kPortraitLayout);
        layouts.registerLayout("Portrait", "portrait_options.xml", "LayoutOptions");
    }
};

TEST_F(Options, OurOptionsScreenIsTheLandscapeClass)
{
    EXPECT_EQ(layouts.descriptions().at("Options").className, "LayoutOptionsLandscape");
    // open() ends in a dynamic_cast, so a screen of another class comes back as null and fails the
    // assertion below.
    auto* options = open<LayoutOptionsLandscape>("Options");
    ASSERT_NE(options, nullptr);
    // Defaults: every switch on but kids-safe mode, ads shown; no push on this device.
    for (const char* on : {"sound_on", "voice_on", "music_on", "notifications_on", "vibration_on", "kids_off",
                           "ads_off", "language_EN", "language_DE"}) {
        // For most pairs the visible button names the present state, but "ads_off" names what a
        // press will do: it shows while ads are on.
        EXPECT_TRUE(shown(options, on)) << on;
    }
    for (const char* off : {"sound_off", "voice_off", "music_off", "notifications_off", "vibration_off", "kids_on",
                            "ads_on", "bonus", "bonus_on", "bonus_off"}) {
        // shown() is also false for a name that the layout lacks, so this loop does not prove that
        // the buttons exist.
        EXPECT_FALSE(shown(options, off)) << off;
    }
}

TEST_F(Options, TwoSoundPressesLeaveTheOptionAsItWas)
{
    auto* options = open<LayoutOptions>("Options");
    click(options, "sound_on");
    EXPECT_EQ(config().getString("options_sound"), "0");
    // Refreshing waits for the next update.
    EXPECT_TRUE(shown(options, "sound_on"));
    // The press has already stored "0"; this update is what swaps the two buttons.
    options->update(ZTime::zero);
    EXPECT_FALSE(shown(options, "sound_on"));
    EXPECT_TRUE(shown(options, "sound_off"));
    click(options, "sound_off");
    options->update(ZTime::zero);
    EXPECT_EQ(config().getString("options_sound"), "1");
    EXPECT_TRUE(shown(options, "sound_on"));
    EXPECT_EQ(options->getTapCount(), 2);
    // The whole log is compared, so opening the screen may not log a call either. The switch comes
    // before the click sound in both directions, and the sound is requested even when sound was
    // just turned off.
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"sound off", "play new_element", "sound on", "play new_element"}));
}

TEST_F(Options, VoiceMusicNotificationsAndVibrationToggleTheirKeys)
{
    struct Case {
        const char* button;
        const char* key;
        std::vector<std::string> calls;
    };
    // All four options start switched on, so one press of the "_on" button must store "0". Voice
    // also asks for a spoken line, while notifications and vibration only change their key and
    // call no service.
    const Case cases[] = {
        {"voice_on", "options_voice", {"voice off", "voice line new_element"}},
        {"music_on", "options_music", {"music off"}},
        {"notifications_on", "options_notifications", {}},
        {"vibration_on", "options_vibration", {}},
    };
    auto* options = open<LayoutOptions>("Options");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        fakes.calls.clear();
        click(options, c.button);
        EXPECT_EQ(config().getString(c.key), "0");
        EXPECT_EQ(fakes.calls, c.calls);
    }
}

// Sound presses are counted, and each music press moves the count to the front of a list and
// starts again from zero. The lists here run {2}, {0, 2}, {1, 0, 2} and {3, 1, 0, 2}; the fourth
// count completes the code, which runs once and empties the list.
TEST_F(Options, TapCountsAreRecordedNewestFirstAndTheFourthHandsThemOver)
{
    int runs = 0;
    // Newest first: the 3 is the last run of sound presses and the 2 is the first.
    const CheatManager::Counts code = {3, 1, 0, 2};
    cheats.addCode(CheatManager::makeCode(code), [&runs] { ++runs; });
    auto* options = open<LayoutOptions>("Options");
    auto press = [&](const char* name, int times) {
        for (int i = 0; i < times; ++i) {
            // Presses whichever button of the pair is visible. The update after each press is
            // needed for that, because without it the next round would still see the old button.
            click(options, std::string(name) + (shown(options, std::string(name) + "_on") ? "_on" : "_off"));
            options->update(ZTime::zero);
        }
    };
    press("sound", 2);
    press("music", 1);
    EXPECT_EQ(options->getTapCounts(), (std::vector<std::int32_t>{2}));
    press("music", 1); // no sound press before it: a count of zero
    EXPECT_EQ(options->getTapCounts(), (std::vector<std::int32_t>{0, 2}));
    press("sound", 1);
    press("music", 1);
    press("sound", 3);
    // The three presses are still only counted here; the code cannot match until the music press
    // adds them to the list.
    EXPECT_EQ(options->getTapCount(), 3);
    EXPECT_EQ(runs, 0);
    press("music", 1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(options->getTapCounts().empty());
    // The list was emptied by the match, so this press starts a new one with a count of zero.
    press("music", 1);
    EXPECT_EQ(options->getTapCounts(), (std::vector<std::int32_t>{0}));
    // The music option toggled at every one of the five presses.
    EXPECT_EQ(config().getString("options_music"), "0");
    // A new visit starts over.
    options->onHide();
    options->onShow();
    EXPECT_TRUE(options->getTapCounts().empty());
    EXPECT_EQ(options->getTapCount(), 0);
}

TEST_F(Options, AdsOffStoresZeroAndPostsOff)
{
    // Listens before the screen opens, so the count of one below also shows that opening posts no
    // such event.
    EventRecorder heard({"event_change_options_ads"});
    auto* options = open<LayoutOptions>("Options");
    EXPECT_TRUE(shown(options, "ads_off"));
    EXPECT_FALSE(shown(options, "ads_on"));
    click(options, "ads_off");
    EXPECT_EQ(config().getString("ad_user_enabled"), "0");
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].text, "off");
    options->update(ZTime::zero);
    EXPECT_TRUE(shown(options, "ads_on"));
    click(options, "ads_on");
    EXPECT_EQ(heard.events.back().text, "on");
}

// The press only asks for the PinCode screen. The option must stay at "0", because nothing has
// been entered there yet.
TEST_F(Options, KidsToggleOpensThePinCodeWithoutChangingTheOption)
{
    auto* options = open<LayoutOptions>("Options");
    click(options, "kids_off");
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"PinCode/crossfade"}));
    EXPECT_EQ(config().getString("options_kids_safe"), "0");
}

// The screen decides by the button's name alone. "fullscreen" may stand anywhere in it, but
// "bonus_" has to come first, so "my_bonus_on" does nothing. Of the bonus names only "bonus_on"
// asks for off; the others, even "bonus_something", ask for on.
TEST_F(PortraitOptions, FullScreenIsASubstringAndBonusAPrefix)
{
    struct Case {
        const char* name;
        bool fullscreenSupport;
        int toggles;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"fullscreen_on", true, 1, {}},
        {"big_fullscreen_button", true, 1, {}},
        {"fullscreen_off", false, 0, {}},
        {"bonus_on", false, 0, {"command setup_remote_notifications off OPTIONS_UPDATE_CONTROLS"}},
        {"bonus_off", false, 0, {"command setup_remote_notifications on OPTIONS_UPDATE_CONTROLS"}},
        {"bonus_something", false, 0, {"command setup_remote_notifications on OPTIONS_UPDATE_CONTROLS"}},
        {"my_bonus_on", false, 0, {}},
        {"nothing_here", true, 0, {}},
    };
    auto* options = open<LayoutOptions>("Portrait");
    ASSERT_NE(options, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.calls.clear();
        device->fullscreenSupport = c.fullscreenSupport;
        device->fullscreenToggles = 0;
        // Uses up a refresh left over from opening or from the row before, so that the dirty check
        // below speaks of this press only.
        options->update(ZTime::zero);
        // A loose button that is not part of the layout: this way the table can try names that the
        // layout does not have.
        ZButton button(c.name);
        options->onButtonClicked(&button);
        EXPECT_EQ(device->fullscreenToggles, c.toggles);
        EXPECT_EQ(fakes.calls, c.calls);
        // The push service answers through its event; the click itself refreshes nothing.
        if (std::string(c.name).starts_with("bonus_"))
            EXPECT_FALSE(options->isControlsDirty());
    }
}

TEST_F(PortraitOptions, WithoutFullScreenSupportTheFullScreenButtonsKeepTheirLook)
{
    auto* options = open<LayoutOptions>("Portrait");
    EXPECT_TRUE(shown(options, "fullscreen_on"));
    EXPECT_FALSE(shown(options, "fullscreen_off"));
    // This first refresh gives the same picture as the layout file. Only the second one, with
    // fullscreen false, proves that the pair now follows the device.
    device->fullscreenSupport = true;
    device->fullscreen = true;
    options->refreshControls();
    EXPECT_TRUE(shown(options, "fullscreen_on"));
    device->fullscreen = false;
    options->refreshControls();
    EXPECT_FALSE(shown(options, "fullscreen_on"));
    EXPECT_TRUE(shown(options, "fullscreen_off"));
}

TEST_F(PortraitOptions, TwitterAndGooglePlusAreLookedUpAmongTheDirectChildrenOnly)
{
    // Set before opening, because open() already shows and updates the screen. Both flags are the
    // opposite of what the layout file shows: "twitter" is visible there and "googleplus" hidden.
    // Only the one at the top may change.
    device->twitterSupport = false;
    device->googlePlusSupport = true;
    auto* options = open<LayoutOptions>("Portrait");
    EXPECT_TRUE(shown(options, "twitter")); // nested: left alone
    EXPECT_TRUE(shown(options, "googleplus"));
}

// The group shows only when both the platform and the manager are there, and "bonus_on" only for
// state 2. A message box needs the text "on" together with state 0: state 1 with "on" stays quiet,
// and so does state 0 with "off" or with a parameter that is not text.
TEST_F(PortraitOptions, PushBonusGroupFollowsTheServiceAndAFailedSwitchOnIsSaid)
{
    struct Case {
        bool platform;
        bool manager;
        int state;
        const char* answer; // the token event's text; null: a JSON parameter
        bool group;
        bool on;
        bool failure;
    };
    const Case cases[] = {
        {false, true, 2, "on", false, false, false},  {true, false, 2, "on", false, false, false},
        {true, true, 2, "on", true, true, false},     {true, true, 1, "on", true, false, false},
        {true, true, 0, "on", true, false, true},     {true, true, 0, "off", true, false, false},
        {true, true, 0, nullptr, true, false, false},
    };
    auto* options = open<LayoutOptions>("Portrait");
    for (const Case& c : cases) {
        // The check for null is needed, since a null pointer cannot be appended to a std::string.
        SCOPED_TRACE(std::to_string(c.state) + (c.answer ? c.answer : "json"));
        device->remoteNotifications = c.platform;
        fakes.remoteManager = c.manager;
        fakes.remoteState = c.state;
        fakes.boxes.clear();
        if (c.answer != nullptr) {
            // The platform shell sends a C string.
            dispatchNamedEvent("event_remote_notification_token_changed", nullptr, c.answer);
        } else {
            // This object is gone at the end of the block, before the update, so the screen must
            // not keep its address.
            Json other("{\"on\":1}");
            dispatchNamedEvent("event_remote_notification_token_changed", nullptr, &other);
        }
        options->update(ZTime::zero);
        EXPECT_EQ(shown(options, "bonus"), c.group);
        EXPECT_EQ(shown(options, "bonus_on"), c.on);
        // With the group hidden, both buttons are expected to be hidden as well.
        EXPECT_EQ(shown(options, "bonus_off"), c.group && !c.on);
        // Stops the test on a wrong count, so that boxes[0] is read only when it exists.
        ASSERT_EQ(fakes.boxes.size(), c.failure ? 1u : 0u);
        if (c.failure) {
            EXPECT_EQ(fakes.boxes[0].message, "MESSAGEBOX_FAIL_SET_BONUS");
            EXPECT_EQ(fakes.boxes[0].button1, "DISMISS");
            EXPECT_EQ(fakes.boxes[0].button2, "");
        }
        // Read and forgotten by the group's refresh.
        if (c.group)
            EXPECT_EQ(options->getPushAnswer(), 0);
    }
}

// ---- social networks

class SocialOptions : public OptionsFixture {
protected:
    ZCheckButton* facebook(Widget* screen) { return dynamic_cast<ZCheckButton*>(screen->findChild("facebook", true)); }
    // A tap on the check button, as a finger gives it.
    static void tap(Widget* screen, ZCheckButton* target)
    {
        // Aims at the middle of the button: a rectangle at 10, 20 of size 50 by 50 is touched at
        // 35, 45. The press has to be accepted by the screen before the release is sent.
        const ofRectangle& rect = target->getRect();
        const ofPoint centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
        ASSERT_TRUE(screen->touchDown(centre));
        screen->touchUp(centre);
    }
};

// Each row goes from off to turning on with the tap, stays there when the answer comes, and
// reaches its final state in the update. A failed request and the status "disconnected" both end
// in off.
TEST_F(SocialOptions, ConnectAnswersArriveOnTheNextUpdate)
{
    struct Case {
        bool failed;
        const char* status;
        int finalState;
    };
    const Case cases[] = {
        {true, "", ZCheckButton::kOff},
        {false, "connected", ZCheckButton::kOn},
        {false, "disconnected", ZCheckButton::kOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Keeps socialRequests[0] the request of this row.
        fakes.socialRequests.clear();
        auto* options = open<LayoutOptions>("Options");
        ZCheckButton* button = facebook(options);
        ASSERT_NE(button, nullptr);
        // Starts from a known state, so that the tap is a request to connect.
        button->setOff();
        tap(options, button);
        EXPECT_EQ(button->getState(), ZCheckButton::kTurningOn);
        ASSERT_EQ(fakes.socialRequests.size(), 1u);
        EXPECT_TRUE(options->hasPendingSocial("facebook"));
        // The network answers on its own thread: nothing of the screen changes there.
        fakes.socialRequests[0].second("facebook", c.failed, c.status);
        EXPECT_EQ(button->getState(), ZCheckButton::kTurningOn);
        options->update(ZTime::zero);
        EXPECT_EQ(button->getState(), c.finalState);
        EXPECT_FALSE(options->hasPendingSocial("facebook"));
        options->onHide();
        layouts.release("Options");
    }
}

TEST_F(SocialOptions, ConnectedNetworksShowOnAndDisconnectingIsNeverRefused)
{
    // Connected before the screen opens, because the button is expected to be on as soon as it is
    // shown.
    fakes.connected.insert("facebook");
    auto* options = open<LayoutOptions>("Options");
    ZCheckButton* button = facebook(options);
    EXPECT_EQ(button->getState(), ZCheckButton::kOn);
    fakes.calls.clear();
    tap(options, button);
    // Logging out has no waiting state: the button is off right after the tap, with no request
    // sent and no update needed.
    EXPECT_EQ(button->getState(), ZCheckButton::kOff);
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"log out facebook"}));
    EXPECT_TRUE(fakes.socialRequests.empty());
}

TEST_F(SocialOptions, AnAnswerAfterThePlayerLeftChangesNothing)
{
    auto* options = open<LayoutOptions>("Options");
    ZCheckButton* button = facebook(options);
    button->setOff();
    tap(options, button);
    options->onHide();
    // Leaving returned the waiting button to where it was.
    EXPECT_EQ(button->getState(), ZCheckButton::kOff);
    // The late answer says "connected", so if it were kept for the next visit, the update below
    // would turn the button on.
    fakes.socialRequests[0].second("facebook", false, "connected");
    options->onShow();
    options->update(ZTime::zero);
    EXPECT_EQ(button->getState(), ZCheckButton::kOff);
}

// The callback outlives the screen it was made for. There is nothing left to compare after the
// last call; the test passes if the call returns without reaching for the destroyed screen.
TEST_F(SocialOptions, AnAnswerForAScreenThatIsGoneGoesNowhere)
{
    auto* options = open<LayoutOptions>("Options");
    ZCheckButton* button = facebook(options);
    button->setOff();
    tap(options, button);
    OptionsServices::SocialResult answer = fakes.socialRequests[0].second;
    // The widgets must not go on pointing at a screen that is about to be destroyed.
    widgets.currentLayout = nullptr;
    layouts.release("Options");
    layouts.purgeUnused();
    // Without this check the screen might still be loaded, and the call below would prove nothing.
    ASSERT_FALSE(layouts.isLoaded("Options"));
    answer("facebook", false, "connected");
}

TEST_F(SocialOptions, AnAnswerWhileAnotherScreenIsCurrentIsDropped)
{
    auto* options = open<LayoutOptions>("Options");
    ZCheckButton* button = facebook(options);
    button->setOff();
    tap(options, button);
    // The answer arrives while the options are still current, and the other screen takes over
    // before the update. So it is the update that has to look at the current screen; the button
    // goes on waiting and the request stays pending.
    fakes.socialRequests[0].second("facebook", false, "connected");
    Layout other;
    widgets.currentLayout = &other;
    options->update(ZTime::zero);
    EXPECT_EQ(button->getState(), ZCheckButton::kTurningOn);
    EXPECT_TRUE(options->hasPendingSocial("facebook"));
}

// ---- the language field of the landscape screen

TEST_F(Options, PickingTheCurrentLanguageAsksNothing)
{
    // Stored before the screen opens, because the marks are set from it. Each language button
    // holds a child "ON" and a child "OFF", which is why shown() searches below the button here.
    config().setString("options_language", "EN");
    auto* options = open<LayoutOptionsLandscape>("Options");
    EXPECT_TRUE(shown(button(options, "language_EN"), "ON"));
    EXPECT_FALSE(shown(button(options, "language_EN"), "OFF"));
    EXPECT_FALSE(shown(button(options, "language_DE"), "ON"));
    click(options, "language_EN");
    EXPECT_TRUE(fakes.boxes.empty());
}

TEST_F(Options, AnsweringNoRestoresTheMarksAndPickingAgainAsksAgain)
{
    config().setString("options_language", "EN");
    auto* options = open<LayoutOptionsLandscape>("Options");
    click(options, "language_DE");
    ASSERT_EQ(fakes.boxes.size(), 1u);
    // The screen itself takes the answer, and tag 1 tells it which question the answer belongs to.
    EXPECT_EQ(fakes.boxes[0].delegate, static_cast<DialogDelegate*>(options));
    EXPECT_EQ(fakes.boxes[0].tag, 1u);
    EXPECT_EQ(fakes.boxes[0].message, "MESSAGEBOX_LANG_CONFIRM");
    EXPECT_EQ(fakes.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(fakes.boxes[0].button2, "MESSAGEBOX_NO");
    // The mark moves with the press, before the question is answered, so a refusal has something
    // to undo.
    EXPECT_TRUE(shown(button(options, "language_DE"), "ON"));
    // "right" is the second button, here No, and "left" is the first.
    testsupport::FakeOptionsServices::answerBox(fakes.boxes[0], "right");
    EXPECT_TRUE(shown(button(options, "language_EN"), "ON"));
    EXPECT_FALSE(shown(button(options, "language_DE"), "ON"));
    EXPECT_EQ(options->getPendingLanguage(), "EN");
    EXPECT_EQ(config().getString("options_language"), "EN");
    // The pending language went back to "EN" with the marks, so "DE" is a change again and a
    // second box opens.
    click(options, "language_DE");
    EXPECT_EQ(fakes.boxes.size(), 2u);
}

// Yes sets off a fixed chain: the wait screen goes up, the event "EN->DE" is posted, "DE" is
// stored, the other screens are purged and the game goes back.
TEST_F(Options, AnsweringYesAnnouncesStoresKeepsOnlyThisScreenAndGoesBack)
{
    config().setString("options_language", "EN");
    EventRecorder heard({"event_change_language"});
    auto* options = open<LayoutOptionsLandscape>("Options");
    click(options, "language_DE");
    testsupport::FakeOptionsServices::answerBox(fakes.boxes[0], "left");
    EXPECT_NE(dynamic_cast<ChangeLangWaitScreen*>(WaitScreen::get()), nullptr);
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].text, "EN->DE");
    // Announced before it was stored.
    EXPECT_EQ(heard.events[0].optionLanguage, "EN");
    EXPECT_EQ(config().getString("options_language"), "DE");
    EXPECT_EQ(fakes.calls, (std::vector<std::string>{"purge all but one"}));
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/crossfade"}));
    // The texts reload through the setup queue behind the wait screen.
    EXPECT_FALSE(application.isSetupComplete());
    // The wait screen is shared by the whole program, so it is taken down here and does not reach
    // the next test.
    WaitScreen::set(nullptr);
}

// Regression: the back key or the cross on the question left "Deutsch" marked while the game
// stayed in English.
TEST_F(Options, ClosingTheQuestionKeepsTheLanguageAndItsMark)
{
    config().setString("options_language", "EN");
    auto* options = open<LayoutOptionsLandscape>("Options");
    click(options, "language_DE");
    // "close" is neither button, yet it must end like No: marks and pending language return to
    // "EN", and the screen stays open.
    testsupport::FakeOptionsServices::answerBox(fakes.boxes[0], "close");
    EXPECT_EQ(config().getString("options_language"), "EN");
    EXPECT_TRUE(services.layoutChanges.empty());
    EXPECT_TRUE(shown(button(options, "language_EN"), "ON"));
    EXPECT_FALSE(shown(button(options, "language_DE"), "ON"));
    EXPECT_EQ(options->getPendingLanguage(), "EN");
}

TEST_F(Options, AnAnswerOfAnotherTagChangesNothing)
{
    config().setString("options_language", "EN");
    auto* options = open<LayoutOptionsLandscape>("Options");
    click(options, "language_DE");
    // The copy keeps the delegate, so the answer still reaches the screen, and only the tag
    // differs from a real Yes.
    testsupport::FakeOptionsServices::Box other = fakes.boxes[0];
    other.tag = 0;
    testsupport::FakeOptionsServices::answerBox(other, "left");
    EXPECT_EQ(config().getString("options_language"), "EN");
    EXPECT_TRUE(services.layoutChanges.empty());
    // The real question is still open, so the mark stays on the language that was picked.
    EXPECT_TRUE(shown(button(options, "language_DE"), "ON"));
}

} // namespace
