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
                             "x down 1 2\n"     // bad frame
                             "7 down 1\n"       // no y
                             "8 jump 1 2\n"     // unknown verb
                             "9 down 1 2 -4\n"; // negative finger
    const auto inputs = host::parseInputScript(text, "taps.txt");
    ASSERT_EQ(inputs.size(), 7u);
    EXPECT_EQ(inputs[0].frame, 5);
    EXPECT_EQ(inputs[0].event.kind, InputEvent::Kind::Key);
    EXPECT_EQ(inputs[0].event.key, "Escape");
    EXPECT_EQ(inputs[1].frame, 12);
    EXPECT_EQ(inputs[1].event.kind, InputEvent::Kind::TouchDown);
    EXPECT_FLOAT_EQ(inputs[1].event.y, 200);
    EXPECT_EQ(inputs[2].event.kind, InputEvent::Kind::TouchUp); // file order kept within a frame
    EXPECT_FLOAT_EQ(inputs[2].event.x, 100.5f);
    EXPECT_EQ(inputs[3].event.kind, InputEvent::Kind::TouchMove);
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
