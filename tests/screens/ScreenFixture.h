/*
 * Gives screen tests a ready environment: registered classes, an application pointing at the test
 * resources, a fake device holding their files and a virtual screen of fixed size. Fixtures derive
 * from it and call its SetUp before loading any layout. A separate delegate connects a widget
 * switcher to a layout registry and logs each change.
 */
#pragma once

#include "ScreenTestSupport.h"
#include "support/TestPaths.h"

#include "animation/ActionLoader.h"
#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/WidgetTypes.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/LayoutSwitchAnimation.h"
#include "screens/ScreenTypes.h"
#include "support/FakeDevice.h"
#include "support/FakeWidgetServices.h"

#include <gtest/gtest.h>

namespace screentest {

// The application's side of the main switcher: screens from the registry; the incoming
// screen becomes the current one.
class RegistryDelegate : public ChangeWidgetControllerDelegate {
public:
    // Keeps references only, so the registry and the widget services must outlive the delegate.
    RegistryDelegate(LayoutManager& layouts, testsupport::FakeWidgetServices& widgets)
        : m_layouts(layouts), m_widgets(widgets)
    {
    }
    void willChange(ChangeWidgetController*, const std::string& name) override
    {
        // The incoming screen becomes current before the change runs, not after it. It is looked
        // up without taking a use.
        m_widgets.currentLayout = m_layouts.find(name);
        calls.push_back("will " + name);
    }
    void didChange(ChangeWidgetController*, const std::string& name) override { calls.push_back("did " + name); }
    Widget* findWidget(ChangeWidgetController*, const std::string& name) override { return m_layouts.find(name); }
    // Takes a use of the screen, to be given back through releaseWidget; findWidget only looks.
    Widget* acquireWidget(ChangeWidgetController*, const std::string& name) override { return m_layouts.acquire(name); }
    void releaseWidget(ChangeWidgetController*, const std::string& name) override { m_layouts.release(name); }

    CallLog calls;

private:
    LayoutManager& m_layouts;
    testsupport::FakeWidgetServices& m_widgets;
};

// Our resources as the application's, a 1024 x 768 virtual screen and every widget,
// action and screen class registered.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        registerAnimationFactories(FactoryRegistry::instance());
        registerScreenTypes(FactoryRegistry::instance());
        widgets.virtualWidth = 1024.0f;
        widgets.virtualHeight = 768.0f;
        // The folders are set before the application is installed, so whoever asks the instance
        // for a path finds them in place.
        application.setResourceFolder(testsupport::resourcesDir().string());
        application.setAspectFolder("1024x768");
        Application::setInstance(&application);
        // The fake device has to be installed before the aspect files can be added to it.
        device = &testsupport::FakeDevice::install();
        const auto aspect = testsupport::resourcesDir() / "aspect";
        device->addFilesFrom(aspect, aspect.string());
    }
    // The instance points at a member of this fixture, so it is cleared before the member is
    // destroyed. A derived TearDown that needs the application must do its work before calling
    // this one.
    void TearDown() override { Application::setInstance(nullptr); }

    std::string layoutsFile() const { return application.aspectPath("layouts.xml"); }

    testsupport::FakeWidgetServices widgets;
    FakeScreenServices services;
    Application application;
    testsupport::FakeDevice* device = nullptr;
};

} // namespace screentest
