/*
 * Runs one GET at a time on the calling thread, through a libcurl multi handle that drives a
 * single easy handle. perform repeats run for as long as the receiver asks for it; run follows
 * redirects itself, with one exchange per hop; exchange pumps libcurl, whose callbacks gather the
 * headers and pass the body on. The handles and their fixed options are made once and reused for
 * every hop and run. Another thread steps in only through cancel, which sets an atomic flag and
 * wakes the poll.
 */
#include "http/transfer.h"

#include "http/address.h"
#include "http/curl_calls.h"
#include "http/errors.h"
#include "http/library.h"

#include <algorithm>
#include <new>
#include <string_view>

#include <strings.h>

namespace platform::http
{
namespace
{

// Loopback requests never go through a proxy named in the environment.
constexpr const char* kNoProxy = "localhost,127.0.0.0/8,::1";
// The longest single wait for network activity; cancel cuts it short with a wakeup.
constexpr std::chrono::milliseconds kPollInterval{1000};

// " a b\r\n" has its first kept character at 1 and its last at 3, so 3 characters remain. Blank
// text returns early because substr would throw on npos.
std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

struct Transfer::Curl
{
    Curl() : multi(curl().multi_init()), easy(curl().easy_init())
    {
        if (multi == nullptr || easy == nullptr)
        {
            // A constructor that throws gets no destructor call, so the handle that was made must
            // be freed here.
            release();
            throw std::bad_alloc();
        }
    }
    ~Curl() { release(); }
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;

    // The header list goes last: the easy handle keeps a pointer to it, not a copy.
    void release()
    {
        curl().easy_cleanup(easy);
        curl().multi_cleanup(multi);
        curl().slist_free_all(headers);
    }

    CURLM* multi;
    CURL* easy;
    curl_slist* headers = nullptr;
};

// The state of one request and its response.
struct Transfer::Exchange
{
    // Holds references only, so the address, receiver and flag must outlive it. run makes a fresh
    // one for each hop.
    Exchange(const std::string& url, Receiver& receiver, CURL* easy, const std::atomic<bool>& cancelled)
        : url(url), receiver(receiver), easy(easy), cancelled(cancelled)
    {
    }

    const std::string& url;
    Receiver& receiver;
    CURL* easy;
    const std::atomic<bool>& cancelled;
    HeaderList headers;
    // Whether the response is known to be the final one or a redirect.
    bool decided = false;
    bool redirect = false;
    // Where a redirect leads, resolved against `url`.
    std::string location;
    // A receiver call answered false.
    bool stopped = false;

    // Once the head is complete: follow a redirect or hand the response to the receiver.
    bool decide()
    {
        // Set first, so the head is judged once: from the first body block, or from run when there
        // was no body. A redirect status without a Location header is handed to the receiver as
        // the final response.
        decided = true;
        long status = 0;
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        if (isRedirect(status))
        {
            for (const auto& [name, value] : headers)
            {
                if (strcasecmp(name.c_str(), "Location") != 0)
                    continue;
                redirect = true;
                location = resolveAddress(url, value);
                return true;
            }
        }
        stopped = !receiver.onResponse(status, headers);
        return !stopped;
    }

    static bool isRedirect(long status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    void addHeaderLine(std::string_view line)
    {
        if (line.starts_with("HTTP/"))
            headers.clear(); // an interim or earlier response's head
        else if ((line.front() == ' ' || line.front() == '\t') && !headers.empty())
            headers.back().second.append(" ").append(trim(line));
        else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos)
            headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }

    static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* self)
    {
        auto& exchange = *static_cast<Exchange*>(self);
        const std::string_view line = trim(std::string_view(buffer, size * count));
        // Trailers after the body change nothing the receiver has seen.
        if (!exchange.decided && !line.empty())
            exchange.addHeaderLine(line);
        // Any other count makes libcurl fail the transfer, so ignored lines are reported as
        // consumed too.
        return size * count;
    }

    static std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& exchange = *static_cast<Exchange*>(self);
        const std::size_t length = size * count;
        // The receiver must get status and headers before any body. Returning 0 for a block makes
        // libcurl abort; `stopped` then tells exchange that this was the receiver's wish.
        if (!exchange.decided && !exchange.decide())
            return 0;
        if (exchange.redirect)
            return length; // the body of a redirect is not wanted
        if (!exchange.receiver.onBody(data, length))
        {
            exchange.stopped = true;
            return 0;
        }
        return length;
    }

    // Nonzero makes libcurl abort the transfer.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Exchange*>(self)->cancelled.load() ? 1 : 0;
    }
};

Transfer::Transfer(TransferSettings settings) : settings_(std::move(settings))
{
    ensureLibrary();
    curl_ = std::make_unique<Curl>();
    for (const std::string& line : settings_.headers)
    {
        // On failure the append returns null and leaves the old list intact, still owned by curl_,
        // so the result is tested before it replaces the pointer.
        curl_slist* appended = curl().slist_append(curl_->headers, line.c_str());
        if (appended == nullptr)
            throw std::bad_alloc();
        curl_->headers = appended;
    }
    CURL* easy = curl_->easy;
    // Keeps libcurl from using signals, which are process-wide, while transfers may run on several
    // threads.
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // run follows redirects instead, because each target has to pass mayRedirect.
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().easy_setopt(easy, CURLOPT_NOPROXY, kNoProxy);
    curl().easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, curl_->headers);
    curl().easy_setopt(easy, CURLOPT_HTTP_VERSION,
                       settings_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    // A setting of 100 becomes 1024, and 16384 stays as it is.
    curl().easy_setopt(
        easy, CURLOPT_BUFFERSIZE,
        static_cast<long>(std::clamp<std::size_t>(settings_.bufferSize, 1024, CURL_MAX_READ_SIZE)));
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(settings_.lowSpeedLimit));
    curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.lowSpeedTime.count()));
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::onWrite);
    // Without this libcurl never calls onProgress.
    curl().easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
}

Transfer::~Transfer() = default;

// Whatever run throws becomes kErrorInternal. onEnd is called outside the try, so it must not
// throw: noexcept would end the program.
void Transfer::perform(Receiver& receiver) noexcept
{
    for (;;)
    {
        std::uint32_t code;
        try
        {
            code = run(receiver);
        }
        catch (...)
        {
            code = kErrorInternal;
        }
        if (!receiver.onEnd(code))
            return;
    }
}

void Transfer::cancel()
{
    // Stored before the wakeup, so the woken loop sees it. The flag is never cleared: a cancelled
    // Transfer stays cancelled.
    cancelled_.store(true);
    curl().multi_wakeup(curl_->multi);
}

std::uint32_t Transfer::run(Receiver& receiver)
{
    Address current;
    if (parseAddress(settings_.url, current) != 0 || !mayRequest(current))
        return kErrorUnrecognizedScheme;
    std::string url = settings_.url;
    for (int hop = 0;; ++hop)
    {
        if (cancelled_.load())
            return kErrorOperationCancelled;
        Exchange response(url, receiver, curl_->easy, cancelled_);
        if (const std::uint32_t code = exchange(url, response))
            return code;
        // With an empty body onWrite never ran, so the head is judged here.
        if (!response.decided && !response.decide())
            return kErrorOperationCancelled;
        if (!response.redirect)
            return 0;
        Address next;
        // `hop` counts the redirects already followed: with a limit of 10 the tenth is still
        // followed and the eleventh fails. An empty location, which could not be resolved, fails
        // in parseAddress.
        if (hop == settings_.maxRedirects || parseAddress(response.location, next) != 0 ||
            !mayRedirect(current, next))
            return kErrorRedirectFailed;
        url = composeAddress(next);
        current = std::move(next);
    }
}

std::uint32_t Transfer::exchange(const std::string& url, Exchange& response)
{
    CURL* easy = curl_->easy;
    curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &response);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &response);
    curl().easy_setopt(easy, CURLOPT_XFERINFODATA, &response);
    if (curl().multi_add_handle(curl_->multi, easy) != CURLM_OK)
        return kErrorInternal;
    // Starts at 1 so that a cancel before the first multi_perform is not taken for a finished
    // transfer.
    int running = 1;
    CURLcode result = CURLE_OK;
    while (!cancelled_.load())
    {
        if (curl().multi_perform(curl_->multi, &running) != CURLM_OK)
        {
            // Has no case of its own in errorFromCurl, so it is reported as kErrorInternal.
            result = CURLE_FAILED_INIT;
            running = 0;
            break;
        }
        if (running == 0)
        {
            int left = 0;
            // Read before the handle is removed, as removal discards its pending message.
            while (CURLMsg* message = curl().multi_info_read(curl_->multi, &left))
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            break;
        }
        curl().multi_poll(curl_->multi, nullptr, 0, static_cast<int>(kPollInterval.count()), nullptr);
    }
    // Done on every way out of the loop: the easy handle can then be added again for the next hop,
    // and no callback runs with a pointer to a dead `response`.
    curl().multi_remove_handle(curl_->multi, easy);
    // Left the loop for a cancel, or a receiver call asked to stop.
    if (running != 0 || response.stopped)
        return kErrorOperationCancelled;
    // The scheme was checked before: libcurl means a reply that is not HTTP (HTTP/0.9).
    if (result == CURLE_UNSUPPORTED_PROTOCOL)
        return kErrorInvalidServerResponse;
    return errorFromCurl(result);
}

} // namespace platform::http
