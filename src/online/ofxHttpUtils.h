#pragma once

#include "online/HttpForm.h"
#include "online/ofxHttpResponse.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ofxHttpEventListener;

// The game's plain HTTP exchanges (libcurl). Queued forms go out one at a time on a worker
// thread that starts when a form is queued and ends when it finds the queue empty; each
// answer waits in a queue that `update` (the frame) drains, and the worker waits until its
// answer was delivered. `sendRequest` sends at once through a multi handle that `update`
// drives. Listeners run on the thread that calls `update` only. HTTPS is verified.
class ofxHttpUtils {
public:
    static constexpr std::chrono::milliseconds kTimeout{40000};

    ofxHttpUtils();
    // Stops the worker (its transfer aborted) and drops what was not delivered.
    ~ofxHttpUtils();
    ofxHttpUtils(const ofxHttpUtils&) = delete;
    ofxHttpUtils& operator=(const ofxHttpUtils&) = delete;

    // Appends a copy of the form and starts the worker when none runs. Any thread.
    void addForm(const HttpForm& form);
    // A GET form of the URL (method 1, no fields; named after the URL).
    void addUrl(const std::string& url, ofxHttpEventListener* listener);
    // Delivers a failure of the URL (status 400, the reason) on the next update, as if no
    // answer had come: for requests that cannot be sent at all. Any thread.
    void addFailure(const std::string& url, ofxHttpEventListener* listener, const std::string& reason);
    void setVerbose(bool verbose) { m_verbose = verbose; }
    // The time-out of every request (queued or sent at once).
    void setTimeout(std::chrono::milliseconds timeout) { m_timeoutMs = timeout.count(); }

    // Methods of sendRequest; any other number sends nothing.
    enum Method { kGet = 1, kPost = 2, kHead = 4, kPut = 8, kDelete = 16 };
    // Sends scheme + host + path at once with the headers and the body; "Content-Type"
    // (text/plain) and "Host" are added unless the headers name them. False, with nothing
    // sent and nobody told, for an unknown method.
    bool sendRequest(int method, const std::string& host, const std::string& path,
                     const std::map<std::string, std::string>& headers, const std::string& body,
                     ofxHttpEventListener* listener, const std::string& scheme);

    // The frame's part: drives the transfers of sendRequest and delivers the answers that
    // wait for this thread.
    void update();
    // Ends the worker and every transfer, dropping undelivered answers; no listener is told.
    // Forms queued afterwards are dropped too.
    void shutdown();

    // Shared with the download transfers: libcurl started once, before its first transfer;
    // the options every transfer of the game has (the address, a total time-out or 0 for
    // none, redirects, verified HTTPS, errors into the buffer, an abort by the flag).
    static void initCurlOnce();
    static void configureTransfer(void* easy, const std::string& url, long timeoutMs, char* errors,
                                  std::atomic<bool>* abort);

    bool isWorkerRunning() const;
    // Answers waiting for `update`, and transfers of sendRequest out: whether `update` has work.
    bool isBusy() const;
    // Whether a request is out whose answer has not come yet (queued forms included); an answer
    // that came waits for `update`. The frame's thread only: it moves the transfers of
    // sendRequest on, without telling their listeners. A replay's frames wait on it.
    bool awaitingAnswers();

private:
    struct Delivery {
        ofxHttpEventListener* listener = nullptr;
        ofxHttpResponse response;
        bool error = false;
        std::uint64_t ticket = 0;
    };
    struct Transfer;

    void threadedFunction();
    void doRequest(const HttpForm& form);
    void deliver(Delivery delivery);
    // Moves the transfers of sendRequest on; the finished ones wait in m_finished.
    void collectTransfers();

    mutable std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::deque<HttpForm> m_queue;
    std::deque<Delivery> m_answers;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_deliveredTicket = 0;
    bool m_running = false;
    // The worker has taken a form whose answer is not in m_answers yet.
    bool m_inFlight = false;
    bool m_stopped = false;
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
    std::atomic<long> m_timeoutMs{kTimeout.count()};
    std::atomic<bool> m_verbose{false};

    // sendRequest's transfers: the frame's thread only.
    void* m_multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    std::vector<Delivery> m_finished;
};
