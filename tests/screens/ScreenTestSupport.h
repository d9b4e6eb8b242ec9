/*
 * Test doubles that stand in for screens, for the switcher's delegate and for the services behind
 * the screens. The widgets and the delegate write into one CallLog passed in by the test, so a
 * single list shows how their calls interleave. The log is held by plain pointer and must outlive
 * the objects writing to it. The services double installs itself as the global one for as long as
 * it exists.
 */
#pragma once

#include "core/events/MessageQueue.h"
#include "render/widgets/Widget.h"
#include "screens/ChangeWidgetController.h"
#include "screens/ScreenServices.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screentest {

// The shared call log of a test: "A.show", "B.activate", "will B", ...
using CallLog = std::vector<std::string>;

// A widget that writes its life-cycle calls into a log.
class RecordingWidget : public Widget {
public:
    // The log may be null; life-cycle calls then leave no trace, while updates and draws are still
    // recorded.
    RecordingWidget(const std::string& name, CallLog* log) : Widget(name), m_log(log) { }
    void onShow() override
    {
        // Noted before the base class runs, so this entry precedes whatever the base call may
        // cause to be logged.
        note("show");
        Widget::onShow();
    }
    void onActivate() override
    {
        note("activate");
        Widget::onActivate();
    }
    void onDeactivate() override
    {
        note("deactivate");
        Widget::onDeactivate();
    }
    void onHide() override
    {
        note("hide");
        Widget::onHide();
    }
    void update(const ZTime& dt) override
    {
        // Frame times go into their own list and not into the log, which keeps the expected call
        // orders free of update entries.
        updates.push_back(dt.milliseconds());
        Widget::update(dt);
    }
    // Counts without calling the base class, so nothing is drawn and no children are visited.
    void draw() override { ++draws; }
    void preload(std::vector<Widget*>&, bool) override { note("preload"); }

    std::vector<double> updates;
    int draws = 0;

private:
    void note(const std::string& what)
    {
        if (m_log)
            m_log->push_back(getName() + "." + what);
    }
    CallLog* m_log;
};

// A delegate over a fixed set of widgets, logging its calls.
class FakeSwitchDelegate : public ChangeWidgetControllerDelegate {
public:
    // Must not be null: the delegate writes to it without a check.
    explicit FakeSwitchDelegate(CallLog* log) : m_log(log) { }
    RecordingWidget* add(const std::string& name)
    {
        auto widget = std::make_unique<RecordingWidget>(name, m_log);
        RecordingWidget* raw = widget.get();
        // The map owns the widget and the returned pointer only borrows it. Adding a name again
        // destroys the earlier widget, so pointers to that one become invalid.
        widgets[name] = std::move(widget);
        return raw;
    }
    void willChange(ChangeWidgetController*, const std::string& name) override { m_log->push_back("will " + name); }
    void didChange(ChangeWidgetController*, const std::string& name) override { m_log->push_back("did " + name); }
    Widget* findWidget(ChangeWidgetController*, const std::string& name) override
    {
        auto it = widgets.find(name);
        return it == widgets.end() ? nullptr : it->second.get();
    }
    Widget* acquireWidget(ChangeWidgetController* c, const std::string& name) override
    {
        // Goes through the virtual findWidget(), so a subclass that overrides the lookup changes
        // this too. Unknown names give null and leave no log entry.
        Widget* w = findWidget(c, name);
        if (w)
            m_log->push_back("acquire " + name);
        return w;
    }
    void releaseWidget(ChangeWidgetController*, const std::string& name) override
    {
        // Only logs: the widget stays in the map, so a test can inspect it after its release or
        // switch to it again.
        m_log->push_back("release " + name);
    }

    std::map<std::string, std::unique_ptr<RecordingWidget>> widgets;

private:
    CallLog* m_log;
};

// Screen services recording what the screens ask for.
class FakeScreenServices : public ScreenServices {
public:
    // One instance at a time: a second would replace the first, and the destruction of either sets
    // the global pointer to null.
    FakeScreenServices() { setScreenServices(this); }
    ~FakeScreenServices() override { setScreenServices(nullptr); }
    MessageQueue& messageQueue() override { return queue; }
    bool isReady() override { return ready; }
    void showExitQuestion() override { ++exitQuestions; }
    void changeLayout(const std::string& name, const std::string& transition) override
    {
        // Both arguments are joined into one entry, so an empty transition still leaves the slash,
        // as in "Shop/".
        layoutChanges.push_back(name + "/" + transition);
    }
    std::string currentLayoutName() override { return currentName; }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    std::string currentPlayList() override { return playList; }
    void setPlayList(const std::string& name) override { playList = name; }
    bool isWaitScreenDisabled() override { return waitDisabled; }

    MessageQueue queue;
    bool ready = true;
    int exitQuestions = 0;
    std::vector<std::string> layoutChanges;
    std::string currentName;
    std::vector<std::string> sounds;
    std::string playList;
    bool waitDisabled = false;
};

} // namespace screentest
