#pragma once

#include "core/localization/AlphabetSortOrder.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

class CharsetRetriever;

// Replaces every backslash followed by "n" with a line feed, as texts are written in the
// string tables and quote files.
std::string expandLineBreakMarks(std::string_view text);
// The text without its "|" break marks, for texts that leave the game.
std::string stripBreakMarks(std::string_view text);

// The string tables of the current language. Every language is a folder under the root
// folder, marked by its marker file; "subst.xml" in the root maps language codes without a
// folder to related ones. Texts are looked up by key; a missing key shows the key itself.
// Used from the main thread (and the start-up thread while the main loop waits): no lock.
class Localization {
public:
    using TextMap = std::map<std::string, std::string>;
    // One UTF-8 character to the letter it sorts and searches as.
    using AlphabetIndex = std::map<std::string, std::string>;

    // Reads nothing yet; the default code is kept in upper case.
    Localization(std::string rootFolder, const std::string& defaultCode);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The process-wide instance (not owned); null when none is set.
    static Localization* instance();
    // Makes `localization` the process-wide instance, also for the time-span texts; null clears.
    static void setInstance(Localization* localization);
    // The key's text through the process-wide instance; the key itself without one (and for "").
    static std::string translate(const std::string& key);

    // Replaces the root, forgets the languages found and lists them again.
    void setRootFolder(const std::string& folder);
    // The file that marks a folder as a language; nothing is listed again.
    void setMarkerFile(const std::string& fileName) { m_markerFile = fileName; }

    // The upper-case codes of the language folders. `reload` lists the folders and reads
    // the substitutions again.
    std::set<std::string> listLanguages(bool reload = false);
    // The language that a requested code stands for ("AUTO", "" or an unknown code stand
    // for the detected language); substitutions apply.
    std::string resolveLanguage(const std::string& code);
    // The device's first preferred language when it has a folder (directly or substituted),
    // else the default; worked out once and kept.
    std::string detectLanguage();
    // Loads the texts of the language the code resolves to; a repeated code does nothing.
    // The characters of the loaded texts go into `charset`.
    void setLanguage(const std::string& code, CharsetRetriever& charset);
    // Reads the language folder the code resolves to ahead of setLanguage, which then takes
    // what was read instead of reading the folder itself, once, when it resolves to the same
    // folder. What shows meanwhile is unchanged.
    void prepareLanguage(const std::string& code);
    // The code last passed to setLanguage, upper case; may be "AUTO".
    const std::string& currentLanguage() const { return m_currentCode; }
    // Full path of the folder of the language the code resolves to; "" when it has none.
    std::string languageFolder(const std::string& code);
    std::string currentLanguageFolder() { return languageFolder(m_currentCode); }

    // The text of the key; a missing key gives the key, or "" with `emptyIfMissing`.
    std::string getText(const std::string& key, bool emptyIfMissing = false) const;
    // The number form of the key for the count: "x<d>KEY" for 10 and up (not the teens),
    // "<d>KEY" by the last digit, then "1xKEY" for counts other than 1 and 2, then KEY.
    // Looked up in the process-wide instance.
    std::string getPluralText(const std::string& key, int count) const;
    // The encyclopedia link of the key; "" when none.
    std::string getLink(const std::string& key) const;
    // A random key that begins with the prefix; "" when none does.
    std::string randomKeyWithPrefix(const std::string& prefix) const;
    // The text of a random key with the prefix; "" when none matches.
    std::string getRandomText(const std::string& prefix) const;
    // Logs a warning, once per key, for each word of a text about to be shown that is the
    // name of a text key (capitals and digits joined by "_"): a key with no text in the
    // language in use, or a known key shown untranslated. Quiet while no texts are loaded.
    void warnOfShownKeys(std::string_view shown) const;
    bool isRightToLeft() const { return m_rightToLeft; }
    // The text with every character that the letter table lists replaced.
    std::string mapLetters(std::string_view text) const;

    // Reads one language folder: its string tables with their overrides, its links, its
    // letter table and sort order.
    TextMap loadFolder(const std::string& folder);
    // Empties the letter table and reads "alphabet.xml" into it.
    void loadLetterMap(const std::string& path);
    // Adds the characters of every loaded text (not the keys).
    void collectCharacters(CharsetRetriever& charset) const;

    const AlphabetIndex& letters() const { return m_letters; }
    const AlphabetSortOrder& sortOrder() const { return m_sortOrder; }
    const std::string& rootFolder() const { return m_rootFolder; }
    const std::string& markerFile() const { return m_markerFile; }

private:
    // One language folder as read, waiting for setLanguage.
    struct Prepared;
    // What one language folder holds besides the characters.
    struct FolderTables;

    void readSubstitutions();
    void readLanguageFolders();
    void loadStringTable(const std::string& path, const std::string& fileName, TextMap& texts) const;
    void readFolder(const std::string& folder, FolderTables& tables) const;
    static void readLinks(const std::string& path, std::map<std::string, std::string>& links);
    static void readLetterMap(const std::string& path, AlphabetIndex& letters);

    AlphabetIndex m_letters;
    AlphabetSortOrder m_sortOrder;
    std::string m_rootFolder;
    std::string m_currentCode;
    std::string m_defaultCode;
    std::string m_detectedCode;
    std::string m_markerFile = "interface.xml";
    std::map<std::string, std::string> m_languages;
    TextMap m_texts;
    // Keys already warned of by warnOfShownKeys.
    mutable std::set<std::string, std::less<>> m_warnedKeys;
    std::map<std::string, std::string> m_links;
    std::map<std::string, std::string> m_substitutions;
    bool m_rightToLeft = false;
    // Whether setLanguage ran since the language folders were last listed.
    bool m_languageSet = false;
    std::unique_ptr<Prepared> m_prepared;
};
