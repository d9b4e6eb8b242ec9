#pragma once

// What the fuzz targets of the game's readers share: a fresh in-memory device holding the
// shipped content (resources/data, under "data/"), an application whose documents folder
// is "docs", and the real condition kinds. One Session per input, so that nothing one
// input leaves behind reaches the next.

#include "core/app/Application.h"
#include "core/device/Device.h"
#include "game/ConditionTypes.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <map>
#include <memory>
#include <string>

namespace fuzzsupport {

// The shipped content, read from disk once.
inline const std::map<std::string, std::string>& content()
{
    static const std::map<std::string, std::string> files = [] {
        testsupport::FakeDevice reader;
        reader.addFilesFrom(testsupport::resourcesDir() / "data", "data");
        return reader.files();
    }();
    return files;
}

class Session {
public:
    Session()
    {
        static const bool registered = [] {
            registerConditionTypes();
            return true;
        }();
        (void)registered;
        device = &testsupport::FakeDevice::install();
        for (const auto& [path, text] : content())
            device->setFile(path, text);
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
        application->setDocumentsFolder("docs");
    }
    ~Session()
    {
        Application::setInstance(nullptr);
        application.reset();
        Device::setInstance(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::string file(const std::string& path) const
    {
        auto it = device->files().find(path);
        return it != device->files().end() ? it->second : std::string();
    }

    testsupport::FakeDevice* device = nullptr;
    std::unique_ptr<Application> application;
};

} // namespace fuzzsupport
