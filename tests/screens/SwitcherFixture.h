#pragma once

#include "ScreenTestSupport.h"

#include "core/app/FactoryRegistry.h"
#include "screens/ScreenTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screentest {

// A switcher over the screens "A", "B", "C" and "W" of a recording delegate.
class Switcher : public ::testing::Test {
protected:
    static constexpr ZTime kFrame = ZTime::fromMilliseconds(50.0);

    void SetUp() override
    {
        registerScreenTypes(FactoryRegistry::instance());
        for (const char* name : {"A", "B", "C", "W"})
            delegate.add(name);
        controller.setDelegate(&delegate);
    }

    // Runs frames until the switcher is idle and has nothing queued.
    void settle(ZTime dt = kFrame)
    {
        for (int i = 0; i < 100 && (controller.isBusy() || controller.getState() != ChangeWidgetController::IDLE); ++i)
            controller.update(dt);
    }
    void go(const std::string& name, const std::string& transition = "")
    {
        controller.change(name, transition);
        settle();
    }
    std::vector<std::string> history() { return {controller.getHistory().begin(), controller.getHistory().end()}; }

    CallLog log;
    FakeScreenServices services;
    FakeSwitchDelegate delegate{&log};
    ChangeWidgetController controller;
};

} // namespace screentest
