/*
 * Runs a small HTTP server on the loopback address that answers requests from scripts and records
 * them. One thread accepts connections and starts a thread for each, where serve reads a single
 * request, logs it, picks its script and sends the reply after any delay or hold the script asks
 * for. m_mutex guards the scripts, the reward total and the request log, which test and server
 * threads share. A script must be in place before the client sends its request, as serve copies it
 * on arrival.
 */
#include "support/GameServer.h"

#include "core/codec/Md5.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace testsupport {

namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void writeAll(int socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
        // could end the test process.
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

GameServer::GameServer(std::string key) : m_key(std::move(key))
{
    m_scripts["start_game"] = {200, "<Featured></Featured>", {}, false};
    m_scripts["get_config"] = {200, "survata_multiplier 6\n", {}, false};
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers can run side by side; getsockname below
    // reads back the number that url needs.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

GameServer::~GameServer()
{
    m_stop.store(true);
    // The acceptor goes first: once it has ended nothing appends to m_connections, so the loop
    // below needs no lock. The listener is closed last, when no thread polls it.
    m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    ::close(m_listener);
}

std::string GameServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void GameServer::script(const std::string& command, Script script)
{
    std::lock_guard lock(m_mutex);
    m_scripts[command] = std::move(script);
}

void GameServer::setRewardTotal(std::uint64_t total)
{
    std::lock_guard lock(m_mutex);
    m_rewardTotal = total;
}

std::vector<GameServer::Request> GameServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<GameServer::Request> GameServer::requests(const std::string& command) const
{
    std::vector<Request> found;
    for (Request& request : requests()) {
        if (request.command == command)
            found.push_back(std::move(request));
    }
    return found;
}

bool GameServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard lock(m_mutex);
            if (m_requests.size() >= count)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

bool GameServer::waitForHeld(std::size_t count, std::chrono::milliseconds timeout) const
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // m_held counts the replies that have paused so far and is not lowered when they resume.
    while (m_held.load() < count) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void GameServer::release()
{
    // Stays set: replies paused now go on, and later ones no longer wait at holdAfter.
    m_released.store(true);
}

void GameServer::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::string GameServer::signatureOf(const std::string& target, const std::string& key)
{
    // The signed text runs from the question mark up to, but without, "&sig=": for
    // "/a?cmd=go&v=1&sig=x" it is "?cmd=go&v=1", followed by the key.
    const std::size_t begin = target.find("?cmd=");
    const std::size_t end = target.find("&sig=");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return {};
    return md5Hex(target.substr(begin, end - begin) + key);
}

std::string GameServer::queryValue(const std::string& target, const std::string& key)
{
    const std::size_t query = target.find('?');
    if (query == std::string::npos)
        return {};
    std::size_t at = query + 1;
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos)
            end = target.size();
        const std::string pair = target.substr(at, end - at);
        // Comparing with the equals sign attached keeps "cmd" from matching "cmdline=1". In
        // "/x?a=1&cmd=go" the first pair is "a=1" and the second gives "go"; values come back
        // undecoded.
        if (pair.compare(0, key.size() + 1, key + "=") == 0)
            return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

void GameServer::acceptLoop()
{
    while (!m_stop.load()) {
        pollfd watched{m_listener, POLLIN, 0};
        // The 20 ms limit brings the loop back to m_stop even when no client connects.
        if (::poll(&watched, 1, 20) <= 0)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, connection] { serve(connection); });
    }
}

void GameServer::serve(int connection)
{
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    char buffer[4096];
    while (!m_stop.load()) {
        // Complete once the headers, the 4 bytes of the blank line and the announced body are in:
        // with headerEnd 100 and a length of 20, at 124 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength)
            break;
        pollfd watched{connection, POLLIN, 0};
        if (::poll(&watched, 1, 20) <= 0)
            continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) {
            ::close(connection);
            return;
        }
        data.append(buffer, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = lowered(data.substr(0, headerEnd));
            // The leading line break ties the match to the start of a header line; the 17 below is
            // the length of this search text.
            const std::size_t length = head.find("\r\ncontent-length:");
            if (length != std::string::npos)
                contentLength = std::stoul(head.substr(length + 17));
        }
    }
    if (m_stop.load()) {
        ::close(connection);
        return;
    }
    Request request;
    const std::size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    const std::size_t space = line.find(' ');
    request.method = line.substr(0, space);
    request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
    std::size_t at = lineEnd + 2;
    while (at < headerEnd) {
        const std::size_t end = data.find("\r\n", at);
        const std::string header = data.substr(at, end - at);
        const std::size_t colon = header.find(':');
        std::string value = header.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        request.headers.emplace_back(header.substr(0, colon), value);
        at = end + 2;
    }
    request.body = data.substr(headerEnd + 4, contentLength);
    request.command = queryValue(request.target, "cmd");
    // A target without cmd is known by its path, so a script for a plain download is stored under,
    // say, "/pack.zip".
    if (request.command.empty())
        request.command = request.target.substr(0, request.target.find('?'));
    const std::size_t sig = request.target.find("&sig=");
    // Needed because signatureOf and queryValue both return empty text for a missing signature,
    // and the two would compare equal.
    const bool signedQuery = request.target.find("?cmd=") != std::string::npos && sig != std::string::npos;
    request.signatureValid = signedQuery && queryValue(request.target, "sig") == signatureOf(request.target, m_key);

    Script answer;
    {
        // The request is logged before any reply, so waitForRequests can return while the client
        // still waits. A script for "reward" takes precedence over the total.
        std::lock_guard lock(m_mutex);
        const auto found = m_scripts.find(request.command);
        if (found != m_scripts.end())
            answer = found->second;
        else if (request.command == "reward")
            answer.body = std::to_string(m_rewardTotal);
        m_requests.push_back(request);
    }
    // Only cmd requests are checked. The refusal replaces the whole script, its delay, drop and
    // hold included; the request is already logged.
    if (request.target.find("?cmd=") != std::string::npos && !request.signatureValid && !answer.unsignedQuery)
        answer = {403, "bad signature", {}, false};
    const auto end = std::chrono::steady_clock::now() + answer.delay;
    while (!m_stop.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!answer.drop && !m_stop.load()) {
        std::string body = std::move(answer.body);
        std::string head = "HTTP/1.1 ";
        std::string range;
        for (const auto& [name, value] : request.headers) {
            if (lowered(name) == "range" && value.rfind("bytes=", 0) == 0)
                range = value.substr(6, value.find('-') - 6);
        }
        const std::size_t from = range.empty() ? 0 : std::stoul(range);
        // For a 10-byte body and a start of 4 the header says "bytes 4-9/10" and 6 bytes are left,
        // which the default Content-Length then counts. A start at or past the end gets the full
        // body with the scripted status.
        if (answer.servesRanges && !range.empty() && from < body.size()) {
            head += "206 Partial\r\nContent-Range: bytes " + std::to_string(from) + "-" +
                    std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) + "\r\n";
            body.erase(0, from);
        } else {
            head += std::to_string(answer.status) + " Scripted\r\n";
        }
        if (answer.headers) {
            for (const std::string& line : *answer.headers)
                head += line + "\r\n";
        } else {
            head += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        // Cleared after the headers are built, so the default Content-Length in a HEAD reply still
        // states the body's size.
        if (request.method == "HEAD")
            body.clear();
        const std::size_t held = std::min(answer.holdAfter, body.size());
        writeAll(connection, head + body.substr(0, held));
        // Raised after the first part went through writeAll, so waitForHeld does not return before
        // that.
        if (held < body.size())
            ++m_held;
        while (held < body.size() && !m_released.load() && !m_stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (held < body.size() && !m_stop.load())
            writeAll(connection, body.substr(held));
    }
    ::shutdown(connection, SHUT_RDWR);
    ::close(connection);
}

} // namespace testsupport
