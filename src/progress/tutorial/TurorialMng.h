#pragma once

#include "core/app/IReload.h"
#include "core/device/BrokenFile.h"
#include "core/time/ZTime.h"

#include <memory>
#include <string>
#include <vector>

class ATutorial;

// The screen-bound tutorials of the game, their running count and their save file
// "tutorials_save.xml" in the documents folder. One per process, main thread only.
class TurorialMng : public IReload {
public:
    static constexpr char kSaveFile[] = "tutorials_save.xml";
    static constexpr char kRootName[] = "Tutoruals";

    // Created on first use.
    static TurorialMng& getInstance();
    // Deletes the instance (and its tutorials); the next getInstance makes a fresh one.
    static void destroyInstance();

    ~TurorialMng() override;
    TurorialMng(const TurorialMng&) = delete;
    TurorialMng& operator=(const TurorialMng&) = delete;

    // Takes ownership; null or a tutorial already held is ignored.
    void add(std::unique_ptr<ATutorial> tutorial);
    void clear();
    ATutorial* findById(const std::string& id) const;
    // Starts the tutorials of the screen and stops the others.
    void onLayoutChanged(const std::string& layout);
    void forEachTutorial(const ZTime& elapsed);
    unsigned int isTutorialRunning() const;
    // Writes the whole file atomically; a failed write is logged.
    void save();
    // A missing file changes nothing; a broken one is logged and changes nothing.
    void load();
    // After a cloud download: every tutorial waiting again, no running count, then the file.
    void reload() override;

    const std::vector<std::unique_ptr<ATutorial>>& getTutorials() const { return m_tutorials; }
    // The whole text save() writes.
    std::string saveText() const;
    // Applies a file's text; false (logged with the path) when it is not one.
    bool loadText(const std::string& text, const std::string& path);

    // The running count shared by all tutorials; never below 0.
    static void tutorialStarted();
    static void tutorialStopped();
    static void resetRunningCount();

private:
    TurorialMng() = default;

    std::vector<std::unique_ptr<ATutorial>> m_tutorials;
    // The tutorials file when it did not load: kept aside before the first write over it.
    BrokenFile m_broken;
};

// The save file's full path in the documents folder.
std::string tutorialsSavePath();
