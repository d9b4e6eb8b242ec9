#pragma once

#include <functional>
#include <string>

// A documents file that did not load whole. Before anything is written in its place it is
// kept beside itself as "<file>.broken": moved when its bytes could not be read, copied
// from the text that was read otherwise. Until that has been done the file is not
// written over, so a fault in reading never costs the player what the file held.
class BrokenFile {
public:
    enum class Read { Missing, Unreadable, Read };
    // What this run does with the documents writes that follow a copy kept aside: written,
    // held until the start shows its first screen, or dropped because a damaged game file
    // stopped the start. The host's start-up hold sets it; the log line of a copy says it.
    enum class InPlace { Written, Held, Dropped };
    static void setWritesInPlace(InPlace inPlace);
    static InPlace writesInPlace();

    // Reads a file through the device: Missing when there is none (or no device),
    // Unreadable when it exists but its bytes cannot be read (no permission, an I/O error,
    // a folder in its place); an Unreadable file is noted to be moved aside.
    Read read(const std::string& path, std::string& text);

    // The file is to be moved aside (its bytes could not be read, or must not stay).
    void noteMove(const std::string& path);
    // The text read from the file did not load whole: the text is to be copied aside.
    void noteCopy(const std::string& path, std::string text);
    bool isPending() const { return m_kind != Kind::Nothing; }

    // Keeps the noted file aside; true when nothing (any longer) stands in the way of
    // writing over it. A failure is logged once, naming `what`, and tried again next time.
    bool keepAside(const char* what);

    // The name a file is kept aside under: "<path>.broken", or the first of
    // "<path>.broken-2", "-3", ... that does not exist, so that an earlier copy, which may
    // be the only whole one, is never replaced.
    static std::string copyName(const std::string& path, const std::function<bool(const std::string&)>& exists);

private:
    enum class Kind { Nothing, CopyText, MoveFile };
    Kind m_kind = Kind::Nothing;
    std::string m_path;
    std::string m_text;
    bool m_failureLogged = false;
};
