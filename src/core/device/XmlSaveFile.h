#pragma once

#include "core/device/BrokenFile.h"

#include <functional>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// One XML save of the documents folder: read with a bound on its nesting, kept aside when it
// does not load (BrokenFile), written whole with one tab per level. Log lines name the file
// by `what` ("Planet save") and say what the game does instead (`fallback`).
class XmlSaveFile {
public:
    XmlSaveFile(std::string what, std::string fallback, int maxDepth);

    // Parses the text; false, logged with the path, when it nests deeper than the bound, is
    // not UTF-8 (raw or through a character reference), is not XML or holds no element.
    bool parse(const std::string& text, const std::string& path, TiXmlDocument& document) const;
    // Parses the text as `parse` does, but reads each byte that is not UTF-8 (raw, or through a
    // character reference) as U+FFFD instead of refusing the text; `mended` tells (logged). For
    // files whose refusal would lose what cannot be had again.
    bool parseMended(const std::string& text, const std::string& path, TiXmlDocument& document, bool& mended) const;
    // Reads the file and hands its text to `apply`; a text that `apply` refuses and that is
    // not blank is noted to be kept aside before the next save. A missing file changes nothing.
    void load(const std::string& path, const std::function<bool(const std::string&)>& apply);
    // Writes the element's print in place of the file (on the device's writer thread where it
    // has one); a failure is logged, and so is (once) a print that needed mending.
    void save(const std::string& path, const TiXmlElement& root);
    // The print of the element, one tab per level. A name, attribute or text that is not
    // UTF-8 is printed with U+FFFD for each bad byte (`mended` tells), so that the print always
    // reads back.
    static std::string print(const TiXmlElement& root, bool* mended = nullptr);

    const std::string& what() const { return m_what; }
    const std::string& fallback() const { return m_fallback; }

private:
    std::string m_what;
    std::string m_fallback;
    int m_maxDepth;
    BrokenFile m_broken;
    bool m_mendLogged = false;
};
