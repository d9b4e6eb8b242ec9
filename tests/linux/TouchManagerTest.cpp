/*
 * Feeds made-up finger events into a TouchManager and compares the reports it sends to its
 * listener, word for word, with expected lines. Most of the rules sit in one table of scripts,
 * each played through a new manager; two further tests cover the limit of twenty bound fingers and
 * the scaling of positions. The expected lines show slot ids counted from 0, while the scripts
 * name fingers by platform ids such as 7 or 99, so a wrong binding shows up as a wrong number or
 * position.
 */
#include "linux/TouchManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using host::TouchManager;
using host::TouchRecord;
using host::TouchRecordMap;

namespace {

// Writes each report as text: "down 0@10,20", "multiDown 0@1,1 1@2,2".
class Reports : public host::TouchListener {
public:
    // Filled in the order of the callbacks, so a comparison checks the sequence of the reports as
    // well as their content.
    std::vector<std::string> lines;
    void touchDown(const TouchRecord& t) override { single("down", t); }
    void touchMoved(const TouchRecord& t) override { single("moved", t); }
    void touchUp(const TouchRecord& t) override { single("up", t); }
    void touchCancelled(const TouchRecord& t) override { single("cancelled", t); }
    void touchesDown(const TouchRecordMap& m) override { multi("multiDown", m); }
    void touchesMoved(const TouchRecordMap& m) override { multi("multiMoved", m); }
    void touchesUp(const TouchRecordMap& m) override { multi("multiUp", m); }
    void touchesCancelled(const TouchRecordMap& m) override { multi("multiCancelled", m); }

private:
    static std::string at(const TouchRecord& t)
    {
        // Default stream formatting prints whole floats without a decimal part, so 10 and 20 in
        // slot 0 give "0@10,20".
        std::ostringstream out;
        out << t.id << "@" << t.x << "," << t.y;
        return out.str();
    }
    void single(const char* kind, const TouchRecord& t) { lines.push_back(std::string(kind) + " " + at(t)); }
    // The expected texts list slots in ascending order, so they rely on the map being iterated by
    // rising id.
    void multi(const char* kind, const TouchRecordMap& m)
    {
        std::string line = kind;
        for (const auto& [id, t] : m) {
            // The map's key and the record's own id must agree after each renumbering; a mismatch
            // fails the test but still lets the line be built.
            EXPECT_EQ(id, t.id);
            line += " " + at(t);
        }
        lines.push_back(line);
    }
};

using P = TouchManager::PlatformTouch;

struct Op {
    char kind; // b(egan) m(oved) e(nded) c(ancelled), x: cancelAll
    // The touches of one callback. Fingers 7 and 8 in one 'b' give just "multiDown", while two 'b'
    // steps give "down", "cancelled", then "multiDown". Kind 'x' ignores this list.
    std::vector<P> touches;
};

} // namespace

TEST(TouchManager, SlotRules)
{
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::string> expected;
    };
    // With 7, 8 and 9 bound to slots 0, 1 and 2, lifting 7 first reports all three as up, then 8
    // and 9 as down again in slots 0 and 1.
    const Case cases[] = {
        {"one finger down, moved, lifted",
         {{'b', {{7, 10, 20}}}, {'m', {{7, 11, 21}}}, {'e', {{7, 12, 22}}}},
         {"down 0@10,20", "moved 0@11,21", "up 0@12,22"}},
        {"a second finger cancels the single touch",
         {{'b', {{7, 1, 1}}}, {'b', {{8, 2, 2}}}},
         {"down 0@1,1", "cancelled 0@1,1", "multiDown 0@1,1 1@2,2"}},
        {"two fingers in one callback", {{'b', {{7, 1, 1}, {8, 2, 2}}}}, {"multiDown 0@1,1 1@2,2"}},
        {"three down, one lifted: the rest renumbered from 0",
         {{'b', {{7, 1, 1}, {8, 2, 2}, {9, 3, 3}}}, {'e', {{7, 1, 1}}}},
         {"multiDown 0@1,1 1@2,2 2@3,3", "multiUp 0@1,1 1@2,2 2@3,3", "multiDown 0@2,2 1@3,3"}},
        {"two down, one lifted: the finger left over is no new touch and its release no tap",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'e', {{7, 1, 1}}}, {'m', {{8, 5, 5}}}, {'e', {{8, 5, 5}}}},
         {"multiDown 0@1,1 1@2,2", "multiUp 0@1,1 1@2,2"}},
        {"a finger joining the one left over starts a gesture of both, with no cancel",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'e', {{7, 1, 1}}}, {'b', {{9, 3, 3}}}},
         {"multiDown 0@1,1 1@2,2", "multiUp 0@1,1 1@2,2", "multiDown 0@2,2 1@3,3"}},
        {"after the one left over lifts, a new finger is a touch again",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'e', {{7, 1, 1}}}, {'e', {{8, 2, 2}}}, {'b', {{9, 3, 3}}}},
         {"multiDown 0@1,1 1@2,2", "multiUp 0@1,1 1@2,2", "down 0@3,3"}},
        {"cancel of everything bound, as a lost focus does",
         {{'b', {{7, 1, 1}}}, {'x', {}}, {'e', {{7, 1, 1}}}},
         {"down 0@1,1", "cancelled 0@1,1"}},
        {"a move of one finger reports both",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'m', {{8, 4, 4}}}},
         {"multiDown 0@1,1 1@2,2", "multiMoved 0@1,1 1@4,4"}},
        {"cancel of several",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'c', {{7, 1, 1}}}, {'m', {{8, 3, 3}}}},
         {"multiDown 0@1,1 1@2,2", "multiCancelled 0@1,1 1@2,2"}},
        {"end of a touch never bound in multi-touch mode",
         {{'b', {{7, 1, 1}, {8, 2, 2}}}, {'e', {{99, 0, 0}}}},
         {"multiDown 0@1,1 1@2,2", "multiUp 0@1,1 1@2,2", "multiDown 0@1,1 1@2,2"}},
        {"nothing bound: moves and ends say nothing", {{'m', {{7, 1, 1}}}, {'e', {{7, 1, 1}}}}, {}},
    };
    for (const Case& c : cases) {
        // New for each case, so no bound finger carries over into the next. Declared before the
        // manager that reports to it, it is also destroyed after it.
        Reports reports;
        TouchManager manager(reports);
        for (const Op& op : c.ops) {
            switch (op.kind) {
            case 'b':
                manager.touchesBegan(op.touches);
                break;
            case 'm':
                manager.touchesMoved(op.touches);
                break;
            case 'e':
                manager.touchesEnded(op.touches);
                break;
            case 'c':
                manager.touchesCancelled(op.touches);
                break;
            case 'x':
                manager.cancelAll();
                break;
            }
        }
        // Compares the whole list, so a surplus report fails just as a missing one does.
        EXPECT_EQ(reports.lines, c.expected) << c.name;
    }
}

TEST(TouchManager, TheTwentyFirstFingerIsDropped)
{
    Reports reports;
    TouchManager manager(reports);
    std::vector<P> twenty;
    // Platform ids 100 to 119 with x equal to the index, so slot 5 holds finger 105 and slot 19
    // holds finger 119 at x 19.
    for (int i = 0; i < 20; ++i)
        twenty.push_back({100 + i, static_cast<float>(i), 0});
    manager.touchesBegan(twenty);
    ASSERT_EQ(reports.lines.size(), 1u);
    // Cleared so that the emptiness check below sees only what the extra finger causes.
    reports.lines.clear();
    manager.touchesBegan({{500, 99, 99}});
    EXPECT_EQ(manager.boundCount(), 20);
    EXPECT_TRUE(reports.lines.empty());
    manager.touchesMoved({{105, 50, 50}});
    ASSERT_EQ(reports.lines.size(), 1u);
    // The leading space keeps slot 15 from matching as slot 5. The unmoved slot 19 in the same
    // line shows that the dropped finger displaced none of the others.
    EXPECT_NE(reports.lines[0].find(" 5@50,50"), std::string::npos) << reports.lines[0];
    EXPECT_NE(reports.lines[0].find(" 19@19,0"), std::string::npos) << reports.lines[0];
}

TEST(TouchManager, PositionsAreScaledToPixels)
{
    Reports reports;
    // A factor of 2 turns 10,20 into 20,40; the other tests leave the factor out and expect
    // positions unchanged.
    TouchManager manager(reports, 2.0f);
    manager.touchesBegan({{1, 10, 20}});
    EXPECT_EQ(reports.lines, std::vector<std::string>{"down 0@20,40"});
}
