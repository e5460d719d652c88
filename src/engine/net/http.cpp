// Http on libcurl's multi interface.
//
//   HttpDriver      the process-wide multi handle and the transfers in flight
//   start()         address check, easy handle set-up, hand-over to the multi handle
//   poll()          one non-blocking perform, then completion of finished transfers
#include "engine/net/http.h"

#include "engine/core/debug_log.h"
#include "engine/net/url_policy.h"

#include "engine/net/curl_library.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace engine {
namespace detail {

// Owns the multi handle and one Transfer per easy handle in flight. start() adds an entry,
// finish() and cancelAll() take entries out. The multi handle appears with the first accepted
// request, so m_transfers can only hold entries while m_multi is set.
class HttpDriver {
public:
    static HttpDriver& instance()
    {
        static HttpDriver driver;
        return driver;
    }

    ~HttpDriver() { cancelAll(); }

    HttpRequestRef start(const std::string& url, const std::string* formBody, const std::vector<std::string>& headers);
    void poll();
    bool finishAll(std::chrono::milliseconds limit);
    int inFlight() const { return int(m_transfers.size()); }
    void cancelAll();

    // Read by start() when it sets up a handle, so a change leaves transfers already in flight on
    // their old limits.
    std::chrono::milliseconds connectLimit = Http::kConnectTimeLimit;
    std::chrono::milliseconds transferLimit = Http::kTransferTimeLimit;

    static HttpRequestRef failedRequest(std::string error);

private:
    // What curl points into while a transfer runs: the header list, the error buffer and the
    // Transfer itself as write target. It is held by unique_ptr so that its address stays the same
    // when the map rehashes.
    struct Transfer {
        // Shared with the caller, who may drop its reference early; the transfer still runs to its
        // end.
        HttpRequestRef request;
        curl_slist* headers = nullptr;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        bool tooLarge = false;
        // curl does not copy the header list, so a Transfer must be destroyed only after its easy
        // handle has been cleaned up.
        ~Transfer() { curlApi().curl_slist_free_all(headers); }
    };

    HttpDriver() = default;
    bool ensureMulti();
    static size_t onData(char* data, size_t size, size_t count, void* userData);
    void finish(CURL* easy, CURLcode code);

    CURLM* m_multi = nullptr;
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> m_transfers;
};

// Creates the multi handle when there is none, which is also the case after cancelAll(), so a
// later request starts the client afresh.
bool HttpDriver::ensureMulti()
{
    if (m_multi)
        return true;
    if (!curlLoaded())
        return false;
    // Global set-up happens once per process and its result is kept: cancelAll() does not undo it,
    // and a failure makes every later start() fail as well.
    static const bool globalReady = curlApi().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!globalReady)
        return false;
    m_multi = curlApi().curl_multi_init();
    if (!m_multi)
        return false;
    // A burst of uploads to one service shares a few connections instead of opening
    // one each; the rest wait inside curl without holding up the frame.
    curlApi().curl_multi_setopt(m_multi, CURLMOPT_MAX_HOST_CONNECTIONS, 8L);
    return true;
}

HttpRequestRef HttpDriver::failedRequest(std::string error)
{
    auto request = std::make_shared<HttpRequest>();
    request->m_done = true;
    request->m_failed = true;
    request->m_error = std::move(error);
    return request;
}

// Called by curl from within curl_multi_perform() for each piece of the body, which is appended to
// the text the caller will read.
size_t HttpDriver::onData(char* data, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    size_t bytes = size * count;
    std::string& text = transfer->request->m_text;
    // The limit itself still fits: with 16,777,000 bytes held, a piece of 216 reaches 16,777,216
    // and is taken, while one of 217 fails the transfer. The text gathered until then stays in the
    // request.
    if (text.size() + bytes > Http::kMaxAnswerBytes) {
        transfer->tooLarge = true;
        return 0; // makes curl fail the transfer with a write error
    }
    text.append(data, bytes);
    return bytes;
}

// Never returns null: whatever goes wrong here comes back as a request that is already done and
// failed. Address and headers are checked before ensureMulti(), so a refused request does not even
// load the library.
HttpRequestRef HttpDriver::start(const std::string& url, const std::string* formBody,
                                 const std::vector<std::string>& headers)
{
    UrlVerdict verdict = checkRequestUrl(url);
    if (!verdict.allowed) {
        std::string where = verdict.origin.empty() ? std::string("a malformed address") : verdict.origin;
        DebugLog::log("[Http]: Refused request to " + where + ": " + verdict.reason);
        return failedRequest("refused address: " + verdict.reason);
    }
    for (const std::string& header : headers) {
        // A line break inside a header would let its value add further header lines to the
        // request. The log names only the origin, since the header may hold a token.
        if (header.find_first_of("\r\n") != std::string::npos || header.find(':') == std::string::npos) {
            DebugLog::log("[Http]: Refused request to " + verdict.origin +
                          ": a header is not one \"Name: value\" line");
            return failedRequest("refused header");
        }
    }
    if (!ensureMulti())
        return failedRequest("the HTTP client could not start");

    CURL* easy = curlApi().curl_easy_init();
    if (!easy)
        return failedRequest("the HTTP client could not start a transfer");

    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>();
    for (const std::string& header : headers)
        transfer->headers = curlApi().curl_slist_append(transfer->headers, header.c_str());
    // Bodies of a few kilobytes would otherwise wait a second for "100 Continue".
    transfer->headers = curlApi().curl_slist_append(transfer->headers, "Expect:");

    curlApi().curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curlApi().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect target would not have gone through checkRequestUrl(). A 302 therefore completes
    // as an ordinary answer with status 302, which succeeded() accepts because it is below 400.
    curlApi().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curlApi().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curlApi().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curlApi().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curlApi().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectLimit.count()));
    curlApi().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(transferLimit.count()));
    curlApi().curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curlApi().curl_easy_setopt(easy, CURLOPT_USERAGENT, "novel-game/0.1");
    if (verdict.plainLoopback)
        curlApi().curl_easy_setopt(easy, CURLOPT_NOPROXY, "*"); // a proxy would carry it off the machine
    curlApi().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    curlApi().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    curlApi().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpDriver::onData);
    curlApi().curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (formBody) {
        curlApi().curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // otherwise curl would measure the body up to its first zero byte. The copy is needed
        // because postForm() destroys its body on return, long before poll() sends it.
        curlApi().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(formBody->size()));
        curlApi().curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, formBody->c_str());
    } else {
        curlApi().curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (curlApi().curl_multi_add_handle(m_multi, easy) != CURLM_OK) {
        curlApi().curl_easy_cleanup(easy);
        return failedRequest("the HTTP client could not queue a transfer");
    }
    // Taken before the move on the next line empties `transfer`.
    HttpRequestRef request = transfer->request;
    m_transfers.emplace(easy, std::move(transfer));
    return request;
}

// Moves curl's result into the request and frees the transfer. The order matters: the handle
// leaves the multi handle, is asked for its status, is cleaned up, and only then does erasing the
// map entry free the headers and error buffer it pointed to.
void HttpDriver::finish(CURL* easy, CURLcode code)
{
    auto found = m_transfers.find(easy);
    curlApi().curl_multi_remove_handle(m_multi, easy);
    if (found == m_transfers.end()) {
        curlApi().curl_easy_cleanup(easy);
        return;
    }
    Transfer& transfer = *found->second;
    HttpRequest& request = *transfer.request;
    // Stays 0 when no answer arrived, for example after a failed connection.
    long status = 0;
    curlApi().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    request.m_status = status;
    if (code != CURLE_OK) {
        request.m_failed = true;
        // Tested first because curl itself reports only a write error when onData() stops the
        // transfer.
        if (transfer.tooLarge)
            request.m_error = "the answer is larger than " + std::to_string(Http::kMaxAnswerBytes) + " bytes";
        else if (transfer.errorBuffer[0])
            request.m_error = std::string(curlApi().curl_easy_strerror(code)) + ": " + transfer.errorBuffer;
        else
            request.m_error = curlApi().curl_easy_strerror(code);
    } else if (status >= 400 || status <= 0) {
        // The transfer did complete, so failed() stays false: a 404 gives the error "HTTP status
        // 404", keeps its body in text(), and is told apart by succeeded().
        request.m_error = "HTTP status " + std::to_string(status);
    }
    request.m_done = true;
    curlApi().curl_easy_cleanup(easy);
    m_transfers.erase(found);
}

void HttpDriver::poll()
{
    // Also keeps curlApi() from being called before the library has been loaded, as poll() may run
    // every frame without any request.
    if (!m_multi || m_transfers.empty())
        return;
    int running = 0;
    curlApi().curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* message = curlApi().curl_multi_info_read(m_multi, &left)) {
        // Handle and result are passed by value because finish() removes the handle from the multi
        // handle, after which `message` is no longer valid.
        if (message->msg == CURLMSG_DONE)
            finish(message->easy_handle, message->data.result);
    }
}

// Polls once before looking at the clock, so a limit of 0 still completes what is ready.
bool HttpDriver::finishAll(std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    poll();
    while (!m_transfers.empty()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // Returns early on network activity, else after 100 ms at most. With a limit of 250 ms and
        // a silent network the waits are about 100, 100 and 50 ms, then the result is false.
        curlApi().curl_multi_poll(m_multi, nullptr, 0, int(std::min<long long>(left.count(), 100)), nullptr);
        poll();
    }
    return true;
}

// Callers may still hold their requests, so each is marked done; a routine waiting on isDone()
// then goes on instead of waiting forever.
void HttpDriver::cancelAll()
{
    for (auto& [easy, transfer] : m_transfers) {
        curlApi().curl_multi_remove_handle(m_multi, easy);
        curlApi().curl_easy_cleanup(easy);
        HttpRequest& request = *transfer->request;
        request.m_done = true;
        request.m_failed = true;
        request.m_error = "cancelled";
    }
    m_transfers.clear();
    // Comes after every easy handle has been removed, as curl requires. The null pointer makes a
    // second call harmless and lets ensureMulti() build a new handle.
    if (m_multi)
        curlApi().curl_multi_cleanup(m_multi);
    m_multi = nullptr;
}

} // namespace detail

HttpRequestRef Http::postForm(const std::string& url, const FormFields& fields, const std::vector<std::string>& headers)
{
    std::string body = encodeForm(fields);
    return detail::HttpDriver::instance().start(url, &body, headers);
}

HttpRequestRef Http::get(const std::string& url, const std::vector<std::string>& headers)
{
    return detail::HttpDriver::instance().start(url, nullptr, headers);
}

HttpRequestRef Http::failedRequest(std::string error) { return detail::HttpDriver::failedRequest(std::move(error)); }

void Http::poll() { detail::HttpDriver::instance().poll(); }

bool Http::finishAll(std::chrono::milliseconds limit) { return detail::HttpDriver::instance().finishAll(limit); }

int Http::inFlight() { return detail::HttpDriver::instance().inFlight(); }

void Http::cancelAll() { detail::HttpDriver::instance().cancelAll(); }

void Http::setTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds transfer)
{
    auto& driver = detail::HttpDriver::instance();
    driver.connectLimit = connect;
    driver.transferLimit = transfer;
}

} // namespace engine
