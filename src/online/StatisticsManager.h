#pragma once

#include "core/device/BrokenFile.h"
#include "online/HttpForm.h"
#include "online/ofxHttpEventListener.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class Config;
class Networking;
class TiXmlElement;
class ZTime;

// The statistics events, each one "stat" request of the game server, delivered one at a time
// in order across failures and restarts. The queue lives in memory and, while the game is in
// the background and once it ends, in "statistics.xml". Events may come from any thread; the update and the
// answers run on the frame's thread.
class StatisticsManager : public ofxHttpEventListener {
public:
    static constexpr std::size_t kLimit = 100;
    static constexpr double kWaitAfterSuccess = 0.3;
    static constexpr double kWaitAfterFailure = 15.0;
    static constexpr char kFileName[] = "statistics.xml";
    static constexpr char kCloseEvent[] = "STAT_APPLICATION_CLOSE";
    // The fields of a form read from the file; the game's own forms have a few.
    static constexpr std::size_t kMaxFields = 64;

    // What the query reads of the game.
    struct Sources {
        std::function<std::size_t()> openedElements;
        std::function<std::string()> currentGame;
        // The player's goods as JSON, for the close event.
        std::function<std::string()> goodsJson;
    };

    // Loads the file at `path`.
    StatisticsManager(Networking& networking, Config& config, std::string path, Sources sources);
    // Writes the queue (when it holds forms or the file exists) and waits for the device's writes.
    ~StatisticsManager() override;
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    void sendEvent(const std::string& name, const std::string& value);
    // Builds the request into the form (its fields and method kept) and queues it.
    void sendEvent(const std::string& name, const std::string& value, HttpForm form);
    // Once a frame: sends the front form when nothing is out and the wait has run out. Never
    // blocks: a frame that finds the queue locked skips.
    void update(const ZTime& elapsed);
    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
    // The game goes to the background: every change is written from now on, and the close
    // event with the player's goods is queued and written.
    void onAppClose();
    void onEnterForeground();

    std::string commonQuery() const;
    // The current game's name as the queries carry it; empty without a source.
    std::string currentGameName() const;
    void save();
    void load();

    // For tests and tools.
    std::size_t size() const;
    std::deque<HttpForm> forms() const;
    bool isInFlight() const;
    // The file's text of the queue.
    std::string saveText() const;
    // Replaces the queue with the forms of the text; false (logged) when it did not load whole:
    // no XML, or a form dropped.
    bool loadText(const std::string& text);

private:
    struct Entry {
        HttpForm form;
        std::uint64_t id = 0;
    };

    void answered(bool success);
    void readList(const TiXmlElement* form, const char* listName, const char* itemName,
                  std::vector<std::string>& list) const;
    bool isBackground() const;

    Networking& m_networking;
    Config& m_config;
    std::string m_path;
    Sources m_sources;
    mutable std::mutex m_mutex;
    std::deque<Entry> m_queue;
    std::uint64_t m_nextId = 0;
    bool m_inFlight = false;
    // The form out; only it is removed by a success, and the limit never drops it.
    std::uint64_t m_sentId = 0;
    // Seconds; a request may start when it is not above zero.
    double m_wait = 0.0;
    bool m_background = false;
    // Keeps the writes in the order of the texts they carry.
    std::mutex m_saveMutex;
    BrokenFile m_broken;
};
