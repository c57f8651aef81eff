/*
 * Runs HTTP requests on a libcurl multi handle. send() builds a Transfer that owns the request's
 * strings, handle and callbacks, and files it in transfers_ under a new id. poll() drives the
 * sockets, collectFinished() puts finished ids in ready_, and deliver() takes each Transfer out
 * and runs its callbacks. Requests that fail to start go through ready_ too, so callbacks run only
 * inside poll(), which has to be called repeatedly. The shared alive_ flag tells poll() and
 * deliver() that a callback has destroyed the object.
 */
#include "netmodule/CurlHttpTransport.h"

#include "platform/log/CallLogged.h"
#include "platform/log/TraceLog.h"
#include "platform/net/UrlCodec.h"

#include <curl/curl.h>

#include <cstdio>
#include <string>

namespace tribolan {
namespace {

CURLM* asMulti(void* handle) {
    return static_cast<CURLM*>(handle);
}

void initialiseCurlOnce() {
    // The static makes the global set-up run once per process; its result is kept, so a failure is
    // logged again for each transport created.
    static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result != CURLE_OK)
        TraceLog::write(std::string("HttpClient: curl_global_init failed: ") +
                        curl_easy_strerror(result));
}

std::string trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    // The line end is cut here as well, because libcurl hands over header lines with their CR and
    // LF.
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r' ||
                           text[end - 1] == '\n'))
        --end;
    return std::string(text.substr(begin, end - begin));
}

} // namespace

// One request: its curl handle, what it sends, what has come back, and its callbacks.
struct CurlHttpTransport::Transfer {
    RequestId id = 0;
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool attached = false; // added to the multi handle
    curl_slist* headerList = nullptr;
    std::string url;
    // libcurl does not copy POSTFIELDS, so the body has to live here until the transfer ends.
    std::string postBody;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponse response;
    CURLcode result = CURLE_OK;

    ReplyHandler onReply;
    FailureHandler onFailure;
    StatusHandler onStatus;

    // The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
    // header list is freed last because the easy handle refers to it.
    ~Transfer() {
        if (attached) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->response.body.append(data, size * count);
        // Any other count would make libcurl abort the transfer with a write error.
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after a 1xx, say): only the last one's headers count.
            t->response.headers.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            // Split at the first colon only: "Date: 10:20" gives "Date" and "10:20".
            t->response.headers.emplace_back(trim(line.substr(0, colon)),
                                             trim(line.substr(colon + 1)));
        }
        return size * count;
    }
};

CurlHttpTransport::CurlHttpTransport() : alive_(std::make_shared<bool>(true)) {
    initialiseCurlOnce();
    multi_ = curl_multi_init();
}

CurlHttpTransport::~CurlHttpTransport() {
    *alive_ = false;
    // Must come before the multi handle is cleaned up, since each attached Transfer removes its
    // easy handle from it.
    transfers_.clear();
    if (multi_) curl_multi_cleanup(asMulti(multi_));
}

CurlHttpTransport::RequestId CurlHttpTransport::send(HttpRequest request, ReplyHandler onReply,
                                                     FailureHandler onFailure,
                                                     StatusHandler onStatus) {
    RequestId id = nextId_++;
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->multi = asMulti(multi_);
    t->onReply = std::move(onReply);
    t->onFailure = std::move(onFailure);
    t->onStatus = std::move(onStatus);

    t->url = std::move(request.url);
    if (request.method == HttpRequest::Method::Get && !request.form.empty()) {
        // A URL that already has a query, such as "/a?x=1", is continued with '&'; "/a" gets '?'.
        t->url += t->url.find('?') == std::string::npos ? '?' : '&';
        t->url += UrlCodec::formEncode(request.form);
    }

    t->easy = curl_easy_init();
    // The failure is queued rather than reported here, so the caller has the id before its
    // callback runs.
    if (!t->easy || !multi_) {
        t->result = CURLE_FAILED_INIT;
        transfers_.emplace(id, std::move(t));
        ready_.push_back(id);
        return id;
    }

    CURL* easy = t->easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Tribolan/" TRIBOLAN_VERSION);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_.count()));
    // This limit covers the whole transfer, connecting included.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeout_.count()));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    // Lets collectFinished() get from an easy handle back to its Transfer. The pointer stays valid
    // when the unique_ptr moves into the map, as the object itself does not move.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());

    // No "Expect: 100-continue" round trip before a larger body.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    if (request.method == HttpRequest::Method::Post) {
        std::string contentType;
        if (request.body) {
            t->postBody = std::move(*request.body);
            contentType =
                request.contentType.empty() ? "application/octet-stream" : request.contentType;
        } else {
            t->postBody = UrlCodec::formEncode(request.form);
            contentType = "application/x-www-form-urlencoded";
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postBody.c_str());
        // With the size given, a body containing zero bytes is sent whole instead of ending at the
        // first one.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t->postBody.size()));
        t->headerList = curl_slist_append(t->headerList, ("Content-Type: " + contentType).c_str());
    }
    for (const auto& [name, value] : request.headers)
        t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    CURLMcode added = curl_multi_add_handle(asMulti(multi_), easy);
    if (added != CURLM_OK) {
        // The Transfer stays unattached, so its destructor will not remove a handle that was never
        // added; the next poll() reports the failure.
        t->result = CURLE_FAILED_INIT;
        std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "%s", curl_multi_strerror(added));
        ready_.push_back(id);
    } else {
        t->attached = true;
    }
    transfers_.emplace(id, std::move(t));
    return id;
}

void CurlHttpTransport::poll() {
    if (multi_ && !transfers_.empty()) {
        int running = 0;
        curl_multi_perform(asMulti(multi_), &running);
        collectFinished();
    }
    if (ready_.empty()) return;

    // Only what is ready now: a request sent from a callback waits for the next poll.
    std::vector<RequestId> batch;
    batch.swap(ready_);
    // A local copy keeps the flag readable after the object, and alive_ with it, is gone.
    std::shared_ptr<bool> alive = alive_;
    for (RequestId id : batch) {
        deliver(id);
        if (!*alive) return; // a callback destroyed the client
    }
}

void CurlHttpTransport::collectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        // Copied before the handle is removed below, because that call invalidates msg.
        t->result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // Stays 0 when no response line arrived, and deliver() then skips the status callback.
        t->response.status = static_cast<int>(status);
        curl_multi_remove_handle(t->multi, t->easy);
        // Stops the destructor from removing the handle twice. The Transfer stays in transfers_
        // until delivered, so it still counts as in flight and can be cancelled.
        t->attached = false;
        ready_.push_back(t->id);
    }
}

void CurlHttpTransport::deliver(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return; // cancelled meanwhile
    // Taken out first: the callbacks may send, cancel or destroy the client.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);

    std::shared_ptr<bool> alive = alive_;
    // The Transfer has left the map, so cancel() recognises a request inside its own callbacks by
    // this id.
    delivering_ = id;
    deliveringCancelled_ = false;
    auto guarded = [](auto&& call) { callLogged(call, "HttpClient: a callback threw"); };

    // The status comes first, even if the transfer failed later: a 200 cut off in mid-body gives
    // onStatus, then onFailure.
    if (t->response.status > 0 && t->onStatus) guarded([&] { t->onStatus(t->response.status); });
    if (!*alive) return;
    // A cancel made from the status callback suppresses the reply or failure that would follow.
    if (!deliveringCancelled_) {
        if (t->result == CURLE_OK) {
            if (t->onReply) guarded([&] { t->onReply(t->response); });
        } else if (t->onFailure) {
            HttpFailure failure;
            failure.code = static_cast<int>(t->result);
            // The buffer holds libcurl's detailed text; when it is empty, the general text for the
            // code is used.
            failure.message = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(t->result);
            failure.timedOut = t->result == CURLE_OPERATION_TIMEDOUT;
            guarded([&] { t->onFailure(failure); });
        }
        if (!*alive) return;
    }
    delivering_ = 0;
}

bool CurlHttpTransport::cancel(RequestId id) {
    // Id 0 means that nothing is being delivered; real ids start at 1. Only the first cancel
    // during delivery returns true.
    if (id != 0 && id == delivering_) {
        bool first = !deliveringCancelled_;
        deliveringCancelled_ = true;
        return first;
    }
    return transfers_.erase(id) > 0;
}

void CurlHttpTransport::waitForActivity(int maxMs) {
    // With a result already queued, waiting would only delay its delivery by the next poll().
    if (maxMs <= 0 || !ready_.empty() || transfers_.empty() || !multi_) return;
    int activity = 0;
    curl_multi_poll(asMulti(multi_), nullptr, 0, maxMs, &activity);
}

} // namespace tribolan
