/*
 * Records file steps while holding, in order, and hands them back on release() or discards them on
 * drop(). Beside the list, m_view keeps the latest outcome for each path, so view() and
 * viewFolder() can answer as if the steps had been done. The mode goes from Off to Holding with
 * start(), then back to Off or on to Dropping. Each change also switches how BrokenFile treats
 * writes in place, and m_lock guards the shared state.
 */
#include "linux/StartupWriteHold.h"

#include "core/device/BrokenFile.h"

#include <algorithm>
#include <utility>

namespace host {

StartupWriteHold::~StartupWriteHold()
{
    if (m_mode != Mode::Off)
        BrokenFile::setWritesInPlace(BrokenFile::InPlace::Written);
}

void StartupWriteHold::start()
{
    std::lock_guard lock(m_lock);
    if (m_mode == Mode::Off) {
        m_mode = Mode::Holding;
        BrokenFile::setWritesInPlace(BrokenFile::InPlace::Held);
    }
}

StartupWriteHold::Mode StartupWriteHold::mode() const
{
    std::lock_guard lock(m_lock);
    return m_mode;
}

// True means the step was taken over here; false leaves it to the caller. While dropping, steps
// are still accepted and still update the view, but are not recorded.
bool StartupWriteHold::take(Step step)
{
    std::lock_guard lock(m_lock);
    if (m_mode == Mode::Off)
        return false;
    const bool holding = m_mode == Mode::Holding;
    switch (step.kind) {
    case Step::Kind::GroupBegin:
        ++m_openGroups;
        break;
    case Step::Kind::GroupEnd:
        // A group begun before the hold ends where it began.
        if (m_openGroups == 0)
            return false;
        --m_openGroups;
        break;
    case Step::Kind::Remove:
        step.path = normal(step.path);
        m_view[step.path] = std::nullopt;
        break;
    case Step::Kind::WriteLater:
        step.path = normal(step.path);
        m_view[step.path] = step.data;
        // As the save writer does, a later write replaces one still waiting, unless a group
        // boundary or another kind of step for the file lies between them.
        for (auto it = m_steps.rbegin(); holding && it != m_steps.rend(); ++it) {
            if (it->kind == Step::Kind::GroupBegin || it->kind == Step::Kind::GroupEnd)
                break;
            if (it->path == step.path) {
                // With later writes for a, b and a again, the list becomes b, a. If a removal of a
                // lies between its two writes, both stay. The erase invalidates the iterator, so
                // the loop must end right after it.
                if (it->kind == Step::Kind::WriteLater)
                    m_steps.erase(std::next(it).base());
                break;
            }
        }
        break;
    case Step::Kind::WriteNow:
        step.path = normal(step.path);
        m_view[step.path] = step.data;
        break;
    }
    if (holding)
        m_steps.push_back(std::move(step));
    return true;
}

// An empty outer value means no step touched the path; an empty inner one means it was removed.
std::optional<std::optional<std::string>> StartupWriteHold::view(const std::string& path) const
{
    std::lock_guard lock(m_lock);
    if (m_view.empty())
        return std::nullopt;
    const auto it = m_view.find(normal(path));
    if (it == m_view.end())
        return std::nullopt;
    return it->second;
}

std::map<std::string, bool> StartupWriteHold::viewFolder(const std::string& folder) const
{
    std::string prefix = normal(folder);
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    std::map<std::string, bool> found;
    std::lock_guard lock(m_lock);
    for (const auto& [path, data] : m_view)
        if (path.size() > prefix.size() && path.starts_with(prefix) &&
            path.find('/', prefix.size()) == std::string::npos)
            found[path.substr(prefix.size())] = data.has_value();
    return found;
}

std::vector<StartupWriteHold::Step> StartupWriteHold::release()
{
    std::lock_guard lock(m_lock);
    if (m_mode != Mode::Holding)
        return {};
    m_mode = Mode::Off;
    BrokenFile::setWritesInPlace(BrokenFile::InPlace::Written);
    // The groups begun while holding begin for real when their steps are done.
    m_openGroups = 0;
    m_view.clear();
    return std::exchange(m_steps, {});
}

std::optional<std::size_t> StartupWriteHold::drop()
{
    std::lock_guard lock(m_lock);
    // Only a start still held is dropped: once released (or never held) the game's writes go on.
    if (m_mode != Mode::Holding)
        return std::nullopt;
    // Group boundaries are left out of the count. The view is kept, so readers go on seeing the
    // results of the dropped steps.
    const auto dropped = static_cast<std::size_t>(std::count_if(m_steps.begin(), m_steps.end(), [](const Step& step) {
        return step.kind != Step::Kind::GroupBegin && step.kind != Step::Kind::GroupEnd;
    }));
    m_steps.clear();
    m_mode = Mode::Dropping;
    BrokenFile::setWritesInPlace(BrokenFile::InPlace::Dropped);
    return dropped;
}

std::string StartupWriteHold::normal(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    // Runs of slashes become one, so "a//b" and "a/b" share an entry; a trailing slash is kept.
    for (const char c : path)
        if (c != '/' || out.empty() || out.back() != '/')
            out += c;
    return out;
}

} // namespace host
