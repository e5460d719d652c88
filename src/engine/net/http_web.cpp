// Http in the browser: each transfer is one fetch() of the page's own origin (the
// account service serves the page), through emscripten's fetch API. The browser does
// the TLS; the address policy is the same as on the desktop. Answers arrive between
// frames and are handed to their requests by poll(), as the desktop client does.
#include "engine/net/http.h"

#include "engine/core/debug_log.h"
#include "engine/net/url_policy.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
namespace detail {

// Owns the running transfers and moves each through three stages: start() vets the URL and headers
// and hands the fetch to the browser, onFinished() only marks its Transfer, and poll() fills in
// the caller's request and releases the rest. A request refused along the way comes back already
// done and failed, so callers handle a refusal and a network failure alike.
class HttpDriver {
public:
    static HttpDriver& instance()
    {
        static HttpDriver driver;
        return driver;
    }

    HttpRequestRef start(const std::string& url, const std::string* formBody, const std::vector<std::string>& headers);
    void poll();
    int inFlight() const { return int(m_transfers.size()); }
    void cancelAll();

    std::chrono::milliseconds connectLimit = Http::kConnectTimeLimit;
    std::chrono::milliseconds transferLimit = Http::kTransferTimeLimit;

    static HttpRequestRef failedRequest(std::string error);

private:
    // Keeps alive the strings and the pointer array that the fetch attributes point into. It is
    // held by unique_ptr because its address is given to the fetch as userData and must not change
    // when ownership moves into the map.
    struct Transfer {
        HttpRequestRef request;
        std::string body;
        std::vector<std::string> headerParts; // name, value, name, value...
        std::vector<const char*> headerPointers;
        emscripten_fetch_t* fetch = nullptr;
        bool finished = false;
    };

    static void onFinished(emscripten_fetch_t* fetch);
    void complete(Transfer& transfer);

    // Keyed by the browser's handle. An entry leaves in poll() or cancelAll(), in both only after
    // its handle is closed.
    std::unordered_map<emscripten_fetch_t*, std::unique_ptr<Transfer>> m_transfers;
};

HttpRequestRef HttpDriver::failedRequest(std::string error)
{
    auto request = std::make_shared<HttpRequest>();
    request->m_done = true;
    request->m_failed = true;
    request->m_error = std::move(error);
    return request;
}

HttpRequestRef HttpDriver::start(const std::string& url, const std::string* formBody,
                                 const std::vector<std::string>& headers)
{
    UrlVerdict verdict = checkRequestUrl(url);
    if (!verdict.allowed) {
        // The origin is empty when the URL could not be parsed. Otherwise the log names the origin
        // alone, which keeps path and query out of it.
        std::string where = verdict.origin.empty() ? std::string("a malformed address") : verdict.origin;
        DebugLog::log("[Http]: Refused request to " + where + ": " + verdict.reason);
        return failedRequest("refused address: " + verdict.reason);
    }
    auto transfer = std::make_unique<Transfer>();
    for (const std::string& header : headers) {
        std::size_t colon = header.find(':');
        // A line break inside a header could smuggle in a second one, and without a colon there is
        // no name to split off. One bad header refuses the whole request.
        if (header.find_first_of("\r\n") != std::string::npos || colon == std::string::npos) {
            DebugLog::log("[Http]: Refused request to " + verdict.origin +
                          ": a header is not one \"Name: value\" line");
            return failedRequest("refused header");
        }
        // For "Accept: text/html" the colon is at 6 and the value starts at 8. A header such as
        // "X-Empty:" finds nothing after the colon and gets an empty value.
        std::size_t valueStart = header.find_first_not_of(' ', colon + 1);
        transfer->headerParts.push_back(header.substr(0, colon));
        transfer->headerParts.push_back(valueStart == std::string::npos ? std::string() : header.substr(valueStart));
    }
    if (formBody)
        transfer->headerParts.insert(transfer->headerParts.end(),
                                     {"Content-Type", "application/x-www-form-urlencoded"});
    // Pointers are taken only once headerParts is complete: a later insertion could reallocate the
    // vector and leave them dangling. The null pushed last ends the list for the fetch API.
    for (const std::string& part : transfer->headerParts)
        transfer->headerPointers.push_back(part.c_str());
    transfer->headerPointers.push_back(nullptr);
    transfer->request = std::make_shared<HttpRequest>();

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The choice rests on the pointer, not on the text, so an empty form is still a POST.
    std::strcpy(attr.requestMethod, formBody ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = transfer->headerPointers.data();
    attr.timeoutMSecs = unsigned(transferLimit.count());
    if (formBody) {
        // The caller's body may be gone when start() returns, so the transfer sends from its own
        // copy.
        transfer->body = *formBody;
        attr.requestData = transfer->body.data();
        attr.requestDataSize = transfer->body.size();
    }
    // Success and error share one callback because complete() tells them apart by the status and
    // size.
    attr.onsuccess = &HttpDriver::onFinished;
    attr.onerror = &HttpDriver::onFinished;
    attr.userData = transfer.get();
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
    // Nothing is in the map yet, so the local unique_ptr frees the Transfer on this path.
    if (!fetch)
        return failedRequest("the browser could not start the transfer");
    transfer->fetch = fetch;
    // The reference is copied before the move, which leaves `transfer` empty.
    HttpRequestRef request = transfer->request;
    m_transfers.emplace(fetch, std::move(transfer));
    return request;
}

void HttpDriver::onFinished(emscripten_fetch_t* fetch)
{
    // Kept until the next poll, which completes it in frame order.
    if (auto* transfer = static_cast<Transfer*>(fetch->userData))
        transfer->finished = true;
}

void HttpDriver::complete(Transfer& transfer)
{
    // Runs while the handle is still open, since the answer's bytes belong to it and are copied
    // out here.
    emscripten_fetch_t* fetch = transfer.fetch;
    HttpRequest& request = *transfer.request;
    request.m_status = fetch->status;
    // Status 0 means that no HTTP answer arrived.
    if (fetch->status == 0) {
        request.m_failed = true;
        request.m_error = "the service could not be reached";
    } else if (fetch->numBytes > Http::kMaxAnswerBytes) {
        // An answer of exactly the limit is accepted; a larger one fails and none of its text is
        // stored.
        request.m_failed = true;
        request.m_error = "the answer is larger than " + std::to_string(Http::kMaxAnswerBytes) + " bytes";
    } else {
        request.m_text.assign(fetch->data, std::size_t(fetch->numBytes));
        // The service did answer, so m_failed is not set: a 404 keeps its text and status and
        // gains the error "HTTP status 404".
        if (fetch->status >= 400)
            request.m_error = "HTTP status " + std::to_string(fetch->status);
    }
    request.m_done = true;
}

void HttpDriver::poll()
{
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (!it->second->finished) {
            ++it;
            continue;
        }
        complete(*it->second);
        // The handle is closed after complete() has copied the answer and before erase() frees the
        // Transfer it points to.
        emscripten_fetch_close(it->first);
        it = m_transfers.erase(it);
    }
}

void HttpDriver::cancelAll()
{
    for (auto& [fetch, transfer] : m_transfers) {
        // Closing a running fetch can call the error callback. With userData cleared first,
        // onFinished() ignores that call.
        transfer->fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
        HttpRequest& request = *transfer->request;
        // Callers may still hold the request, so it is marked done and failed rather than left
        // pending.
        request.m_done = true;
        request.m_failed = true;
        request.m_error = "cancelled";
    }
    m_transfers.clear();
}

} // namespace detail

HttpRequestRef Http::postForm(const std::string& url, const FormFields& fields, const std::vector<std::string>& headers)
{
    std::string body = encodeForm(fields);
    // Passing the address of a local is enough, because start() copies the body before it returns.
    return detail::HttpDriver::instance().start(url, &body, headers);
}

HttpRequestRef Http::get(const std::string& url, const std::vector<std::string>& headers)
{
    return detail::HttpDriver::instance().start(url, nullptr, headers);
}

HttpRequestRef Http::failedRequest(std::string error) { return detail::HttpDriver::failedRequest(std::move(error)); }

void Http::poll() { detail::HttpDriver::instance().poll(); }

// The page cannot wait: what has answered is completed, the rest goes on in the browser.
bool Http::finishAll(std::chrono::milliseconds)
{
    detail::HttpDriver::instance().poll();
    return detail::HttpDriver::instance().inFlight() == 0;
}

int Http::inFlight() { return detail::HttpDriver::instance().inFlight(); }

void Http::cancelAll() { detail::HttpDriver::instance().cancelAll(); }

void Http::setTimeLimits(std::chrono::milliseconds connect, std::chrono::milliseconds transfer)
{
    auto& driver = detail::HttpDriver::instance();
    driver.connectLimit = connect;
    // Read when a transfer starts, so those already running keep their old limit.
    driver.transferLimit = transfer;
}

} // namespace engine
