// The element slot: what it sends when shown, filled and emptied, the drag that a press on
// its picture starts, its buttons, filling from its event, and who disposes of a picture.
#include "PlayFixture.h"

#include "core/events/EventBus.h"
#include "play/pictures/ElementWidget.h"
#include "play/slots/ElementSlot.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

using namespace playtest;

namespace {

// The tests find the parts by these names and fill the slot through the event "fill_slot". The
// slot's corner is at (10, 10), so a touch at (40, 40) in the tree falls on (30, 30) inside the
// slot. "clear" covers the top right corner of "click".
constexpr const char* kSlot = R"(<ElementSlot name="slot" x="10" y="10" width="64" height="64" event="fill_slot">
  <Image name="frame" width="64" height="64"/>
  <Widget name="element" width="64" height="64"/>
  <Button name="clear" x="48" width="16" height="16"/>
  <Button name="click" width="64" height="64"/>
  <Text name="caption" y="64" width="64" height="16"/>
</ElementSlot>)";

// Records the slot's events: the change text, or "dragged" and the picture.
class SlotEvents : public EventListener {
public:
    // Recording begins with construction, so each test creates its recorder after the steps whose
    // events it does not want to count.
    SlotEvents()
    {
        listen(ElementSlot::kSlotEvent);
        listen(ElementSlot::kDraggedEvent);
    }
    bool processEvent(Event* event) override
    {
        // An event with a text is recorded as that text. One that carries neither a text nor a
        // widget leaves no entry.
        if (event->hasParam(EventParamKind::Text)) {
            heard.push_back(*event->paramAs<std::string>());
        } else if (event->hasParam(EventParamKind::Widget)) {
            heard.push_back("dragged");
            dragged = event->paramAs<Widget>();
        }
        return false;
    }
    std::vector<std::string> heard;
    Widget* dragged = nullptr;
};

// A picture that tells when it is destroyed.
class TrackedPicture : public Widget {
public:
    // Construction resets the flag and the destructor writes through the reference, so the flag
    // has to outlive the picture.
    explicit TrackedPicture(bool& destroyed) : Widget("picture"), m_destroyed(destroyed) { m_destroyed = false; }
    ~TrackedPicture() override { m_destroyed = true; }

private:
    bool& m_destroyed;
};

class Slot : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A skip in the base SetUp() only returns from that function, so this one has to stop by
        // itself before it uses the fixture.
        if (IsSkipped())
            return;
        loadAtlas();
        tree = std::make_unique<Widget>("tree");
        tree->setRect(ofRectangle(0.0f, 0.0f, 128.0f, 128.0f));
        slot = addSlot(kSlot);
    }
    void TearDown() override
    {
        // The tree is null when SetUp() stopped early. Otherwise it is hidden and then destroyed
        // while the base fixture is still up.
        if (tree)
            tree->onHide();
        tree.reset();
        PlayTest::TearDown();
    }
    // Builds a slot from the XML and hands it to the tree, which owns it from then on; the
    // returned pointer is valid until the tree goes. The slot is already shown on return, so its
    // first "remove" has been sent before a test can record it.
    ElementSlot* addSlot(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto made = std::make_unique<ElementSlot>();
        made->loadFromXml("layouts/test.xml", document.RootElement());
        auto* raw = static_cast<ElementSlot*>(tree->addOwnedChild(std::move(made)));
        raw->onShow();
        return raw;
    }
    bool visible(const char* part) { return slot->findChild(part, true)->isVisible(); }

    // Outlive the pictures, which the tree may destroy only in TearDown.
    bool firstGone = false;
    bool secondGone = false;
    std::unique_ptr<Widget> tree;
    ElementSlot* slot = nullptr;
};

TEST_F(Slot, EveryShowingStartsEmptyAndSendsRemove)
{
    // SetUp() has already shown the slot once, so the first "remove" heard here comes from the
    // second onShow(). Hiding sends nothing of its own: four calls give three entries.
    SlotEvents events;
    slot->onShow();
    slot->setElement(new ElementWidget());
    slot->onHide();
    slot->onShow();
    EXPECT_EQ(events.heard, (std::vector<std::string>{"remove", "add", "remove"}));
    EXPECT_TRUE(slot->isEmpty());
    EXPECT_TRUE(visible("frame"));
    EXPECT_TRUE(visible("click"));
    EXPECT_FALSE(visible("clear"));
    EXPECT_FALSE(visible("element"));
}

TEST_F(Slot, AFilledSlotShowsThePictureAndItsClearButton)
{
    auto* picture = new ElementWidget();
    picture->setElementName("Fire");
    slot->setElement(picture);
    EXPECT_EQ(slot->getElementWidget(), picture);
    // The picture hangs under the "element" part, not directly under the slot.
    EXPECT_EQ(picture->getParent(), slot->findChild("element", true));
    EXPECT_FALSE(visible("frame"));
    EXPECT_FALSE(visible("click"));
    EXPECT_TRUE(visible("clear"));
    EXPECT_TRUE(visible("element"));
}

TEST_F(Slot, ReplacingDestroysThePreviousPictureWithOneAdd)
{
    slot->setElement(new TrackedPicture(firstGone));
    // Created after the first fill, so the single "add" belongs to the replacement, which sends no
    // "remove" for the picture it drops.
    SlotEvents events;
    slot->setElement(new TrackedPicture(secondGone));
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(events.heard, std::vector<std::string>{"add"});
}

// Regression: the slot destroyed the picture it held before taking it again, and then held
// a destroyed widget.
TEST_F(Slot, HandedThePictureItHoldsKeepsIt)
{
    slot->setElement(new TrackedPicture(firstGone));
    SlotEvents events;
    // Handing over the same pointer still counts as a fill and sends "add", but the picture must
    // survive and stay under "element".
    slot->setElement(slot->getElementWidget());
    EXPECT_FALSE(firstGone);
    ASSERT_NE(slot->getElementWidget(), nullptr);
    EXPECT_EQ(slot->getElementWidget()->getParent(), slot->findChild("element", true));
    EXPECT_EQ(events.heard, std::vector<std::string>{"add"});
}

TEST_F(Slot, WithoutAnElementPartThePictureIsDestroyed)
{
    ElementSlot* bare =
        addSlot(R"(<ElementSlot name="bare" width="64" height="64"><Image name="frame"/></ElementSlot>)");
    SlotEvents events;
    // The slot takes the picture over even when it has no place for it, so it has to destroy it at
    // once. "add" is sent all the same, though the slot stays empty.
    bare->setElement(new TrackedPicture(firstGone));
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(bare->isEmpty());
    EXPECT_EQ(events.heard, std::vector<std::string>{"add"});
}

TEST_F(Slot, ButtonsEmptyTheSlotOrReportTheClick)
{
    SlotEvents events;
    // On an empty slot "click" is only reported and fills nothing. Emptying through "clear" sends
    // the same "remove" as a showing does.
    dynamic_cast<ZButton*>(slot->findChild("click", true))->click();
    EXPECT_TRUE(slot->isEmpty());
    slot->setElement(new ElementWidget());
    dynamic_cast<ZButton*>(slot->findChild("clear", true))->click();
    EXPECT_TRUE(slot->isEmpty());
    EXPECT_EQ(events.heard, (std::vector<std::string>{"click", "add", "remove"}));
}

// The distance is measured in a straight line from the press, not from the previous move. From
// (40, 40) to (43, 44) it is the root of 9 + 16, which is 5, so one drag starts. In "exactly four"
// the moves (44, 40) and (40, 44) lie more than 5 apart, yet each is just 4 from the press and
// none starts a drag.
TEST_F(Slot, APressStartsAtMostOneDragOnceItMovesFurtherThanFourUnits)
{
    struct Case {
        const char* name;
        bool filled;
        ofPoint press; // in the root's coordinates; the slot's corner is at (10, 10)
        std::vector<ofPoint> moves;
        int drags;
    };
    const std::vector<Case> cases = {
        {"exactly four", true, {40, 40}, {{44, 40}, {40, 44}, {36, 40}}, 0},
        {"just over four", true, {40, 40}, {{44.01f, 40}}, 1},
        {"diagonal five", true, {40, 40}, {{43, 44}}, 1},
        {"further moves of the same press", true, {40, 40}, {{50, 40}, {60, 40}, {70, 70}}, 1},
        {"empty slot", false, {40, 40}, {{60, 60}, {80, 80}}, 0},
        {"on the edge", true, {10, 40}, {{30, 40}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Showing the slot again empties it, so no picture from the previous case is left over.
        slot->onShow();
        Widget* picture = nullptr;
        if (c.filled) {
            picture = new ElementWidget();
            slot->setElement(picture);
        }
        // Created after the slot is shown and filled, so everything heard from here on is a drag.
        SlotEvents events;
        (void)tree->touchDown(c.press);
        // A press at x = 10 falls on x = 0 inside the slot, which is too near the edge to arm a
        // drag. The name is turned into a std::string to compare characters, not pointers.
        EXPECT_EQ(slot->isDragArmed(), c.filled && c.name != std::string("on the edge"));
        for (const ofPoint& move : c.moves)
            tree->touchMoved(move);
        tree->touchUp(c.moves.back());
        EXPECT_EQ(static_cast<int>(events.heard.size()), c.drags);
        if (c.drags > 0) {
            EXPECT_EQ(events.dragged, picture);
        }
        // The release disarms the slot whether or not a drag has started.
        EXPECT_FALSE(slot->isDragArmed());
    }
}

TEST_F(Slot, ItsEventFillsItWithTheNamedElement)
{
    struct Case {
        const char* name;
        std::string json;
        std::string element;
        ElementImageState state;
        bool slotSize;
        std::string caption;
    };
    const std::vector<Case> cases = {
        {"name and frame", R"({"element":{"name":"Fire","frame":"ghost"}})", "Fire", ElementImageState::Ghost, false,
         ""},
        {"sized to the slot", R"({"element":{"name":"Water","size":{"slotSize":true}}})", "Water",
         ElementImageState::None, true, ""},
        {"slotSize false", R"({"element":{"name":"Water","size":{"slotSize":false}}})", "Water",
         ElementImageState::None, false, ""},
        {"no element", R"({"text":{"id":"caption","msg":"RAW_TEXT"}})", "", ElementImageState::None, false, "RAW_TEXT"},
        {"text for no label", R"({"element":{"name":"Fire"},"text":{"id":"frame","msg":"x"}})", "Fire",
         ElementImageState::None, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slot->onShow();
        // Empties the label, so that "RAW_TEXT" from one case cannot be taken for the result of
        // the next.
        dynamic_cast<Label*>(slot->findChild("caption", true))->setText(false, "");
        SlotEvents events;
        dispatchZEvent("fill_slot", nullptr, c.json);
        // Every case fills the slot exactly once, even the one without an "element" entry, which
        // gives a picture with an empty name.
        EXPECT_EQ(events.heard, std::vector<std::string>{"add"});
        auto* picture = dynamic_cast<ElementWidget*>(slot->getElementWidget());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getElementName(), c.element);
        EXPECT_EQ(picture->getState(), c.state);
        if (c.slotSize) {
            EXPECT_FLOAT_EQ(picture->getRect().width, 64.0f);
            EXPECT_FLOAT_EQ(picture->getRect().height, 64.0f);
        } else {
            EXPECT_FLOAT_EQ(picture->getRect().width, kTile) << "the picture's own size";
        }
        // In the last case the text is addressed to "frame", which is an image, so it is dropped
        // and the caption stays empty while the element is still filled in.
        EXPECT_EQ(dynamic_cast<Label*>(slot->findChild("caption", true))->getText(), c.caption);
    }
}

TEST_F(Slot, EventsWithoutUsableParameterAreIgnored)
{
    SlotEvents events;
    for (const char* json : {"", "{}", "{broken"})
        dispatchZEvent("fill_slot", nullptr, json);
    dispatchNamedEvent("fill_slot", nullptr);
    // The same JSON fills the slot when it comes through dispatchZEvent(). Passed as a plain
    // string parameter it must be ignored.
    const std::string text = R"({"element":{"name":"Fire"}})";
    dispatchNamedEvent("fill_slot", nullptr, &text);
    dispatchZEvent("other_event", nullptr, R"({"element":{"name":"Fire"}})");
    EXPECT_TRUE(events.heard.empty());
    EXPECT_TRUE(slot->isEmpty());
}

TEST_F(Slot, HiddenSlotsHearNothing)
{
    slot->onHide();
    // This event would fill a slot that is showing, so an empty slot here shows that hiding
    // stopped it from listening.
    dispatchZEvent("fill_slot", nullptr, R"({"element":{"name":"Fire"}})");
    EXPECT_TRUE(slot->isEmpty());
}

TEST_F(Slot, TheFilledSlotDrawsTheElementPicture)
{
    dispatchZEvent("fill_slot", nullptr, R"({"element":{"name":"Fire","frame":"solid"}})");
    const host::Pixels pixels = drawn(*tree);
    // The picture's cell sits in the middle of the tile, the tile at the slot's corner.
    EXPECT_GT(count(pixels, 10, 10, 74, 74, kFireKey), 100);
    EXPECT_GT(count(pixels, 10, 10, 74, 74, kSolidRing), 50);
}

} // namespace
