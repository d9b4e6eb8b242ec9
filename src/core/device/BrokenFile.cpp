/*
 * Remembers one file that failed to load and gets it out of the way before its path is written
 * again. read, noteMove or noteCopy records what to do, and keepAside does it; until that succeeds
 * the note stays and isPending holds. A new note replaces the one before it. The in-place state is
 * shared by all objects and here alters only the wording of the log.
 */
#include "core/device/BrokenFile.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"

#include <atomic>
#include <utility>

namespace {

constexpr int kMaxCopies = 20;

// Set by the host's start-up hold from its own thread-safe calls; read wherever a copy is kept.
std::atomic<BrokenFile::InPlace> s_inPlace{BrokenFile::InPlace::Written};

const char* inPlaceWords(BrokenFile::InPlace inPlace)
{
    switch (inPlace) {
    case BrokenFile::InPlace::Held:
        return "this run's state is written in its place once the start shows its first screen, and never if a "
               "damaged game file stops the start";
    case BrokenFile::InPlace::Dropped:
        return "a damaged game file stopped this start, so this run writes nothing in its place";
    case BrokenFile::InPlace::Written:
        break;
    }
    return "this run's state is written in its place";
}

} // namespace

void BrokenFile::setWritesInPlace(InPlace inPlace)
{
    s_inPlace.store(inPlace);
}

BrokenFile::InPlace BrokenFile::writesInPlace()
{
    return s_inPlace.load();
}

BrokenFile::Read BrokenFile::read(const std::string& path, std::string& text)
{
    text.clear();
    Device* device = Device::instance();
    if (device == nullptr)
        return Read::Missing;
    if (device->readFile(path, text))
        return Read::Read;
    // Drops whatever the failed read may have left, so the caller never sees part of a file.
    text.clear();
    // Asked only after the read has failed, to tell an absent file, which needs no rescue, from
    // one that must be kept.
    if (!device->fileExists(path))
        return Read::Missing;
    ofLog(OF_ERROR, "File %s exists but cannot be read; it is kept aside and not written over.", path.c_str());
    noteMove(path);
    return Read::Unreadable;
}

void BrokenFile::noteMove(const std::string& path)
{
    m_kind = Kind::MoveFile;
    m_path = path;
    m_text.clear();
    // A new note may log its own first failure.
    m_failureLogged = false;
}

void BrokenFile::noteCopy(const std::string& path, std::string text)
{
    m_kind = Kind::CopyText;
    m_path = path;
    m_text = std::move(text);
    m_failureLogged = false;
}

std::string BrokenFile::copyName(const std::string& path, const std::function<bool(const std::string&)>& exists)
{
    std::string copy = path + ".broken";
    // Each pass tests the name made before it: with ".broken" and ".broken-2" present, the result
    // is ".broken-3".
    for (int n = 2; n <= kMaxCopies && exists(copy); ++n)
        copy = path + ".broken-" + std::to_string(n);
    return copy;
}

bool BrokenFile::keepAside(const char* what)
{
    if (m_kind == Kind::Nothing)
        return true;
    Device* device = Device::instance();
    // The name is chosen afresh on each try, since copies may have appeared in between.
    const std::string copy =
        copyName(m_path, [device](const std::string& name) { return device != nullptr && device->fileExists(name); });
    // Unread bytes cannot be copied, but the file itself can still be moved.
    const bool kept = device != nullptr &&
                      (m_kind == Kind::CopyText ? device->writeFile(copy, m_text) : device->renameFile(m_path, copy));
    if (!kept) {
        if (!m_failureLogged) {
            m_failureLogged = true;
            ofLog(OF_ERROR, "%s %s could not be kept as %s; it is not written over, and both are tried again.", what,
                  m_path.c_str(), copy.c_str());
        }
        return false;
    }
    ofLog(OF_ERROR, "%s %s, which did not load whole, was kept as %s; %s.", what, m_path.c_str(), copy.c_str(),
          inPlaceWords(writesInPlace()));
    // Reached only on success; a failed try returns earlier with the note intact.
    m_kind = Kind::Nothing;
    m_text.clear();
    m_failureLogged = false;
    return true;
}
