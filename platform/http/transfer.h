#pragma once
// One HTTP GET over libcurl on the calling thread, under this program's rules: certificates are
// always checked, plain http goes only to this machine, redirects keep their scheme, and a
// transfer that stalls ends.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::http
{

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct TransferSettings
{
    // An absolute address that mayRequest accepts.
    std::string url;
    // Lines "Name: value" sent with the request.
    std::vector<std::string> headers;
    std::string userAgent;
    bool http10 = false;
    // The largest block of body handed over at once (clipped to what libcurl allows).
    std::size_t bufferSize = 16384;
    std::chrono::milliseconds connectTimeout{30000};
    // The transfer ends with kErrorTimeout once fewer than `lowSpeedLimit` bytes per second
    // arrived for `lowSpeedTime`.
    std::uint32_t lowSpeedLimit = 1;
    std::chrono::seconds lowSpeedTime{60};
    int maxRedirects = 10;
};

// Its calls come from the thread that runs the transfer, one at a time.
class Receiver
{
public:
    virtual ~Receiver() = default;
    // Status and headers of the final response, before any of its body; false ends the run.
    virtual bool onResponse(long status, const HeaderList& headers) = 0;
    // The next block of the body; false ends the run.
    virtual bool onBody(const char* data, std::size_t length) = 0;
    // The last call of every run: 0 once the whole body arrived, else a WinHTTP error number
    // (kErrorOperationCancelled also after a call above answered false). True sends the same
    // request again in a new run.
    virtual bool onEnd(std::uint32_t code) = 0;
};

class Transfer
{
public:
    // Throws std::bad_alloc when libcurl cannot make its handles.
    explicit Transfer(TransferSettings settings);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Runs the request on the calling thread until the receiver's onEnd answers false.
    void perform(Receiver& receiver) noexcept;
    // From any thread: a running or later perform ends its run with kErrorOperationCancelled.
    void cancel();

private:
    struct Curl;
    struct Exchange;

    std::uint32_t run(Receiver& receiver);
    // One request and response: 0 when the response arrived whole.
    std::uint32_t exchange(const std::string& url, Exchange& exchange);

    TransferSettings settings_;
    std::unique_ptr<Curl> curl_;
    std::atomic<bool> cancelled_{false};
};

} // namespace platform::http
