/*
 * Tests the PIN code screen by clicking its digit buttons and moving time on, then reading its
 * mode, its slots, the saved options and the recorded events and calls. With kids-safe off, a code
 * is typed, then confirmed, and the confirmed code is stored and switches the option on. With it
 * on, the stored code switches it off. Each fourth digit is acted on at once, but the next mode or
 * the way back waits for a pause of 0.1 s, so the tests call pause() between entries. Digits are
 * kept last entered first.
 */
#include "OptionsFixture.h"

#include "screens/options/LayoutPinCode.h"

using namespace screentest;

namespace {

class PinCode : public OptionsFixture {
protected:
    // Makes the four places known to the fakes as slots. Without this a place takes no picture and
    // the tap is ignored, as one test below relies on.
    LayoutPinCode* openPin()
    {
        auto* screen = open<LayoutPinCode>("PinCode");
        for (int place = 0; place < 4; ++place)
            fakes.slots.insert(screen->findChild("place" + std::to_string(place), true));
        return screen;
    }
    // Taps the digit buttons in order, each as a click.
    static void enter(LayoutPinCode* screen, const std::vector<int>& digits)
    {
        for (int digit : digits)
            click(screen, "element_" + std::to_string(digit));
    }
    // Name of the element lying in a place, or an empty text when nothing has been put there.
    static std::string slot(LayoutPinCode* screen, int place)
    {
        return testsupport::FakeOptionsServices::slotElement(screen->findChild("place" + std::to_string(place), true));
    }
    // Past the 0.1 s pause.
    static void pause(LayoutPinCode* screen) { screen->update(ZTime::fromMilliseconds(101)); }
};

TEST_F(PinCode, SettingAndConfirmingACodeTurnsKidsSafeOn)
{
    EventRecorder heard({"event_kids_safe_toggle", "kids_mode_change"});
    LayoutPinCode* screen = openPin();
    EXPECT_EQ(screen->getMode(), LayoutPinCode::kSet);
    EXPECT_TRUE(shown(screen, "title_1"));
    EXPECT_FALSE(shown(screen, "title_0"));
    enter(screen, {1, 2, 3});
    // The first digit goes to place 3, the next ones to the left of it.
    EXPECT_EQ(slot(screen, 3), "Air");
    EXPECT_EQ(slot(screen, 2), "Earth");
    EXPECT_EQ(slot(screen, 1), "Fire");
    EXPECT_EQ(slot(screen, 0), "");
    enter(screen, {4});
    EXPECT_EQ(slot(screen, 0), "Life");
    // Typed 1, 2, 3, 4 and kept in reverse, because index 0 holds the digit entered last.
    EXPECT_EQ(screen->getEntered(), (LayoutPinCode::Digits{4, 3, 2, 1}));
    pause(screen);
    EXPECT_EQ(screen->getMode(), LayoutPinCode::kConfirm);
    EXPECT_TRUE(shown(screen, "title_2"));
    EXPECT_EQ(slot(screen, 3), "");
    // The index starts again at 3, the place of the first digit, and runs down to -1 once all four
    // are filled.
    EXPECT_EQ(screen->getSlotIndex(), 3);

    enter(screen, {1, 2, 3, 4});
    // Everything is saved and announced with the last digit, before the pause. Only the way back
    // waits for it.
    EXPECT_EQ(config().getString("options_kids_safe"), "1");
    EXPECT_EQ(config().getString("options_pin_code"), "1234");
    EXPECT_EQ(fakes.calls.back(), "play children_mode_on");
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[0].name, "event_kids_safe_toggle");
    EXPECT_EQ(heard.events[0].text, "1");
    EXPECT_EQ(heard.events[1].name, "kids_mode_change");
    EXPECT_EQ(heard.events[1].text, "1");
    EXPECT_TRUE(services.layoutChanges.empty());
    pause(screen);
    EXPECT_EQ(services.layoutChanges, (std::vector<std::string>{"back/"}));
    // More time must not ask for the way back a second time.
    screen->update(ZTime::fromMilliseconds(500));
    EXPECT_EQ(services.layoutChanges.size(), 1u);
}

TEST_F(PinCode, TheStoredCodeTurnsItOffAndLeadingZerosRoundTrip)
{
    LayoutPinCode* screen = openPin();
    enter(screen, {0, 0, 0, 7});
    pause(screen);
    enter(screen, {0, 0, 0, 7});
    // The code is saved as a number, so 0007 becomes 7. Reading it back fills the missing places
    // with zeros, giving {7, 0, 0, 0}, last digit first.
    EXPECT_EQ(config().getString("options_pin_code"), "7");
    pause(screen);
    screen->onHide();

    EventRecorder heard({"event_kids_safe_toggle"});
    // The same screen object is shown again and picks its mode anew: kids-safe is on now, so it
    // checks instead of setting.
    screen->onShow();
    EXPECT_EQ(screen->getMode(), LayoutPinCode::kCheck);
    EXPECT_TRUE(shown(screen, "title_0"));
    EXPECT_EQ(screen->getExpected(), (LayoutPinCode::Digits{7, 0, 0, 0}));
    enter(screen, {0, 0, 0, 7});
    EXPECT_EQ(config().getString("options_kids_safe"), "0");
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_FALSE(heard.events[0].param); // switched off: no parameter
}

TEST_F(PinCode, AWrongCodeIsSaidAndTheCheckStartsAgain)
{
    config().setUInt("options_kids_safe", 1);
    config().setLong("options_pin_code", 1234);
    LayoutPinCode* screen = openPin();
    // The stored code backwards, which would pass if the kept order were compared without being
    // turned round.
    enter(screen, {4, 3, 2, 1});
    ASSERT_EQ(fakes.boxes.size(), 1u);
    EXPECT_EQ(fakes.boxes[0].message, "PINCODE_WRONG_CODE");
    EXPECT_EQ(fakes.boxes[0].button1, "DISMISS");
    EXPECT_EQ(fakes.boxes[0].button2, "");
    EXPECT_EQ(fakes.calls.back(), "play no");
    EXPECT_EQ(config().getString("options_kids_safe"), "1");
    pause(screen);
    EXPECT_EQ(screen->getMode(), LayoutPinCode::kCheck);
    enter(screen, {1, 2, 3, 4});
    EXPECT_EQ(config().getString("options_kids_safe"), "0");
}

TEST_F(PinCode, AFifthTapDuringThePauseDoesNothing)
{
    LayoutPinCode* screen = openPin();
    enter(screen, {5, 6, 7, 8});
    const int made = fakes.picturesMade;
    enter(screen, {9});
    EXPECT_EQ(screen->getEntered(), (LayoutPinCode::Digits{8, 7, 6, 5}));
    EXPECT_EQ(fakes.picturesMade, made);
    screen->update(ZTime::fromMilliseconds(50));
    enter(screen, {9});
    EXPECT_EQ(screen->getSlotIndex(), -1);
    // 50 + 51 ms is just past the pause, so the ignored taps have neither restarted nor lengthened
    // it.
    screen->update(ZTime::fromMilliseconds(51));
    EXPECT_EQ(screen->getMode(), LayoutPinCode::kConfirm);
}

// Showing the screen again must not add a second picture to a button, so the children carrying the
// element's name are counted after two shows.
TEST_F(PinCode, DigitButtonsArePreparedOncePerScreen)
{
    LayoutPinCode* screen = openPin();
    screen->onHide();
    screen->onShow();
    for (std::size_t digit = 0; digit < 10; ++digit) {
        ZButton* key = button(screen, "element_" + std::to_string(digit));
        ASSERT_NE(key, nullptr);
        int pictures = 0;
        for (Widget* child : key->getChildren())
            pictures += child->getName() == LayoutPinCode::kDigitElements[digit] ? 1 : 0;
        EXPECT_EQ(pictures, 1) << digit;
        EXPECT_EQ(key->getString("elementName", ""), LayoutPinCode::kDigitElements[digit]);
        // The button takes the picture's size.
        EXPECT_EQ(key->getRect().width, fakes.elementWidth);
    }
    EXPECT_EQ(LayoutPinCode::kDigitElements[0], std::string("Human"));
    EXPECT_EQ(LayoutPinCode::kDigitElements[9], std::string("Book"));
}

// When the second entry differs from the first, the pair is offered to the debug codes: the first
// entry picks the code and the second must be the key. Whether or not a code runs, the "no" sound
// is played, no box appears and the screen returns to setting.
TEST_F(PinCode, AMismatchedConfirmationGoesToTheDebugCodes)
{
    struct Case {
        std::vector<int> first;
        std::vector<int> second;
        int runs;
    };
    // Entries are typed first digit first; the lists the screen keeps run last digit first.
    const CheatManager::Counts key = CheatManager::key();
    const std::vector<int> keyTyped = {key[3], key[2], key[1], key[0]};
    const Case cases[] = {
        {{1, 1, 2, 3}, keyTyped, 1}, // code 3,2,1,1 with the key
        {{1, 1, 2, 3}, {1, 1, 2, 4}, 0},
        {keyTyped, keyTyped, 0}, // equal: the mode goes on
    };
    int runs = 0;
    // Registered once for all cases. The callback holds a reference to runs, which is set back to
    // zero for each case.
    cheats.addCode(CheatManager::makeCode({3, 2, 1, 1}), [&runs] { ++runs; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        runs = 0;
        // Kids-safe must be off for the screen to open in the setting mode, whatever an earlier
        // case has saved.
        config().setUInt("options_kids_safe", 0);
        LayoutPinCode* screen = openPin();
        fakes.calls.clear();
        enter(screen, c.first);
        pause(screen);
        enter(screen, c.second);
        EXPECT_EQ(runs, c.runs);
        if (c.first != c.second) {
            EXPECT_EQ(fakes.calls.back(), "play no");
            EXPECT_TRUE(fakes.boxes.empty());
            pause(screen);
            EXPECT_EQ(screen->getMode(), LayoutPinCode::kSet);
        }
        screen->onHide();
        layouts.release("PinCode");
    }
}

TEST_F(PinCode, AStoredMinusOneAcceptsNothing)
{
    config().setUInt("options_kids_safe", 1);
    config().setLong("options_pin_code", -1);
    LayoutPinCode* screen = openPin();
    // No button enters -1, so no typed code can equal these digits, and each of the three attempts
    // brings up one box.
    EXPECT_EQ(screen->getExpected(), (LayoutPinCode::Digits{-1, 0, 0, 0}));
    for (const std::vector<int>& typed : {std::vector<int>{0, 0, 0, 0}, {0, 0, 0, 1}, {9, 9, 9, 9}}) {
        enter(screen, typed);
        pause(screen);
    }
    EXPECT_EQ(fakes.boxes.size(), 3u);
    EXPECT_EQ(config().getString("options_kids_safe"), "1");
}

TEST_F(PinCode, APlaceThatIsNoSlotIgnoresTheTap)
{
    auto* screen = open<LayoutPinCode>("PinCode"); // no slots known to the fakes
    enter(screen, {1});
    EXPECT_EQ(screen->getSlotIndex(), 3);
    // -1 marks a place not yet entered, which keeps it apart from a typed 0.
    EXPECT_EQ(screen->getEntered(), (LayoutPinCode::Digits{-1, -1, -1, -1}));
}

// The digit at index i counts for 10 to the power i: {0, 5, 0, 1} is 5 * 10 + 1 * 1000 = 1050.
// Negative codes follow the C++ remainder, which keeps the sign: -25 gives -5, then -2, then
// zeros.
TEST(PinCodeNumbers, DigitsAndCodesRoundTrip)
{
    struct Case {
        LayoutPinCode::Digits digits; // last entered first
        long code;
    };
    const Case cases[] = {
        {{4, 3, 2, 1}, 1234}, {{7, 0, 0, 0}, 7}, {{0, 0, 0, 0}, 0}, {{9, 9, 9, 9}, 9999}, {{0, 5, 0, 1}, 1050},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutPinCode::codeOf(c.digits), c.code);
        EXPECT_EQ(LayoutPinCode::digitsOf(c.code), c.digits);
    }
    EXPECT_EQ(LayoutPinCode::digitsOf(-1), (LayoutPinCode::Digits{-1, 0, 0, 0}));
    EXPECT_EQ(LayoutPinCode::digitsOf(-25), (LayoutPinCode::Digits{-5, -2, 0, 0}));
}

} // namespace
