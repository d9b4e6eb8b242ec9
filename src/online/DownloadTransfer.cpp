/*
 * Fetches one address into a partial file on a transfer thread and renames it to the final path
 * once every announced byte is there. run() drives libcurl, whose callbacks fill a Progress: the
 * headers are collected, the first body bytes have them judged, and the body goes through a buffer
 * to the file in blocks. What happens is posted as events under m_mutex for takeEvents() to
 * collect, and m_done is set after the last one. pause() may come from another thread; it leaves a
 * partial file to resume from, while a failure removes it.
 */
#include "online/DownloadTransfer.h"

#include "online/CurlLibrary.h"
#include "online/ofxHttpUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// How long the transfer thread sleeps in libcurl between looks at a pause.
constexpr int kPollMilliseconds = 200;
// As the platform's connection: no answer or no byte for this long ends the download.
constexpr long kStallSeconds = 30;

// The size test keeps the comparison inside the view, which need not end in a zero.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Removes the emptied folders from the partial file's folder up to, not including, the root.
void pruneEmptyFolders(const std::string& temporaryPath, const std::string& root)
{
    const fs::path top = fs::path(root).lexically_normal();
    fs::path folder = fs::path(temporaryPath).parent_path().lexically_normal();
    std::error_code error;
    // Climbs one folder at a time and stops at the first that holds something. The length test
    // ends the climb when the root carries a trailing slash: "a/tmp" is not equal to "a/tmp/", but
    // it is shorter.
    while (!folder.empty() && folder != top && folder.string().size() > top.string().size()) {
        if (!fs::is_empty(folder, error) || error || !fs::remove(folder, error))
            return;
        folder = folder.parent_path();
    }
}

} // namespace

// State of one run, handed to the callbacks as their target, so it must outlive the transfer.
// `loaded` counts bytes in the partial file, those kept from earlier included, and `buffer` holds
// the ones that follow; together they are all that arrived.
struct DownloadTransfer::Progress {
    DownloadTransfer* owner = nullptr;
    CURL* easy = nullptr;
    download_answer::Answer answer;
    bool judged = false;
    download_answer::Judgement judgement;
    std::FILE* file = nullptr;
    std::string buffer;
    std::int64_t loaded = 0;
    std::int64_t expected = 0;
    // The answer told the file's length (Content-Length, or a range's total): without it a
    // connection closed half-way looks like the end of the file.
    bool lengthKnown = false;
    std::string failure;

    ~Progress()
    {
        if (file != nullptr)
            std::fclose(file);
    }

    // Writes the first `count` held bytes (all by default) to the partial file.
    bool flush(std::size_t count = std::string::npos)
    {
        count = std::min(count, buffer.size());
        // Nothing held means success without touching `file`, which is null until an answer was
        // accepted.
        if (count == 0)
            return true;
        // Flushed before it is counted, so `loaded` and the posted event name only bytes that have
        // left the program's own buffers.
        if (std::fwrite(buffer.data(), 1, count, file) != count || std::fflush(file) != 0) {
            failure = std::string("the partial file could not be written: ") + std::strerror(errno);
            return false;
        }
        loaded += static_cast<std::int64_t>(count);
        buffer.erase(0, count);
        if (owner->m_request.blockWritten)
            owner->m_request.blockWritten(count);
        owner->post({Event::Kind::Flushed, loaded, expected, {}});
        return true;
    }

    // The answer's status and size headers against what the download had.
    bool judge()
    {
        // Set first, so the answer is judged once however it turns out; run() reads a refusal from
        // `judgement`, or from `failure` when the answer itself was acceptable.
        judged = true;
        const Request& request = owner->m_request;
        long status = 0;
        libcurl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        answer.status = static_cast<int>(status);
        download_answer::Before before;
        before.bytesLoaded = request.bytesLoaded;
        before.bytesExpected = request.bytesExpected;
        std::error_code error;
        // Measured before the fopen below, which would create a missing file and hide that it was
        // gone.
        const std::uintmax_t size = fs::file_size(request.temporaryPath, error);
        if (!error)
            before.temporarySize = static_cast<std::int64_t>(size);
        if (request.freeSpace)
            before.freeSpace = request.freeSpace(request.freeSpaceFolder);
        judgement = download_answer::judge(answer, before);
        if (judgement.verdict != download_answer::Verdict::Accept)
            return false;
        if (judgement.total > kMaxFileBytes) {
            failure = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return false;
        }
        // Append mode: a resumed download goes on behind its kept bytes, a fresh one fills the
        // empty file run() made.
        file = std::fopen(request.temporaryPath.c_str(), "ab");
        if (file == nullptr) {
            failure = std::string("the partial file could not be opened: ") + std::strerror(errno);
            return false;
        }
        expected = judgement.total;
        // An empty file announced as such is the one length of 0 that is known.
        lengthKnown = expected > 0 || (request.bytesLoaded < 1 && answer.status != 206 && answer.contentLength &&
                                       download_answer::parseContentLength(*answer.contentLength) == 0);
        owner->post({Event::Kind::Accepted, loaded, expected, {}});
        return true;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* target)
    {
        auto* progress = static_cast<Progress*>(target);
        const std::string_view line(data, size * count);
        // Each answer of a redirect chain starts with its status line; only the last counts.
        if (startsWithNoCase(line, "HTTP/")) {
            progress->answer.contentRange.reset();
            progress->answer.contentLength.reset();
        } else if (startsWithNoCase(line, "Content-Range:")) {
            progress->answer.contentRange = std::string(line.substr(14));
        } else if (startsWithNoCase(line, "Content-Length:")) {
            progress->answer.contentLength = std::string(line.substr(15));
        }
        return size * count;
    }

    // Returning anything but `length` makes libcurl end the transfer with an error; the reason is
    // then in `failure` or `judgement`.
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* target)
    {
        auto* progress = static_cast<Progress*>(target);
        const std::size_t length = size * count;
        if (!progress->judged && !progress->judge())
            return 0;
        // Counted before the bytes are taken, so data past the announced end or the limit never
        // reaches the buffer.
        const std::int64_t arrived = progress->loaded + static_cast<std::int64_t>(progress->buffer.size() + length);
        if (progress->expected > 0 && arrived > progress->expected) {
            progress->failure = "the answer holds more bytes than it announced";
            return 0;
        }
        if (arrived > kMaxFileBytes) {
            progress->failure = "the file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return 0;
        }
        progress->buffer.append(data, length);
        // Whole blocks of the threshold; the rest waits for more or for the end.
        const std::size_t threshold = std::max<std::uint32_t>(progress->owner->m_threshold.load(), 1);
        // With a threshold of 4 and 10 bytes held, two blocks go out and 2 bytes stay.
        while (progress->buffer.size() >= threshold) {
            if (!progress->flush(threshold))
                return 0;
        }
        // If 10 is the whole expected size, those last 2 bytes are written at once instead of
        // waiting for more.
        const std::int64_t held = progress->loaded + static_cast<std::int64_t>(progress->buffer.size());
        if (held == progress->expected && !progress->flush())
            return 0;
        return length;
    }
};

DownloadTransfer::DownloadTransfer(Request request, std::uint32_t flushThreshold)
    : m_request(std::move(request)), m_threshold(flushThreshold)
{
}

void DownloadTransfer::pause()
{
    // The flag is set before the handle is looked up: a transfer that has not published m_multi
    // yet sees the flag before its first step, and one that sleeps in multiPoll is woken. The lock
    // keeps the handle from being cleaned up during the wakeup.
    m_pause.store(true);
    std::lock_guard lock(m_mutex);
    if (m_multi != nullptr)
        libcurl().multiWakeup(static_cast<CURLM*>(m_multi));
}

std::vector<DownloadTransfer::Event> DownloadTransfer::takeEvents(bool wait)
{
    std::vector<Event> events;
    // The frame does not wait for a thread that holds the lock: its events come next frame.
    std::unique_lock lock(m_mutex, std::defer_lock);
    if (wait)
        lock.lock();
    else if (!lock.try_lock())
        return events;
    events.swap(m_events);
    return events;
}

void DownloadTransfer::post(Event event)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

void DownloadTransfer::run()
{
    const Request& request = m_request;
    Event last;
    last.bytesLoaded = request.bytesLoaded;
    const auto removePartial = [&request](bool prune) {
        std::error_code error;
        fs::remove(request.temporaryPath, error);
        if (prune)
            pruneEmptyFolders(request.temporaryPath, request.temporaryRoot);
    };
    const auto finish = [this](Event event) {
        // Posted before m_done is set, so whoever sees it set finds the last event already
        // waiting. Each way out of run() ends with one such call.
        post(std::move(event));
        m_done.store(true);
    };
    // Paused while it waited for the thread: the partial file stays as it was.
    if (m_pause.load()) {
        finish({Event::Kind::Paused, request.bytesLoaded, request.bytesExpected, {}});
        return;
    }
    // A fresh start clears what an earlier try left, because a partial file with bytes in it would
    // make the judgement Restart. Making the empty file also shows, before connecting, whether the
    // place can take one.
    if (request.bytesLoaded < 1) {
        std::error_code error;
        fs::remove(request.temporaryPath, error);
        fs::create_directories(fs::path(request.temporaryPath).parent_path(), error);
        std::FILE* created = std::fopen(request.temporaryPath.c_str(), "wb");
        if (created == nullptr) {
            finish(
                {Event::Kind::Failed, 0, 0, std::string("the partial file cannot be made: ") + std::strerror(errno)});
            return;
        }
        std::fclose(created);
    }
    ofxHttpUtils::initCurlOnce();
    Progress progress;
    progress.owner = this;
    progress.loaded = request.bytesLoaded > 0 ? request.bytesLoaded : 0;
    progress.buffer.reserve(m_threshold.load());
    progress.easy = libcurl().easyInit();
    CURLM* multi = libcurl().multiInit();
    if (progress.easy == nullptr || multi == nullptr) {
        libcurl().easyCleanup(progress.easy);
        libcurl().multiCleanup(multi);
        finish({Event::Kind::Failed, 0, 0, "no transfer could be made"});
        return;
    }
    char errors[CURL_ERROR_SIZE] = {};
    ofxHttpUtils::configureTransfer(progress.easy, request.url, 0, errors, &m_abort);
    libcurl().easySetopt(progress.easy, CURLOPT_HEADERFUNCTION, &Progress::onHeader);
    libcurl().easySetopt(progress.easy, CURLOPT_HEADERDATA, &progress);
    libcurl().easySetopt(progress.easy, CURLOPT_WRITEFUNCTION, &Progress::onData);
    libcurl().easySetopt(progress.easy, CURLOPT_WRITEDATA, &progress);
    libcurl().easySetopt(progress.easy, CURLOPT_CONNECTTIMEOUT, kStallSeconds);
    libcurl().easySetopt(progress.easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    libcurl().easySetopt(progress.easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    // With 500 bytes kept this asks for "500-", all from position 500 on, which is the first
    // position judge() then insists on.
    const std::string range = std::to_string(request.bytesLoaded) + "-";
    if (request.bytesLoaded > 0)
        libcurl().easySetopt(progress.easy, CURLOPT_RANGE, range.c_str());
    libcurl().multiAddHandle(multi, progress.easy);
    {
        std::lock_guard lock(m_mutex);
        m_multi = multi;
    }
    CURLcode result = CURLE_OK;
    bool complete = false;
    while (!m_pause.load()) {
        int running = 0;
        libcurl().multiPerform(multi, &running);
        int left = 0;
        while (CURLMsg* message = libcurl().multiInfoRead(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                complete = true;
            }
        }
        if (complete || running == 0)
            break;
        libcurl().multiPoll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
    {
        // Withdrawn under the lock before the cleanup, so pause() cannot wake a handle that is
        // gone.
        std::lock_guard lock(m_mutex);
        m_multi = nullptr;
    }
    // The easy handle leaves the multi handle before either is cleaned up, and it lives on because
    // judge() below may still ask it for the status.
    libcurl().multiRemoveHandle(multi, progress.easy);
    libcurl().multiCleanup(multi);
    const bool refused = progress.judged && progress.judgement.verdict != download_answer::Verdict::Accept;
    if (!complete && !refused && progress.failure.empty()) {
        libcurl().easyCleanup(progress.easy);
        // Paused: what is held goes to the file, so that the download resumes from there.
        if (progress.file != nullptr && !progress.flush()) {
            std::fclose(std::exchange(progress.file, nullptr));
            removePartial(true);
            finish({Event::Kind::Failed, 0, 0, progress.failure});
            return;
        }
        finish({Event::Kind::Paused, progress.loaded, progress.expected, {}});
        return;
    }
    // An answer without a body (an error page of no bytes, an empty file) is judged here.
    if (complete && result == CURLE_OK && !progress.judged)
        progress.judge();
    libcurl().easyCleanup(progress.easy);
    if (progress.judged && progress.judgement.verdict != download_answer::Verdict::Accept) {
        // Restart leaves the partial file, which a run from zero removes at its start; Drop
        // deletes the file but not its folders; a failure deletes the file and those of its
        // folders that are then empty.
        switch (progress.judgement.verdict) {
        case download_answer::Verdict::Restart:
            finish({Event::Kind::Restart, 0, 0, progress.judgement.reason});
            return;
        case download_answer::Verdict::Drop:
            removePartial(false);
            finish({Event::Kind::Drop, 0, 0, progress.judgement.reason});
            return;
        default:
            removePartial(true);
            finish({Event::Kind::Failed, 0, 0, progress.judgement.reason});
            return;
        }
    }
    // A reason noted by a callback is kept, since libcurl would only report that the callback
    // stopped the transfer.
    if (progress.failure.empty() && result != CURLE_OK)
        progress.failure = errors[0] != '\0' ? errors : libcurl().easyStrerror(result);
    // Complete only when the length is known and reached.
    if (progress.failure.empty() && progress.flush()) {
        if (!progress.lengthKnown)
            progress.failure = "the answer told no length, so its end may be a cut (" +
                               std::to_string(progress.loaded) + " bytes came); nothing is kept";
        else if (progress.loaded != progress.expected)
            progress.failure = "the answer ended after " + std::to_string(progress.loaded) + " of " +
                               std::to_string(progress.expected) + " bytes";
    }
    // Closing can bring up a late write error, so it comes before the rename. The exchange leaves
    // null behind, so the destructor does not close the file twice.
    if (progress.file != nullptr && std::fclose(std::exchange(progress.file, nullptr)) != 0 && progress.failure.empty())
        progress.failure = std::string("the partial file could not be closed: ") + std::strerror(errno);
    if (progress.failure.empty()) {
        std::error_code error;
        // Each call sets `error` anew, so only the rename decides: a missing old file does no
        // harm, and a folder that could not be made shows up as the failed move.
        fs::remove(request.finalPath, error);
        fs::create_directories(fs::path(request.finalPath).parent_path(), error);
        fs::rename(request.temporaryPath, request.finalPath, error);
        if (error)
            progress.failure = "the file could not be moved to " + request.finalPath + ": " + error.message();
    }
    if (!progress.failure.empty()) {
        removePartial(true);
        finish({Event::Kind::Failed, 0, 0, progress.failure});
        return;
    }
    pruneEmptyFolders(request.temporaryPath, request.temporaryRoot);
    finish({Event::Kind::Finished, progress.loaded, progress.expected, {}});
}
