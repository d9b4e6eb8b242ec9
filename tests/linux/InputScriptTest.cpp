/*
 * Pins down the script format that host::parseInputScript turns into a list of events, each with
 * the frame it is due on. A line that breaks the format is dropped on its own and the lines around
 * it still count, so the tests mix good and bad lines and check what is left. A file that is not
 * there is refused as a whole by loadInputScript.
 */
#include "linux/InputScript.h"

#include <gtest/gtest.h>

using host::InputEvent;

TEST(InputScript, ReadsTouchesKeysAndSignalsInFrameOrder)
{
    const std::string text = "# a tap and a drag\n"
                             "12 down 100 200\n"
                             "12 up 100.5 200 \n"
                             "5 key Escape   # before the tap\n"
                             "20 move 1 2 3\n"
                             "30 focus-lost\n31 focus-gained\n32 memory-warning\n"
                             "\n"
                             "x down 1 2\n"      // bad frame
                             "7 down 1\n"        // no y
                             "8 jump 1 2\n"      // unknown verb
                             "9 down 1 2 -4\n"   // negative finger
                             "10 down 1x 2\n"    // numbers are whole
                             "10 down nan 2\n"   // and finite
                             "10 down 1 2 3 4\n" // one word too many
                             "10 down 1 2 1.5\n" // a finger is a whole number
                             "-1 down 1 2\n";    // no frame before the first
    const auto inputs = host::parseInputScript(text, "taps.txt");
    ASSERT_EQ(inputs.size(), 7u);
    // The key line for frame 5 is the third event in the text but comes out first: events are
    // ordered by frame.
    EXPECT_EQ(inputs[0].frame, 5);
    EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::Key);
    EXPECT_EQ(inputs[0].event.key, "Escape");
    EXPECT_EQ(inputs[1].frame, 12);
    EXPECT_EQ(inputs[1].event.kind, InputEvent::Kind::TouchDown);
    EXPECT_FLOAT_EQ(inputs[1].event.y, 200);
    EXPECT_EQ(inputs[2].event.kind, InputEvent::Kind::TouchUp); // file order kept within a frame
    EXPECT_FLOAT_EQ(inputs[2].event.x, 100.5f);
    EXPECT_EQ(inputs[3].event.kind, InputEvent::Kind::TouchMove);
    // The optional third number is the finger.
    EXPECT_EQ(inputs[3].event.finger, 3);
    EXPECT_EQ(inputs[4].event.kind, InputEvent::Kind::FocusLost);
    EXPECT_EQ(inputs[5].event.kind, InputEvent::Kind::FocusGained);
    EXPECT_EQ(inputs[6].event.kind, InputEvent::Kind::MemoryWarning);
}

TEST(InputScript, MissingFileIsRefused)
{
    std::vector<host::ScriptedInput> out;
    EXPECT_FALSE(host::loadInputScript("/nonexistent/input.txt", out));
}

// "key AC Back" was read as the key "AC", which nothing knows.
TEST(InputScript, KeyNamesAreTheWholeRestOfTheLineAndMustBeKnown)
{
    struct Case {
        const char* line;
        const char* key; // nullptr: the line is refused
    };
    // The name runs to the end of the line or to a #, with the outer spaces trimmed, so "Escape
    // Escape" is one unknown name.
    const Case cases[] = {
        {"1 key Escape", "Escape"},        {"1 key AC Back", "AC Back"},
        {"1 key  Return  # ok", "Return"}, {"1 key AC", nullptr},
        {"1 key NoSuchKey", nullptr},      {"1 key", nullptr},
        {"1 key Escape Escape", nullptr},
    };
    for (const Case& c : cases) {
        const auto inputs = host::parseInputScript(c.line, "keys.txt");
        // Has to come before the comparison below, since comparing a std::string with a null char
        // pointer is undefined.
        if (c.key == nullptr) {
            EXPECT_TRUE(inputs.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(inputs.size(), 1u) << c.line;
        EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::Key) << c.line;
        EXPECT_EQ(inputs[0].event.key, c.key) << c.line;
    }
}

TEST(InputScript, WheelLinesCarryThePointerAndTheSteps)
{
    // Exactly three finite numbers are needed, so the lines without steps, with a fourth number,
    // with 3x and with inf are dropped. Steps may be negative, unlike a finger.
    const auto inputs =
        host::parseInputScript("4 wheel 300 400 -2\n5 wheel 1 2\n6 wheel 1 2 3 4\n7 wheel 1 2 3x\n8 wheel 1 2 inf\n",
                               "wheel.txt");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::Wheel);
    EXPECT_FLOAT_EQ(inputs[0].event.x, 300);
    EXPECT_FLOAT_EQ(inputs[0].event.y, 400);
    EXPECT_FLOAT_EQ(inputs[0].event.wheel, -2);
}
