/*
 * Builds the landscape play field for tests from a small layout in memory and drives it frame by
 * frame, without a window or real touches. A test calls showField() to start the world and load
 * the field, then open() to queue a group on one side, and tile() with tap() to touch a picture.
 * What the field does comes back through two recorders: EventLog keeps events by name, and
 * RecordingPlayServices keeps calls to the play services. Time passes only through run() and
 * settle(), so a test must run frames before it checks anything that takes time.
 */
#pragma once

#include "PlayFixture.h"

#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "play/PlayServices.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/landscape/GroupLandscapeGameWidget.h"
#include "play/pictures/ElementImage.h"
#include "screens/ScreenTypes.h"
#include "support/CommandLog.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace landscapetest {

using testsupport::CommandLog;

// Records events by name with their parameter as text (JSON written out, texts, numbers).
class EventLog : public EventListener {
public:
    explicit EventLog(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
            listen(name);
    }
    ~EventLog() override { unlistenAll(); }
    // The first matching form gives the text, so the order of the checks matters. A number 7 is
    // kept as "7"; a widget leaves only the word "widget", not which one it was; an event with
    // none of these is still recorded, with an empty text.
    bool processEvent(Event* event) override
    {
        std::string text;
        if (auto* zevent = dynamic_cast<ZEvent*>(event))
            text = zevent->json().toString();
        else if (const Json* json = event->hasParam(EventParamKind::Json) ? event->paramAs<Json>() : nullptr)
            text = json->toString();
        else if (event->hasParam(EventParamKind::Text))
            text = *event->paramAs<std::string>();
        else if (event->hasParam(EventParamKind::Number))
            text = std::to_string(*event->paramAs<std::int32_t>());
        else if (event->hasParam(EventParamKind::Widget))
            text = "widget";
        heard.push_back({event->name, text});
        return false;
    }
    std::vector<std::string> texts(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& [heardName, text] : heard)
            if (heardName == name)
                out.push_back(text);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> heard;
};

// Play services that record what the field asks of the application.
class RecordingPlayServices : public PlayServices {
public:
    // Registers itself as the one shared instance. The destructor sets null instead of restoring
    // an earlier instance, so two of these must not overlap.
    RecordingPlayServices() { PlayServices::setInstance(this); }
    ~RecordingPlayServices() override { PlayServices::setInstance(nullptr); }
    struct Box {
        DialogDelegate* delegate;
        unsigned tag;
        std::string message, button1, button2, price;
    };
    void playVoice(const std::string& name) override { voices.push_back(name); }
    void afterReaction() override { ++afterReactions; }
    std::int32_t newNotificationCount() override { return notifications; }
    void showMessageBox(DialogDelegate* delegate, unsigned tag, const std::string& message, const std::string& button1,
                        const std::string& button2, const std::string& price) override
    {
        boxes.push_back({delegate, tag, message, button1, button2, price});
    }
    // A test plays the user's answer by putting it in results under the dialog. Without an entry
    // the box counts as unanswered; an entry is not used up, so repeated calls return it again.
    std::optional<int> messageBoxResult(Dialog* dialog) override
    {
        auto found = results.find(dialog);
        return found != results.end() ? std::optional<int>(found->second) : std::nullopt;
    }
    std::vector<std::string> voices;
    int afterReactions = 0;
    std::int32_t notifications = 0;
    std::vector<Box> boxes;
    std::map<Dialog*, int> results;
};

// One side of the field: closed groups and the open group with four places of 64 × 64 in a
// row, 100 apart, the search list and the hint and log panes.
inline std::string side(const std::string& name, int x)
{
    // The name and x go into the XML unescaped, so they must be plain attribute text. Both panes
    // use the same names inside; only the pane's own name tells them apart.
    return R"(<PaneController name=")" + name + R"(" x=")" + std::to_string(x) + R"(" y="0" width="512" height="768">
    <Widget name="game" width="512" height="768">
      <GroupLandscapeWidgetGroups name="groups" width="512" height="300"/>
      <GroupLandscapeWidgetElements name="elements" width="512" height="768">
        <Widget name="group_placeholder" x="0" y="0" width="64" height="64"/>
        <Widget name="elements_placeholder" x="0" y="100" width="512" height="200">
          <Widget name="0" x="0" y="0" width="64" height="64"/>
          <Widget name="1" x="100" y="0" width="64" height="64"/>
          <Widget name="2" x="200" y="0" width="64" height="64"/>
          <Widget name="3" x="300" y="0" width="64" height="64"/>
        </Widget>
      </GroupLandscapeWidgetElements>
    </Widget>
    <Widget name="search_panel" width="512" height="768">
      <AlphabetWidget name="search" x="0" y="400" width="512" height="300"/>
    </Widget>
    <Widget name="hint1" width="512" height="768"/>
    <Widget name="log_panel" width="512" height="768"/>
  </PaneController>)";
}

inline std::string fieldXml()
{
    // Two panes of 512 fill the width of 1024, and the right button ends at the edge: 984 + 40 =
    // 1024.
    return R"(<GroupLandscapeGameWidget name="game" width="1024" height="768">)" + side("left", 0) +
           side("right", 512) + R"(
  <Button name="search_button_left" x="0" y="700" width="40" height="40"/>
  <Button name="search_button_right" x="984" y="700" width="40" height="40"/>
</GroupLandscapeGameWidget>)";
}

inline constexpr const char* kClosedGroupsTemplate = R"(<Widget>
  <Widget name="1"><Widget name="0" x="0" y="0"/></Widget>
  <Widget name="2"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/></Widget>
  <Widget name="3"><Widget name="0" x="0" y="0"/><Widget name="1" x="1" y="0"/><Widget name="2" x="2" y="0"/></Widget>
</Widget>)";

// The fixture world (Basics held) with the field read from its layout and shown.
class LandscapeTest : public playtest::PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A skip in the base only returns from the base's SetUp, so it is checked here before the
        // application and device are used.
        if (IsSkipped())
            return;
        registerScreenTypes(FactoryRegistry::instance());
        loadAtlas();
        loadGroups();
        // "res" and "test" must agree with the path of the template file set below.
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        device->setFile("res/aspect/test/interface/closed_groups_widget.xml", kClosedGroupsTemplate);
    }
    void TearDown() override
    {
        // The field goes first, while the world it was built in still stands; as a member it would
        // otherwise outlive the base's TearDown.
        field.reset();
        PlayTest::TearDown();
    }

    // Loads the world (the first package current) and shows the field.
    void showField(const std::vector<gameflow::PackageText>& packages = {gameflow::PackageText("a", "unlocked=\"1\"")})
    {
        startWorld(packages);
        field = std::make_unique<GroupLandscapeGameWidget>();
        TiXmlDocument document;
        document.Parse(fieldXml().c_str());
        field->loadFromXml("layouts/test.xml", document.RootElement());
        field->setRect(ofRectangle(0, 0, 1024, 768));
        field->onShow();
        run(2);
    }
    void run(int frames, double milliseconds = 50.0)
    {
        for (int i = 0; i < frames; ++i)
            field->update(ZTime::fromMilliseconds(milliseconds));
    }
    // Frames of 50 ms until nothing animates and no request waits (at most a second).
    void settle()
    {
        // Gives up silently after 20 frames, leaving a busy field for the test's own checks to
        // notice. The extra frame below runs even if nothing was waiting.
        for (int i = 0; i < 20 && (field->isBusy() || !field->getRequests().empty()); ++i)
            run(1);
        run(1);
    }
    GroupLandscapeWidgetElements* elements(int side) const
    {
        return dynamic_cast<GroupLandscapeWidgetElements*>(field->copyGroupPanels()[side].second);
    }
    GroupLandscapeWidgetGroups* groupsPanel(int side) const { return field->copyGroupPanels()[side].first; }
    void open(int side, const std::string& group)
    {
        // Only the chosen side is flagged: open(1, "Land") queues (false, "", true, "Land").
        field->queueGroups(side == 0, side == 0 ? group : "", side == 1, side == 1 ? group : "");
        settle();
    }
    BaseElementImage* tile(int side, const std::string& element) const
    {
        return elements(side) != nullptr ? elements(side)->findElementImageByPrefix(element) : nullptr;
    }
    static ofPoint centreOf(const Widget* widget)
    {
        // In the widget's own coordinates, without its position: a 64 × 64 tile gives (32, 32)
        // wherever it stands.
        return ofPoint(widget->getBounds().width / 2.0f, widget->getBounds().height / 2.0f, 0.0f);
    }
    void tap(BaseElementImage* picture)
    {
        // Calls the field's handlers directly, with no frame between down and up. The picture must
        // not be null, so check what tile() returned first.
        field->elementTouchDown(picture, centreOf(picture));
        field->elementTouchUp(picture, centreOf(picture));
    }

    RecordingPlayServices play;
    std::unique_ptr<GroupLandscapeGameWidget> field;
};

} // namespace landscapetest
