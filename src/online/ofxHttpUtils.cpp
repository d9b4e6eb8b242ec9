/*
 * Runs HTTP requests through libcurl in two ways and answers both from update, on the caller's
 * frame thread. Forms from addForm are queued for a worker thread that sends one at a time and
 * waits in deliver until the listener has had the answer. Requests from sendRequest run side by
 * side on a multi handle, which collectTransfers moves on without blocking. m_mutex guards what
 * the two threads share, and listeners are called with it released, as they may send new requests.
 * shutdown stops both ways and drops what is still undelivered.
 */
#include "online/ofxHttpUtils.h"

#include "core/text/OfUtils.h"
#include "online/CurlLibrary.h"
#include "online/ofxHttpEventListener.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <utility>

// Pairs the two lists by position: IDs "a", "b" with the single value "1" give "a=1&b=", and
// values beyond the last id are ignored. Nothing is escaped, so the fields must come in encoded.
std::string HttpForm::fieldText() const
{
    std::string text;
    for (std::size_t i = 0; i < IDs.size(); ++i) {
        if (i > 0)
            text += '&';
        text += IDs[i];
        text += '=';
        if (i < Values.size())
            text += Values[i];
    }
    return text;
}

namespace {

const char* statusText(long status)
{
    switch (status) {
    case 200:
        return "no error";
    case 201:
        return "created";
    case 204:
        return "no content";
    case 301:
        return "moved permanently";
    case 302:
        return "found";
    case 304:
        return "not modified";
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 409:
        return "conflict";
    case 412:
        return "precondition failed";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    case 504:
        return "gateway timed out";
    default:
        // Codes without a text of their own fall back on their class: 505 gives "server error",
        // 418 "client error" and 206 an empty text.
        return status >= 500 ? "server error" : (status >= 400 ? "client error" : "");
    }
}

// libcurl goes on only if the returned count equals the bytes it passed. The subtraction cannot
// wrap, because the body stays within the cap until the call that ends the transfer. With 4 bytes
// of room left, 4 are taken and 5 are refused.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* body = static_cast<std::string*>(target);
    // Past the cap the transfer ends (a write error): no answer of ours is that large.
    if (size * count > kMaxAnswerBytes - body->size()) {
        // One byte over the cap is the mark by which fillResponse tells this ending from other
        // write errors.
        body->resize(kMaxAnswerBytes + 1);
        return 0;
    }
    body->append(data, size * count);
    return size * count;
}

// libcurl calls this again and again during a transfer, and a result other than 0 ends it. Relaxed
// order is enough, as the flag guards no other data.
int abortWhenAsked(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

// What every request shares: the address, the time-out, certificates checked, the body
// collected, an abort by the flag.
void configure(CURL* easy, const std::string& url, long timeoutMs, std::string* body, char* errors,
               std::atomic<bool>* abort)
{
    ofxHttpUtils::configureTransfer(easy, url, timeoutMs, errors, abort);
    libcurl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &appendBody);
    libcurl().easySetopt(easy, CURLOPT_WRITEDATA, body);
}

// Fills the answer of a finished transfer; true when an HTTP answer came.
bool fillResponse(CURL* easy, CURLcode result, std::string&& body, const std::string& url, const char* errors,
                  ofxHttpResponse& response)
{
    long status = 0;
    if (result == CURLE_OK)
        libcurl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A good result with status 0 means that the transfer ended without an HTTP status, so it is
    // reported as a failure too.
    if (result != CURLE_OK || status == 0) {
        response.status = 400;
        if (result == CURLE_WRITE_ERROR && body.size() > kMaxAnswerBytes) {
            // The address without its query, which may carry a signature.
            ofLog(OF_ERROR, "HTTP: the answer of %s is larger than %zu bytes; it is refused.",
                  url.substr(0, url.find('?')).c_str(), kMaxAnswerBytes);
            response.reasonForStatus = "the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        } else if (result == CURLE_OK) {
            response.reasonForStatus = "Response is not of HTTP. WAT?";
        } else {
            // The buffer stays empty when libcurl had no details to give; the general text for the
            // code is used then.
            response.reasonForStatus = errors[0] != '\0' ? errors : libcurl().easyStrerror(result);
        }
        response.responseBody.clear();
        response.url = url;
        return false;
    }
    response.status = static_cast<int>(status);
    response.reasonForStatus = statusText(status);
    // The strings that easyGetinfo points to belong to the handle, so they are copied into the
    // response here and callers clean up the handle only afterwards.
    const char* type = nullptr;
    libcurl().easyGetinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    response.contentType = type != nullptr ? type : "";
    const char* effective = nullptr;
    libcurl().easyGetinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective != nullptr ? effective : url;
    response.responseBody = std::move(body);
    return true;
}

bool hasHeader(const std::map<std::string, std::string>& headers, const char* upper, const char* lower)
{
    return headers.count(upper) != 0 || headers.count(lower) != 0;
}

} // namespace

namespace {

// The "ETag" header of the answer (its last one, after redirects), as sent.
std::size_t keepEtag(char* data, std::size_t size, std::size_t count, void* user)
{
    // Called once for each header line, those of redirects included, so a later ETag replaces an
    // earlier one. The data has no closing zero, hence the view with its length. A line of ETag:
    // "abc" leaves "abc" with its quotes. The full length is returned in every case, since less
    // would end the transfer.
    const std::size_t length = size * count;
    std::string_view line(data, length);
    constexpr std::string_view kName = "etag:";
    if (line.size() > kName.size() && strncasecmp(line.data(), kName.data(), kName.size()) == 0) {
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        *static_cast<std::string*>(user) = std::string(line);
    }
    return length;
}

} // namespace

// One request of sendRequest with everything libcurl holds pointers to: body, etag, error buffer
// and header list. It is kept behind a unique_ptr so that these addresses stay put when
// m_transfers grows or shrinks. Its handle must leave the multi handle before the object is
// destroyed.
struct ofxHttpUtils::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string body;
    std::string etag;
    char errors[CURL_ERROR_SIZE] = {};
    ofxHttpEventListener* listener = nullptr;

    ~Transfer()
    {
        // The handle goes first because it still refers to the header list.
        libcurl().easyCleanup(easy);
        libcurl().slistFreeAll(headers);
    }
};

// Run before the first transfer, not at start: libcurl and the TLS libraries it loads and starts
// cost the first screen time and memory, and a game that is offline never needs them.
void ofxHttpUtils::initCurlOnce()
{
    // One thread runs the initialiser of the static while others wait for it, so the worker and
    // sendRequest may both arrive here first. The result is kept: a failed start is not tried
    // again.
    static const bool done = [] { return libcurl().globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    if (!done)
        ofLog(OF_ERROR, "HTTP: libcurl did not start; no request will be answered.");
}

// The error buffer must hold CURL_ERROR_SIZE bytes, and it and the abort flag must outlive the
// transfer, since libcurl keeps the bare pointers. The URL is copied.
void ofxHttpUtils::configureTransfer(void* handle, const std::string& url, long timeoutMs, char* errors,
                                     std::atomic<bool>* abort)
{
    CURL* easy = static_cast<CURL*>(handle);
    libcurl().easySetopt(easy, CURLOPT_URL, url.c_str());
    libcurl().easySetopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Without this libcurl may use signals for time-outs in name look-ups, which does not go with
    // several threads.
    libcurl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    libcurl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    libcurl().easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
    libcurl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate's name match the host; the line before covers only the chain of
    // trust.
    libcurl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    libcurl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects get the same limit, so that an answer cannot send the transfer on to another
    // scheme such as file.
    libcurl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    libcurl().easySetopt(easy, CURLOPT_ERRORBUFFER, errors);
    // Progress must be switched on, or libcurl does not call abortWhenAsked and shutdown would
    // wait for the time-out.
    libcurl().easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    libcurl().easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &abortWhenAsked);
    libcurl().easySetopt(easy, CURLOPT_XFERINFODATA, abort);
}

ofxHttpUtils::ofxHttpUtils() = default;

ofxHttpUtils::~ofxHttpUtils()
{
    // shutdown takes the easy handles out and joins the worker, which has to happen before the
    // multi handle is freed.
    shutdown();
    if (m_multi != nullptr)
        libcurl().multiCleanup(static_cast<CURLM*>(m_multi));
}

void ofxHttpUtils::addForm(const HttpForm& form)
{
    std::lock_guard lock(m_mutex);
    if (m_stopped) {
        ofLog(OF_WARNING, "HTTP: \"%s\" not sent: the request thread has shut down.", form.name.c_str());
        return;
    }
    m_queue.push_back(form);
    // A running worker finds the new form itself, as it tests the queue under this same lock
    // before it ends.
    if (m_running)
        return;
    // A worker that ended has left the lock for good: joining it here is short.
    if (m_worker.joinable())
        m_worker.join();
    if (m_verbose)
        std::printf("starting http thread\n");
    // Set before the thread exists and under the lock, so a second addForm does not start another
    // worker.
    m_running = true;
    m_worker = std::thread([this] { threadedFunction(); });
}

void ofxHttpUtils::addUrl(const std::string& url, ofxHttpEventListener* listener)
{
    HttpForm form;
    form.action = url;
    form.name = url;
    form.method = HttpForm::kQuery;
    form.listener = listener;
    addForm(form);
}

// Puts a failure among the answers without any request, so that the listener hears of it from
// update and not from inside the caller's own call.
void ofxHttpUtils::addFailure(const std::string& url, ofxHttpEventListener* listener, const std::string& reason)
{
    if (listener == nullptr)
        return;
    Delivery delivery;
    delivery.listener = listener;
    delivery.error = true;
    delivery.response.status = 400;
    delivery.response.reasonForStatus = reason;
    delivery.response.url = url;
    std::lock_guard lock(m_mutex);
    if (!m_stopped)
        m_answers.push_back(std::move(delivery));
}

bool ofxHttpUtils::isWorkerRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

// Counts undelivered answers and the transfers of sendRequest. A form still queued or being sent
// by the worker does not count here; awaitingAnswers looks at those.
bool ofxHttpUtils::isBusy() const
{
    std::lock_guard lock(m_mutex);
    return !m_answers.empty() || !m_transfers.empty() || !m_finished.empty();
}

// Belongs on the thread of update and sendRequest, because collectTransfers uses m_multi and
// m_finished without the lock.
bool ofxHttpUtils::awaitingAnswers()
{
    if (!m_transfers.empty())
        collectTransfers();
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return false;
    // A worker whose answer waits in m_answers sends nothing more until `update` delivers it.
    return !m_transfers.empty() || m_inFlight || (!m_queue.empty() && m_answers.empty());
}

void ofxHttpUtils::threadedFunction()
{
    for (;;) {
        HttpForm form;
        {
            std::lock_guard lock(m_mutex);
            // The test and the end under one lock: addForm starts a new worker after this.
            if (m_queue.empty() || m_stopped) {
                m_running = false;
                return;
            }
            form = std::move(m_queue.front());
            m_queue.pop_front();
            // Set under the same lock as the removal, so awaitingAnswers does not find the form
            // neither queued nor out.
            m_inFlight = true;
        }
        // Runs without the lock, as the transfer may take up to the time-out and addForm and
        // update must not wait for it.
        doRequest(form);
        std::lock_guard lock(m_mutex);
        // deliver clears this too, but a form without a listener does not pass through it.
        m_inFlight = false;
    }
}

void ofxHttpUtils::doRequest(const HttpForm& form)
{
    ofxHttpUtils::initCurlOnce();
    CURL* easy = libcurl().easyInit();
    if (easy == nullptr) {
        ofLog(OF_ERROR, "HTTP: no transfer could be made for \"%s\".", form.name.c_str());
        return;
    }
    std::string url = form.action;
    const std::string fields = form.fieldText();
    // The fields join a query that is already there: "?cmd=x" with the field a=1 becomes
    // "?cmd=x&a=1". A form with both method bits set carries them in the URL and in the body.
    if ((form.method & HttpForm::kQuery) != 0 && !form.IDs.empty())
        url += (url.find('?') == std::string::npos ? "?" : "&") + fields;
    std::string body;
    char errors[CURL_ERROR_SIZE] = {};
    configure(easy, url, m_timeoutMs.load(), &body, errors, &m_abort);
    if ((form.method & HttpForm::kPost) != 0) {
        libcurl().easySetopt(easy, CURLOPT_POST, 1L);
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once.
        libcurl().easySetopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(fields.size()));
        libcurl().easySetopt(easy, CURLOPT_COPYPOSTFIELDS, fields.c_str());
    }
    const CURLcode result = libcurl().easyPerform(easy);
    Delivery delivery;
    delivery.listener = form.listener;
    delivery.error = !fillResponse(easy, result, std::move(body), form.action, errors, delivery.response);
    libcurl().easyCleanup(easy);
    if (delivery.listener != nullptr)
        deliver(std::move(delivery));
}

void ofxHttpUtils::deliver(Delivery delivery)
{
    std::unique_lock lock(m_mutex);
    if (m_stopped)
        return;
    // Each answer takes the next number, and the worker sleeps until update has reached it: number
    // 3 waits for m_deliveredTicket to be 3 or more. The wait gives up the mutex meanwhile, and
    // m_stopped in its condition lets shutdown wake it.
    const std::uint64_t ticket = ++m_nextTicket;
    delivery.ticket = ticket;
    m_answers.push_back(std::move(delivery));
    m_inFlight = false;
    // The listener runs on the frame's thread; the next form waits for it.
    m_delivered.wait(lock, [this, ticket] { return m_stopped || m_deliveredTicket >= ticket; });
}

void ofxHttpUtils::update()
{
    // Transfers are moved on first, so one that finishes now is answered in this same frame.
    if (!m_transfers.empty())
        collectTransfers();
    // A vector: an empty one costs no allocation on the frames without answers.
    std::vector<Delivery> ready;
    if (!m_finished.empty()) {
        // Listeners may send new requests, which land in m_finished later.
        ready.swap(m_finished);
        for (Delivery& delivery : ready) {
            if (delivery.error)
                delivery.listener->newError(delivery.response);
            else
                delivery.listener->newResponse(delivery.response);
        }
        ready.clear();
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_answers.empty())
            return;
        ready.assign(std::make_move_iterator(m_answers.begin()), std::make_move_iterator(m_answers.end()));
        m_answers.clear();
    }
    // The answers were moved out under the lock and are handled without it, because a listener
    // that calls addForm locks the mutex itself.
    for (Delivery& delivery : ready) {
        if (delivery.error)
            delivery.listener->newError(delivery.response);
        else
            delivery.listener->newResponse(delivery.response);
        {
            // Marked only after the listener has returned, which is what holds the worker's next
            // form back until then.
            std::lock_guard lock(m_mutex);
            m_deliveredTicket = std::max(m_deliveredTicket, delivery.ticket);
        }
        m_delivered.notify_all();
    }
}

// Safe order matters here: m_stopped is set under the lock, the abort flag ends a running
// transfer, and the notify wakes a worker waiting in deliver. The join comes with the lock
// released, since the worker needs it to finish. A second call, as from the destructor, finds
// nothing left to do.
void ofxHttpUtils::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_queue.clear();
        m_answers.clear();
    }
    m_abort.store(true);
    m_delivered.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    for (std::unique_ptr<Transfer>& transfer : m_transfers)
        libcurl().multiRemoveHandle(static_cast<CURLM*>(m_multi), transfer->easy);
    std::lock_guard lock(m_mutex);
    m_transfers.clear();
    m_finished.clear();
}

// False means that nothing was started and the listener will not be called; after true its answer
// comes from a later update. The URL is the plain joining of scheme, host and path, so the scheme
// must bring its "://".
bool ofxHttpUtils::sendRequest(int method, const std::string& host, const std::string& path,
                               const std::map<std::string, std::string>& headers, const std::string& body,
                               ofxHttpEventListener* listener, const std::string& scheme)
{
    const char* verb = nullptr;
    switch (method) {
    case kGet:
        verb = "GET";
        break;
    case kPost:
        verb = "POST";
        break;
    case kHead:
        verb = "HEAD";
        break;
    case kPut:
        verb = "PUT";
        break;
    case kDelete:
        verb = "DELETE";
        break;
    default:
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
    }
    ofxHttpUtils::initCurlOnce();
    if (m_multi == nullptr)
        m_multi = libcurl().multiInit();
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = libcurl().easyInit();
    if (m_multi == nullptr || transfer->easy == nullptr) {
        ofLog(OF_ERROR, "HTTP: no transfer could be made for %s%s.", host.c_str(), path.c_str());
        return false;
    }
    transfer->url = scheme + host + path;
    transfer->listener = listener;
    for (const auto& [name, value] : headers)
        transfer->headers = libcurl().slistAppend(transfer->headers, (name + ": " + value).c_str());
    if (!hasHeader(headers, "Content-Type", "content-type"))
        transfer->headers = libcurl().slistAppend(transfer->headers, "Content-Type: text/plain");
    if (!hasHeader(headers, "Host", "host"))
        transfer->headers = libcurl().slistAppend(transfer->headers, ("Host: " + host).c_str());
    // No "Expect: 100-continue" round trip before a body.
    transfer->headers = libcurl().slistAppend(transfer->headers, "Expect:");
    CURL* easy = transfer->easy;
    configure(easy, transfer->url, m_timeoutMs.load(), &transfer->body, transfer->errors, &m_abort);
    libcurl().easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    libcurl().easySetopt(easy, CURLOPT_HEADERFUNCTION, keepEtag);
    libcurl().easySetopt(easy, CURLOPT_HEADERDATA, &transfer->etag);
    // HEAD needs NOBODY because a custom verb changes only the word sent, and libcurl would still
    // wait for a body.
    if (method == kHead) {
        libcurl().easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != kGet || !body.empty()) {
        // Reached with an empty body too, except for GET, so that a POST or PUT announces a length
        // of 0.
        libcurl().easySetopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        libcurl().easySetopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
    }
    // Setting post fields turns the request into a POST; this puts the intended verb back, for PUT
    // and DELETE above all.
    libcurl().easySetopt(easy, CURLOPT_CUSTOMREQUEST, verb);
    if (libcurl().multiAddHandle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        ofLog(OF_ERROR, "HTTP: %s%s could not be started.", host.c_str(), path.c_str());
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_transfers.push_back(std::move(transfer));
    return true;
}

// Called only while m_transfers has entries, which implies that sendRequest has made m_multi. It
// does as much as is possible without waiting and turns each finished transfer into a delivery in
// m_finished.
void ofxHttpUtils::collectTransfers()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    libcurl().multiPerform(multi, &running);
    int left = 0;
    while (CURLMsg* message = libcurl().multiInfoRead(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // Handle and result are copied out now, as the message is no longer valid once the handle
        // has been removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        std::unique_ptr<Transfer> done;
        {
            std::lock_guard lock(m_mutex);
            auto found = std::find_if(m_transfers.begin(), m_transfers.end(),
                                      [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
            if (found == m_transfers.end())
                continue;
            done = std::move(*found);
            m_transfers.erase(found);
        }
        // Done before the listener test, so that the handle is out of the multi handle on both
        // ways before the transfer is destroyed.
        libcurl().multiRemoveHandle(multi, easy);
        if (done->listener == nullptr)
            continue;
        Delivery delivery;
        delivery.listener = done->listener;
        delivery.error = !fillResponse(easy, result, std::move(done->body), done->url, done->errors, delivery.response);
        delivery.response.etag = std::move(done->etag);
        m_finished.push_back(std::move(delivery));
    }
}
