/*
 * Lists a folder through the Device and passes the names that do not start with a dot to a
 * delegate, within the same call.
 */
#include "online/ofxDirList.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"

void ofxDirList::listDir(const std::string& folder, ofxDirListDelegate& delegate)
{
    std::vector<std::string> names;
    std::vector<Device::DirectoryEntry> entries;
    Device* device = Device::instance();
    // A failure is logged and the method goes on, so the delegate is called either way.
    if (device == nullptr || !device->listDirectory(folder, entries))
        ofLog(OF_ERROR, "ofxDirList: cannot list \"%s\"", folder.c_str());
    for (const auto& entry : entries) {
        if (!entry.name.empty() && entry.name.front() != '.')
            names.push_back(entry.name);
    }
    delegate.onDirListed(names);
}
