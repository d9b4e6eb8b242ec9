/*
 * Finds the language folders under a root, picks one for a requested code and serves its texts,
 * links and letters from maps in memory. A code passes through resolveLanguage to a folder, which
 * readFolder turns into a set of tables; setLanguage puts them in use, either reading them itself
 * or taking what prepareLanguage read earlier. Listing the folders forgets the current code, so
 * the next setLanguage loads again. Static look-ups and plural forms go through one process-wide
 * instance, while the other look-ups use the object they are called on.
 */
#include "core/localization/Localization.h"

#include "core/device/Device.h"
#include "core/localization/CharsetRetriever.h"
#include "core/text/OfUtils.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlParse.h"
#include "core/time/Random.h"
#include "core/time/TimeFormat.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

// Filled by readFolder without touching the members in use; loadFolder and setLanguage then move
// the contents over.
struct Localization::FolderTables {
    TextMap texts;
    std::map<std::string, std::string> links;
    AlphabetIndex letters;
    AlphabetSortOrder sortOrder;
};

// The folder path is what setLanguage compares to decide whether these tables fit the language it
// is about to load.
struct Localization::Prepared {
    std::string folder;
    FolderTables tables;
    CharsetRetriever characters;
};

namespace {

// Not owned. The destructor clears it when it points to the object being destroyed, so it does not
// dangle.
Localization* g_localization = nullptr;

// The whole resource file; a missing or unreadable file reads as empty.
std::string readResource(const std::string& path)
{
    std::string content;
    Device* device = Device::instance();
    if (!device || !device->readResourceFile(path, content)) {
        content.clear();
    }
    return content;
}

// Entry names of a folder in ascending byte order, without names that begin with a dot.
std::vector<std::string> listFolder(const std::string& folder)
{
    std::vector<std::string> names;
    Device* device = Device::instance();
    if (!device) {
        return names;
    }
    std::vector<Device::DirectoryEntry> entries;
    if (!device->listDirectory(folder, entries)) {
        return names;
    }
    for (const auto& entry : entries) {
        if (!entry.name.empty() && entry.name[0] != '.') {
            names.push_back(entry.name);
        }
    }
    // readFolder depends on this order: when two tables hold the same key, the order of reading
    // decides which text stays.
    std::sort(names.begin(), names.end());
    return names;
}

// The parsed document of a resource file, or nothing when the file is missing or empty. A
// file that does not parse is reported once here and then treated as empty.
std::unique_ptr<TiXmlDocument> readXml(const std::string& path)
{
    const std::string content = readResource(path);
    if (content.empty()) {
        return nullptr;
    }
    auto document = std::make_unique<TiXmlDocument>();
    parseXml(*document, content);
    if (document->Error()) {
        ofLog(OF_WARNING, "Localization: %s is not valid XML (%s, row %d); it is ignored.", path.c_str(),
              document->ErrorDesc(), document->ErrorRow());
        return nullptr;
    }
    return document;
}

// The root element when it carries the expected name.
const TiXmlElement* rootNamed(const TiXmlDocument* document, const char* name)
{
    if (!document) {
        return nullptr;
    }
    // The element belongs to the document, so callers keep the document in a local for as long as
    // they walk the entries.
    const TiXmlElement* root = document->RootElement();
    return root && root->ValueStr() == name ? root : nullptr;
}

std::string attribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? value : std::string();
}

std::string elementText(const TiXmlElement* element)
{
    // GetText gives null when the element does not start with text, so an entry without any reads
    // as an empty string.
    const char* text = element->GetText();
    return text ? text : std::string();
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string expandLineBreakMarks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a lone backslash at the end as it is. There is no escape for the
        // mark itself: two backslashes and an "n" become one backslash and a line feed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result.push_back('\n');
            ++i;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

std::string stripBreakMarks(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != '|') {
            result.push_back(c);
        }
    }
    return result;
}

Localization::Localization(std::string rootFolder, const std::string& defaultCode)
    : m_rootFolder(std::move(rootFolder)), m_defaultCode(toUpper(defaultCode))
{
}

Localization::~Localization()
{
    // Another object may have become the instance since, and its registration must survive the end
    // of this one.
    if (g_localization == this) {
        setInstance(nullptr);
    }
}

std::string Localization::translate(const std::string& key)
{
    const Localization* localization = instance();
    if (localization == nullptr || key.empty())
        return key;
    const auto it = localization->m_texts.find(key);
    if (it != localization->m_texts.end())
        return it->second;
    // Unlike getText, a miss here is also checked for a warning, since the key is about to stand
    // in for the text.
    localization->warnOfShownKeys(key);
    return key;
}

namespace {

// Capitals and digits in at least two parts joined by "_", as the string tables name texts.
bool looksLikeKey(std::string_view word)
{
    // The first character must be a capital, so a "_" is never at index 0 and the look at word[i -
    // 1] below stays in range. IS_RTL passes; MENU has no "_" and A__B has an empty part, so both
    // fail.
    if (word.size() < 4 || word.front() < 'A' || word.front() > 'Z' || word.back() == '_')
        return false;
    bool joined = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == '_') {
            if (word[i - 1] == '_')
                return false;
            joined = true;
        } else if ((c < 'A' || c > 'Z') && (c < '0' || c > '9')) {
            return false;
        }
    }
    return joined;
}

} // namespace

void Localization::warnOfShownKeys(std::string_view shown) const
{
    if (m_texts.empty())
        return;
    std::size_t at = 0;
    while (at < shown.size()) {
        const std::size_t end = std::min(shown.find_first_of(" \t\n\r", at), shown.size());
        const std::string_view word = shown.substr(at, end - at);
        // Steps over the blank that ended the word. Two blanks in a row give an empty word, which
        // looksLikeKey refuses by its length.
        at = end + 1;
        if (!looksLikeKey(word) || m_warnedKeys.contains(word))
            continue;
        // Recorded before logging, so a text drawn again and again warns once for each key. The
        // set is mutable because the look-ups that lead here are const.
        m_warnedKeys.emplace(word);
        const bool known = m_texts.contains(std::string(word));
        // The view has no terminating NUL of its own, so the length is passed along with the
        // pointer.
        ofLog(OF_WARNING, "Localization: the text key %.*s is shown by its name (%s in language %s).",
              static_cast<int>(word.size()), word.data(), known ? "not translated" : "it has no text",
              m_currentCode.c_str());
    }
}

Localization* Localization::instance()
{
    return g_localization;
}

void Localization::setInstance(Localization* localization)
{
    g_localization = localization;
    if (localization) {
        // The callback reads the global at each call instead of capturing the pointer, so it
        // follows a later change of instance.
        setTimeSpanTextSource(
            [](const std::string& key) { return g_localization ? g_localization->getText(key) : key; });
    } else {
        setTimeSpanTextSource(nullptr);
    }
}

void Localization::setRootFolder(const std::string& folder)
{
    m_rootFolder = folder;
    // What was prepared belongs to the old root. Emptying the language list makes the listing
    // below read the new root, which also clears the current code. The loaded texts stay until the
    // next setLanguage.
    m_prepared.reset();
    m_languages.clear();
    listLanguages(false);
}

std::set<std::string> Localization::listLanguages(bool reload)
{
    if (reload) {
        m_languages.clear();
        m_substitutions.clear();
        m_prepared.reset();
    }
    if (reload || m_substitutions.empty()) {
        readSubstitutions();
    }
    // An empty list counts as not read yet. Reading the folders has a side effect that callers
    // must allow for: it clears m_currentCode and m_languageSet.
    if (m_languages.empty()) {
        readLanguageFolders();
    }
    std::set<std::string> codes;
    for (const auto& [code, folder] : m_languages) {
        codes.insert(code);
    }
    return codes;
}

void Localization::readSubstitutions()
{
    const auto document = readXml(m_rootFolder + "/subst.xml");
    const TiXmlElement* root = rootNamed(document.get(), "Substitutions");
    if (!root) {
        return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("Substitution"); entry;
         entry = entry->NextSiblingElement("Substitution")) {
        const std::string from = attribute(entry, "from");
        const std::string to = attribute(entry, "to");
        if (!from.empty() && !to.empty()) {
            // Both codes are kept in upper case to match the keys of m_languages. When a "from"
            // code is repeated, the last entry wins.
            m_substitutions[toUpper(from)] = toUpper(to);
        }
    }
}

void Localization::readLanguageFolders()
{
    // With the code and the flag gone, setLanguage does not take a repeated code for one already
    // loaded and reads the folder found now.
    m_currentCode.clear();
    m_languageSet = false;
    for (const std::string& name : listFolder(m_rootFolder)) {
        // A name with a dot is taken for a file, not a language folder, and is skipped without
        // looking for a marker.
        if (name.find('.') != std::string::npos) {
            continue;
        }
        if (!readResource(m_rootFolder + "/" + name + "/" + m_markerFile).empty()) {
            // The name is kept as spelled because paths are built from it, while look-ups use the
            // upper-case code. Names that differ only in case share one code, and the later one in
            // byte order stays.
            m_languages[toUpper(name)] = name;
        }
    }
}

std::string Localization::resolveLanguage(const std::string& code)
{
    if (m_languages.empty()) {
        listLanguages(false);
    }
    std::string resolved = toUpper(code);
    if (m_languages.count(resolved) == 0) {
        resolved = detectLanguage();
    }
    const auto substitution = m_substitutions.find(resolved);
    // A substitution applies even to a code that has a folder, but only when its target has one
    // too; otherwise the code stays. The look-up here is a single step: with A to B and B to C, a
    // resolved A ends at B.
    if (substitution != m_substitutions.end() && m_languages.count(substitution->second) != 0) {
        resolved = substitution->second;
    }
    return resolved;
}

std::string Localization::detectLanguage()
{
    if (!m_detectedCode.empty()) {
        return m_detectedCode;
    }
    // Stays the answer without a device, without a preferred language, or when neither that
    // language nor its substitute has a folder. It is not checked for a folder itself, so callers
    // must still look the code up.
    std::string result = m_defaultCode;
    listLanguages(false);
    std::vector<std::string> preferred;
    if (Device* device = Device::instance()) {
        preferred = device->getPreferredLanguage();
    }
    if (!preferred.empty()) {
        const std::string wanted = toUpper(preferred.front());
        const auto substitution = m_substitutions.find(wanted);
        if (m_languages.count(wanted) != 0) {
            result = wanted;
        } else if (substitution != m_substitutions.end() && m_languages.count(substitution->second) != 0) {
            result = substitution->second;
        }
    }
    m_detectedCode = toUpper(result);
    return m_detectedCode;
}

void Localization::setLanguage(const std::string& code, CharsetRetriever& charset)
{
    const std::string wanted = toUpper(code);
    // Has to come before the check below: if no folders are known yet, listing them clears
    // m_languageSet, and the check then lets the load go ahead.
    listLanguages(false);
    // The empty code is a request too (for the detected language), so an empty current
    // code alone does not mean it is already loaded.
    if (m_languageSet && wanted == m_currentCode) {
        return;
    }
    m_texts.clear();
    m_links.clear();
    // Resolving may list the folders again and clear the current code and the flag, so both are
    // set only after it.
    const std::string resolved = resolveLanguage(code);
    m_currentCode = wanted;
    m_languageSet = true;
    // Taken out of the member whatever happens next, so tables prepared for another folder are
    // freed at the end of this call and not kept for a later one.
    const std::unique_ptr<Prepared> prepared = std::move(m_prepared);
    const auto folder = m_languages.find(resolved);
    if (folder != m_languages.end()) {
        const std::string path = joinPath(m_rootFolder, folder->second);
        if (prepared && prepared->folder == path) {
            m_texts = std::move(prepared->tables.texts);
            m_links = std::move(prepared->tables.links);
            m_letters = std::move(prepared->tables.letters);
            m_sortOrder = std::move(prepared->tables.sortOrder);
            // Each member is one character as the texts cut it: added alone, it stays itself.
            for (const std::string& character : prepared->characters.chars()) {
                charset.addUtf8CharsToSet(character);
            }
        } else {
            m_texts = loadFolder(path);
            collectCharacters(charset);
        }
    }
    // A missing key comes back as "IS_RTL", which is not "1", so a language without the entry, or
    // without a folder, counts as left to right.
    m_rightToLeft = getText("IS_RTL") == "1";
}

void Localization::prepareLanguage(const std::string& code)
{
    m_prepared.reset();
    listLanguages(false);
    const auto folder = m_languages.find(resolveLanguage(code));
    if (folder == m_languages.end()) {
        return;
    }
    auto prepared = std::make_unique<Prepared>();
    prepared->folder = joinPath(m_rootFolder, folder->second);
    // Read aside: the tables in use stay untouched while this runs off the main thread.
    prepared->tables.sortOrder = m_sortOrder;
    readFolder(prepared->folder, prepared->tables);
    // Gathering the characters now spares setLanguage the walk through every text; it only has to
    // add the distinct ones.
    for (const auto& [key, text] : prepared->tables.texts) {
        prepared->characters.addUtf8CharsToSet(text);
    }
    // Stored last, so the member holds either nothing or a completely read folder.
    m_prepared = std::move(prepared);
}

std::string Localization::languageFolder(const std::string& code)
{
    const auto folder = m_languages.find(resolveLanguage(code));
    return folder != m_languages.end() ? joinPath(m_rootFolder, folder->second) : std::string();
}

std::string Localization::getText(const std::string& key, bool emptyIfMissing) const
{
    const auto it = m_texts.find(key);
    if (it != m_texts.end()) {
        return it->second;
    }
    return emptyIfMissing ? std::string() : key;
}

std::string Localization::getPluralText(const std::string& key, int count) const
{
    // A variant counts as found when the look-up gives something other than its own key.
    const auto lookUp = [](const std::string& variant) -> std::optional<std::string> {
        if (!g_localization) {
            return std::nullopt;
        }
        std::string text = g_localization->getText(variant);
        if (text == variant) {
            return std::nullopt;
        }
        return text;
    };
    // 64-bit so that the most negative count has an absolute value.
    const std::int64_t n = std::llabs(static_cast<long long>(count));
    // The last two digits decide, so 112 is treated like 12. For 21 the order is x1KEY, 1KEY,
    // 1xKEY, KEY. For 12 it is x2KEY, 1xKEY, KEY, because a teen skips the plain digit form. For
    // 105 the two digits give 5, so it starts at 5KEY.
    const std::int64_t tens = n % 100;
    const std::string digit(1, static_cast<char>('0' + n % 10));
    bool teens = false;
    if (tens >= 10) {
        if (auto text = lookUp("x" + digit + key)) {
            return *text;
        }
        teens = tens < 20;
    }
    if (!teens) {
        if (auto text = lookUp(digit + key)) {
            return *text;
        }
    }
    if (n != 1 && n != 2) {
        if (auto text = lookUp("1x" + key)) {
            return *text;
        }
    }
    return g_localization ? g_localization->getText(key) : key;
}

std::string Localization::getLink(const std::string& key) const
{
    const auto it = m_links.find(key);
    return it != m_links.end() ? it->second : std::string();
}

std::string Localization::randomKeyWithPrefix(const std::string& prefix) const
{
    // Keys with a common prefix are one run of the byte-ordered map.
    const auto first = m_texts.lower_bound(prefix);
    auto last = first;
    std::size_t count = 0;
    while (last != m_texts.end() && last->first.compare(0, prefix.size(), prefix) == 0) {
        ++last;
        ++count;
    }
    // Also guards the remainder below, which is undefined for a count of 0. An empty prefix
    // matches every key.
    if (count == 0) {
        return std::string();
    }
    // The remainder lies between 0 and count - 1, so the step from the first match stays inside
    // the run.
    return std::next(first, static_cast<std::ptrdiff_t>(Random::next() % count))->first;
}

std::string Localization::getRandomText(const std::string& prefix) const
{
    const std::string key = randomKeyWithPrefix(prefix);
    return key.empty() ? std::string() : getText(key);
}

std::string Localization::mapLetters(std::string_view text) const
{
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Cuts the text as CharsetRetriever does, so a sequence cut short at the end is looked up
        // with the bytes that are left. Each character is looked up once and its replacement is
        // not mapped again.
        const std::size_t length =
            std::min(utf8SequenceLength(static_cast<unsigned char>(text[pos])), text.size() - pos);
        const std::string letter(text.substr(pos, length));
        const auto it = m_letters.find(letter);
        result += it != m_letters.end() ? it->second : letter;
        pos += length;
    }
    return result;
}

Localization::TextMap Localization::loadFolder(const std::string& folder)
{
    FolderTables tables;
    tables.sortOrder = m_sortOrder;
    readFolder(folder, tables);
    m_letters = std::move(tables.letters);
    m_sortOrder = std::move(tables.sortOrder);
    // Links are merged into those already held, and the new value wins for a shared key; the
    // letter table above is replaced whole. setLanguage empties the links first, so there nothing
    // is carried over.
    for (auto& [key, link] : tables.links) {
        m_links[key] = std::move(link);
    }
    // A member of a local is not moved on return by itself; without the move the whole map would
    // be copied.
    return std::move(tables.texts);
}

void Localization::readFolder(const std::string& folder, FolderTables& tables) const
{
    // The ranks stay unless the folder brings an alphabet of its own.
    tables.sortOrder.reset();
    for (const std::string& name : listFolder(folder)) {
        if (name.find(".xml") == std::string::npos) {
            continue;
        }
        const std::string path = joinPath(folder, name);
        // These two names are picked out first because their files have other root elements;
        // loadStringTable would find no "Localization" root in them and add nothing.
        if (name == "alphabet.xml") {
            tables.letters.clear();
            readLetterMap(path, tables.letters);
            tables.sortOrder.load(path);
        } else if (name == "knowledge.xml") {
            readLinks(path, tables.links);
        } else {
            loadStringTable(path, name, tables.texts);
        }
    }
}

void Localization::loadStringTable(const std::string& path, const std::string& fileName, TextMap& texts) const
{
    const auto document = readXml(path);
    const TiXmlElement* root = rootNamed(document.get(), "Localization");
    if (!root) {
        return;
    }
    Device* device = Device::instance();
    const std::string gameId = device ? device->getGameID() : std::string();
    // A file whose name contains the game id is a product table. It overrides other tables and is
    // read whatever platforms its root lists.
    const bool productTable = fileNameOf(fileName).find(gameId) != std::string::npos;
    bool overrideTable = productTable;
    if (const char* platforms = root->Attribute("platform")) {
        const std::string platform = device ? device->getPlatform() : std::string();
        std::vector<std::string> names;
        splitString(names, platforms, " ,;", true);
        const bool forThisPlatform = std::find(names.begin(), names.end(), platform) != names.end();
        // A platform list shuts out a table that does not name this platform, unless it is a
        // product table. One that passes counts as an override.
        if (!forThisPlatform && !productTable) {
            return;
        }
        overrideTable = true;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        std::string key = expandLineBreakMarks(attribute(entry, "name"));
        std::string text = expandLineBreakMarks(elementText(entry));
        // Plain tables keep the first text of a key, overrides replace it. If a.xml and b.xml are
        // plain with K as 1 and 2, K stays 1; an override c.xml with 3 makes it 3. An override
        // read before a plain table also holds, since emplace leaves an existing key alone.
        if (overrideTable) {
            texts[std::move(key)] = std::move(text);
        } else {
            texts.emplace(std::move(key), std::move(text));
        }
    }
}

void Localization::readLinks(const std::string& path, std::map<std::string, std::string>& links)
{
    const auto document = readXml(path);
    const TiXmlElement* root = rootNamed(document.get(), "Links");
    if (!root) {
        return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("String"); entry;
         entry = entry->NextSiblingElement("String")) {
        // A repeated name takes the last link, and line break marks are left as written, unlike in
        // the string tables.
        links[attribute(entry, "name")] = elementText(entry);
    }
}

void Localization::loadLetterMap(const std::string& path)
{
    // Emptied before reading, so a missing or unfit file leaves no letters. The sort order is not
    // touched here.
    m_letters.clear();
    readLetterMap(path, m_letters);
}

void Localization::readLetterMap(const std::string& path, AlphabetIndex& letters)
{
    const auto document = readXml(path);
    const TiXmlElement* root = rootNamed(document.get(), "Alphabet");
    if (!root) {
        return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("Letter"); entry;
         entry = entry->NextSiblingElement("Letter")) {
        // Adds to what the map holds, so callers empty it first. mapLetters looks up one character
        // at a time, so a name of several characters would never match.
        letters[attribute(entry, "name")] = elementText(entry);
    }
}

void Localization::collectCharacters(CharsetRetriever& charset) const
{
    // Only adds: characters already in the set from earlier texts stay there.
    for (const auto& [key, text] : m_texts) {
        charset.addUtf8CharsToSet(text);
    }
}
