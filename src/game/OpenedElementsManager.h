#pragma once

#include "core/device/BrokenFile.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "game/NameIndex.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlNode;
class TiXmlElement;

// Every element the player has ever opened, kept across games and resets: one record for
// the unlocked main games and one per unlocked quest, each in its own file in the
// documents folder. Loaded on the set-up thread; events, additions and saves run on the
// main thread.
class OpenedElementsManager : public EventListener {
public:
    using Record = std::map<std::string, std::unique_ptr<Game::ElementInfo>>;

    static constexpr char kMainFile[] = "opened_elements_save.xml";
    static constexpr char kQuestFile[] = "quest_opened_elements_save.xml";

    OpenedElementsManager() = default;
    // Saves when something is unsaved, then forgets the records and leaves its events.
    ~OpenedElementsManager() override;
    OpenedElementsManager(const OpenedElementsManager&) = delete;
    OpenedElementsManager& operator=(const OpenedElementsManager&) = delete;

    // Reads the kids-safe option, loads both files and listens to "event_element_opened"
    // and "event_element_reaction".
    void init();
    void setup() { init(); }
    // Reads each file on its own. A file that exists but did not load (it does not parse,
    // or its bytes cannot be read) is kept aside as name + ".broken" before the store first
    // writes over it: copied when its text was read, moved when it was not.
    void load();
    // Writes both files when a record gained something since the last successful write;
    // a failed write (or a file that did not load and is not yet kept aside) keeps the store
    // unsaved, so the next call tries again.
    void save();
    // Per frame: saves once the records have waited Game::kSaveDelaySeconds unsaved, so a
    // burst of discoveries writes the whole files once rather than after each one.
    void updatePendingSave(const ZTime& dt);
    // Records the element opened in the game; true when a record gained it.
    bool addElement(Game* game, const Game::ElementInfo* element);
    // Re-reads the kids-safe option; the visible record follows.
    void applyKidsSafe();
    // The main record without Adult elements while kids-safe is on.
    const Game::ElementMap& getOpenedElements() const;
    void stop();
    void clearMain();
    void clearQuests();
    // Every record.
    void clear();

    // Never consumes an event.
    bool processEvent(Event* event) override;
    // One "Element" per main-record element, in name order.
    virtual void saveXml(TiXmlNode* node);
    // The "Element" children of the node into the main and visible records.
    virtual void loadXml(const TiXmlElement* node);

    // The texts the store writes in its main and quest files.
    std::string mainText();
    std::string questText();

    const Record& getMainRecord() const;
    const std::map<std::string, Record>& getQuestRecord() const { return m_quests; }
    bool isDirty() const { return m_dirty; }
    bool isKidsSafe() const { return m_kidsSafe; }

private:
    struct FileState {
        // A file that exists but did not load, kept aside before the store writes over it.
        BrokenFile broken;
        // A failed write was reported; repeats stay quiet until a write succeeds.
        bool failureLogged = false;
    };

    static bool readKidsSafe();
    static std::unique_ptr<Game::ElementInfo> copyForRecord(const Game::ElementInfo& element);
    // The store's copy of a loaded "Element", or null when it has no name.
    static std::unique_ptr<Game::ElementInfo> readElement(const TiXmlElement* element);
    bool isVisibleRecord(const Game::ElementInfo& record) const;
    bool addToMain(const Game::ElementInfo& element);
    bool addToQuest(const std::string& quest, const Game::ElementInfo& element);
    void insertLoaded(std::unique_ptr<Game::ElementInfo> record);
    void loadQuests(const TiXmlElement* root);
    enum class ReadResult { Missing, Unreadable, Empty, Broken, Loaded };
    // Parses the file into the document; Loaded when it has a root element. Unreadable
    // and Broken files are logged.
    ReadResult readFile(const std::string& path, TiXmlDocument& document, std::string& text) const;
    // What a load leaves for the file's next write.
    static void noteReadResult(FileState& state, const std::string& path, ReadResult result, std::string text);
    bool writeFile(const std::string& path, const std::string& text, FileState& state);

    bool hasMain(const std::string& name) const;
    void noteMain(const Game::ElementInfo* record);
    void settleMain() const;

    // The main record in name order. A discovery waits among the unsettled records until the
    // ordered one is read; the index finds every record, settled or not, by name.
    mutable Record m_main;
    mutable std::vector<std::unique_ptr<Game::ElementInfo>> m_unsettledMain;
    NameIndex m_mainIndex;
    std::vector<std::string> m_mainNames; // by id in the index: short names sit in the entry
    // Made again when asked for after the main record changed: a discovery costs no second
    // ordered insertion.
    mutable Game::ElementMap m_visible;
    mutable bool m_visibleValid = true;
    std::map<std::string, Record> m_quests;
    bool m_dirty = false;
    double m_unsavedFor = 0.0;
    bool m_kidsSafe = false;
    FileState m_mainFile;
    FileState m_questFile;
};
