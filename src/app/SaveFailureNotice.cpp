/*
 * Turns the device's per-file write reports into one box per run of failures, by keeping the set
 * of paths that still fail.
 */
#include "app/SaveFailureNotice.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"

SaveFailureNotice::SaveFailureNotice(std::string savesFolder, ShowBox show)
    : m_savesFolder(std::move(savesFolder)), m_show(std::move(show))
{
    if (Device* device = Device::instance())
        device->setWriteFateCallback([this](const std::string& path, bool landed) { onWriteFate(path, landed); });
}

SaveFailureNotice::~SaveFailureNotice()
{
    // The callback captures this object, so it must not outlive it.
    if (Device* device = Device::instance())
        device->setWriteFateCallback(nullptr);
}

void SaveFailureNotice::onWriteFate(const std::string& path, bool landed)
{
    if (!path.starts_with(m_savesFolder))
        return;
    if (landed) {
        m_failing.erase(path);
        // All down again: a later failure is told anew.
        if (m_failing.empty() && m_shown) {
            m_shown = false;
            ofLog(OF_NOTICE, "Every save is written again.");
        }
        return;
    }
    // If a fails, the box appears; b then fails silently. After a lands, b still holds the run
    // open, and only b's landing rearms the box.
    m_failing.insert(path);
    if (m_shown)
        return;
    m_shown = true;
    ofLog(OF_WARNING, "The player is told that %s and the saves after it could not be written yet.", path.c_str());
    if (m_show)
        m_show(kTextKey, kButton);
}
