/*
 * Implements the file system and store of the in-memory device. Every file operation works on one
 * sorted map of full paths, in which a folder is no more than a shared prefix, so listing and
 * removing a folder both walk the stretch of the map that starts with it. Switches set by the test
 * make reads, writes and renames fail. The store answers within the call itself, so no test has to
 * wait for a callback.
 */
#include "support/FakeDevice.h"

#include "support/TestPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace testsupport {

namespace {

// The closing slash keeps "save" from also matching "save2/a". An empty folder stays empty, a
// prefix that matches every file.
std::string withSlash(const std::string& folder)
{
    return !folder.empty() && folder.back() != '/' ? folder + "/" : folder;
}

} // namespace

FakeDevice::FakeDevice() = default;
FakeDevice::~FakeDevice() = default;

FakeDevice& FakeDevice::install()
{
    auto* device = new FakeDevice();
    Device::setInstance(device);
    return *device;
}

void FakeDevice::addFilesFrom(const std::filesystem::path& folder, const std::string& prefix)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // The generic form has forward slashes on every platform, which listDirectory needs to
            // split names.
            const auto relative = std::filesystem::relative(entry.path(), folder).generic_string();
            m_files[withSlash(prefix) + relative] = readFileBytes(entry.path());
        }
    }
}

int FakeDevice::readCount(const std::string& path) const
{
    const auto it = m_readCounts.find(path);
    return it != m_readCounts.end() ? it->second : 0;
}

bool FakeDevice::readFile(const std::string& path, std::string& out)
{
    // Counted before the outcome is known, so failed reads count too.
    ++m_readCounts[path];
    // Runs before the lookup, so a file the callback sets or removes already affects this read.
    if (onRead)
        onRead(path);
    const auto it = m_files.find(path);
    if (it == m_files.end() || unreadableFiles.contains(path)) {
        out.clear();
        return false;
    }
    out = it->second;
    return true;
}

bool FakeDevice::writeFile(const std::string& path, const std::string& data)
{
    if (writesFail) {
        return false;
    }
    m_files[path] = data;
    unreadableFiles.erase(path);
    return true;
}

bool FakeDevice::renameFile(const std::string& from, const std::string& to)
{
    const auto it = m_files.find(from);
    if (writesFail || it == m_files.end())
        return false;
    // Without this early return the erase below would delete the file just renamed to itself.
    if (from == to)
        return true;
    m_files[to] = std::move(it->second);
    m_files.erase(from);
    // The mark follows the content: a readable file moved over an unreadable one makes that path
    // readable again.
    if (unreadableFiles.erase(from) != 0)
        unreadableFiles.insert(to);
    else
        unreadableFiles.erase(to);
    return true;
}

// With "save/a" and "save/b/1" and "save/b/2" stored, listing "save" gives a with 0 and b once
// with 1. Entries are appended to what `out` holds, and the result is false when nothing lies
// under the folder.
bool FakeDevice::listDirectory(const std::string& path, std::vector<DirectoryEntry>& out)
{
    const std::string prefix = withSlash(path);
    std::set<std::string> folders;
    std::vector<DirectoryEntry> entries;
    bool found = false;
    // The names under a folder sit together in the sorted map, from the folder's prefix on.
    for (auto it = m_files.lower_bound(prefix); it != m_files.end(); ++it) {
        const std::string& file = it->first;
        if (file.compare(0, prefix.size(), prefix) != 0) {
            break;
        }
        found = true;
        const std::string rest = file.substr(prefix.size());
        const auto slash = rest.find('/');
        if (slash == std::string::npos) {
            entries.push_back({path, rest, 0});
        } else if (folders.insert(rest.substr(0, slash)).second) {
            entries.push_back({path, rest.substr(0, slash), 1});
        }
    }
    // Only the new entries are turned round; those already in `out` keep their place.
    if (listInReverse) {
        out.insert(out.end(), entries.rbegin(), entries.rend());
    } else {
        out.insert(out.end(), entries.begin(), entries.end());
    }
    return found;
}

bool FakeDevice::removeDirectory(const std::string& path)
{
    const std::string prefix = withSlash(path);
    bool removed = false;
    for (auto it = m_files.lower_bound(prefix);
         it != m_files.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = m_files.erase(it);
        removed = true;
    }
    return removed;
}

void FakeDevice::requestProducts(std::vector<InAppItem>& items, ZMutex*, ProductsReadyCallback callback)
{
    // Built apart because `items` is still being searched for the ids asked. The answer comes in
    // the order of storeProducts, and ids the store does not know are left out.
    std::vector<InAppItem> answer;
    for (const InAppItem& known : storeProducts) {
        if (std::any_of(items.begin(), items.end(), [&](const InAppItem& asked) { return asked.id == known.id; }))
            answer.push_back(known);
    }
    items = std::move(answer);
    // Set before the callback, so a callback that asks for the state sees this request's result.
    m_productsState = items.empty() ? 1 : 0;
    if (callback) {
        callback();
    }
}

void FakeDevice::restorePurchases(std::vector<InAppPurchase>&, ZMutex*, RestoreCallback callback)
{
    // Reports false at once and leaves the purchase list as it was.
    if (callback) {
        callback(false);
    }
}

// Core tests never draw. The buffer class lives in the render library, which the core tests
// do not link, so not even an empty pointer of it can be returned here.
std::unique_ptr<OGLVertexBuffer> FakeDevice::createVertexBuffer(unsigned)
{
    std::fprintf(stderr, "FakeDevice::createVertexBuffer: the fake device makes no vertex buffers\n");
    std::abort();
}

} // namespace testsupport
