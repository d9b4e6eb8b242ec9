#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Our game server for tests: plain HTTP on 127.0.0.1 at a free port, answering on threads of
// its own. Each command ("cmd" of the query; the path for requests without one) has a script:
// status, body, delay, or a connection dropped without an answer. Requests whose query holds
// "?cmd=" and "&sig=" are checked: the MD5 of the text from "?cmd=" to "&sig=" followed by
// the key, else 403. Every request is recorded.
class GameServer {
public:
    struct Script {
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};
        bool drop = false;
        // The command is answered without a signature (the subscription check carries none).
        bool unsignedQuery = false;
        // Served as a file: "Range: bytes=N-" inside the body gets 206 with the bytes from N.
        bool servesRanges = false;
        // Header lines ("Name: value") sent in place of Content-Type and Content-Length.
        std::optional<std::vector<std::string>> headers = std::nullopt;
        // Body bytes sent before the answer waits for `release()`.
        std::size_t holdAfter = std::string::npos;
    };
    struct Request {
        std::string method;
        std::string target; // path and query as sent
        std::string command;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool signatureValid = false;
    };

    // Answers as the game expects: start_game a banner list, get_config "key value" lines,
    // reward the running total (`setRewardTotal`), set_token and stat 200.
    explicit GameServer(std::string key);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by the path.
    std::string url(const std::string& path = "/vimbleyorn/stats.php") const;

    void script(const std::string& command, Script script);
    void setRewardTotal(std::uint64_t total);
    // A copy of what arrived so far, oldest first.
    std::vector<Request> requests() const;
    std::vector<Request> requests(const std::string& command) const;
    // Waits until `count` requests arrived (false after the time-out).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    void clear();
    // Waits until `count` answers sent their bytes up to `holdAfter` (false after the time-out).
    bool waitForHeld(std::size_t count, std::chrono::milliseconds timeout) const;
    // Lets answers held by `holdAfter` go on.
    void release();

    static std::string signatureOf(const std::string& target, const std::string& key);
    // The value of a query key of the target ("" when absent).
    static std::string queryValue(const std::string& target, const std::string& key);

private:
    void acceptLoop();
    void serve(int connection);

    std::string m_key;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    std::atomic<std::size_t> m_held{0};
    mutable std::mutex m_mutex;
    std::map<std::string, Script> m_scripts;
    std::vector<Request> m_requests;
    std::uint64_t m_rewardTotal = 0;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

} // namespace testsupport
