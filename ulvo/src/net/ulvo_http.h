#pragma once
// HTTP(S) downloads, one resource per request: connect, open and start on the GUI thread, then
// `finished` arrives once, on the GUI thread, with the outcome. Each transfer runs on a worker
// thread of its own; https is checked against the system's certificates, plain http reaches only
// this machine.
#include "ulvo_lock.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ulvo
{
class TStream;

namespace winhttp
{

// Codes of the client's own; the others are Windows and WinHTTP error numbers.
inline constexpr std::uint32_t kErrorHttpStatus = 12153;
inline constexpr std::uint32_t kErrorWriteToSink = 29;
inline constexpr std::uint32_t kErrorUnexpected = 574;
inline constexpr std::uint32_t kErrorInCallback = 14109;
inline constexpr std::uint32_t kErrorNoCharset = 1168;

// The outcome of an operation: code 0 for success; `status` is the HTTP status when the code is
// kErrorHttpStatus, else 0.
struct Error
{
    std::uint32_t code = 0;
    std::uint32_t status = 0;

    bool operator==(const Error&) const = default;
};

template<class T>
class Result
{
public:
    Result(const Error& error) : error_(error) {}
    Result(T value) : hasValue_(true), value_(std::move(value)) {}

    const Error& error() const { return error_; }
    bool hasValue() const { return hasValue_; }
    const T& value() const
    {
        if (!hasValue_)
            throw std::logic_error("Result does not have a value.");
        return value_;
    }

private:
    Error error_;
    bool hasValue_ = false;
    T value_{};
};

// The charset parameter of a Content-Type value, unquoted; kErrorNoCharset without one.
Result<String> charsetOf(const String& contentType);

// A parsed absolute address.
class Url
{
public:
    // Throws WinApiException "URL parse error": code 12006 when the scheme is missing or is
    // neither http nor https, else 12005.
    explicit Url(const String& address);

    const String& address() const { return address_; }
    // "http" or "https".
    const String& scheme() const { return scheme_; }
    const String& hostName() const { return host_; }
    // The port written in the address, else 443 for https and 80 for http.
    std::uint16_t port() const { return port_; }
    // With its leading "/"; unsafe characters percent-encoded.
    const String& urlPath() const { return path_; }
    // "?" and the query; empty without one.
    const String& extraInfo() const { return extraInfo_; }
    bool secure() const { return scheme_ == "https"; }

private:
    String address_;
    String scheme_;
    String host_;
    std::uint16_t port_ = 0;
    String path_;
    String extraInfo_;
};

struct RequestOptions
{
    String referrer;
    // "HTTP/1.0" or, by default, HTTP/1.1.
    String httpVersion;
    std::vector<String> acceptTypes;
    // Header lines "Name: value", separated by CR LF.
    String extraHeaders;
    // The largest block of body handed to the sink at once.
    std::uint32_t readBufferSize = 0x4000;
    std::chrono::milliseconds connectTimeout{30000};
    // The transfer ends with 12002 once fewer than `lowSpeedLimit` bytes per second arrived for
    // `lowSpeedTime`.
    std::uint32_t lowSpeedLimit = 1;
    std::chrono::seconds lowSpeedTime{60};
};

// The client itself; made on a request's first connect.
class Session
{
public:
    // Throws WinApiException "Could not create WinHTTP session".
    Session();

    const String& agent() const { return agent_; }

private:
    String agent_;
};

// Where a request goes: scheme, host and port.
class Connection
{
public:
    // Throws WinApiException "Could not open WinHTTP connection on %0:%1" (12006) for plain http
    // to another machine.
    explicit Connection(const Url& url);

    const String& host() const { return host_; }
    std::uint16_t port() const { return port_; }
    bool secure() const { return secure_; }

private:
    String host_;
    std::uint16_t port_;
    bool secure_;
};

// Response headers as received, in order.
using ResponseHeaders = std::vector<std::pair<std::string, std::string>>;

// One GET whose body goes into a byte stream the request does not own.
class Request
{
public:
    struct Progress
    {
        std::uint64_t received = 0;
        // From Content-Length; 0 when the response has none.
        std::uint64_t contentLength = 0;
        bool done = false;
    };

    explicit Request(TStream& sink);
    // Ends a running transfer without delivering `finished`.
    virtual ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Notes where the request goes; any exception becomes its code (574 when it has none).
    Error connect(const Url& url);
    // Prepares the GET of the address's path and query on the connection; a request opened
    // earlier is closed first.
    Error open(const Url& url, const RequestOptions& options);
    // Sends the opened request; `finished` follows. 12019 when it was sent already. Throws
    // Exception without an opened request.
    Error start();
    // Ends the transfer: one still running completes with 12017 first. No handler runs after
    // it returns. Not to be called from the request's own handlers.
    void close();

    // Consistent snapshots, readable from any thread at any time.
    Progress progress() const;
    int statusCode() const;
    Error result() const;

    // Headers of the response; 12150 when it has no such header (or there is no response yet).
    Result<String> queryHeader(const String& name) const;
    // As a decimal number; 12152 when the value is none.
    Result<std::uint32_t> queryHeaderU32(const String& name) const;
    // The charset named by the Content-Type header.
    Result<String> charset() const;

    // Emitted once per sent request, on the GUI thread, unless the request died first.
    Signal<Error, Request*> finished;

protected:
    // The handlers run on the transfer's thread; a non-zero code ends the request with it.
    virtual std::uint32_t onHeadersAvailable(long status, const ResponseHeaders& headers);
    virtual std::uint32_t onReadComplete(const char* data, std::size_t length);
    // 0 sends the request again (after 12032, at most three times), else the code to end with.
    virtual std::uint32_t onRequestError(std::uint32_t code);
    // Writes body bytes to the sink; an exception ends the request with kErrorWriteToSink.
    virtual void consume(const void* data, std::size_t length);
    // Ends the request: once per sent request, on the transfer's thread, as its last handler.
    virtual void complete(const Error& error);

    TStream& sink() { return sink_; }
    const TStream& sink() const { return sink_; }

private:
    class Worker;

    std::uint32_t prepare(const Url& url, const RequestOptions& options);
    // Called by the worker; each answers whether the transfer goes on.
    bool receiveResponse(long status, const ResponseHeaders& headers);
    bool receiveBody(const char* data, std::size_t length);
    bool receiveEnd(std::uint32_t code);
    bool proceed(std::uint32_t code);
    void finish(std::uint32_t code);

    mutable RecursiveLock lock_;
    int statusCode_ = 0;
    std::uint64_t contentLength_ = 0;
    std::uint64_t received_ = 0;
    bool done_ = false;
    Error result_;
    ResponseHeaders responseHeaders_;
    TStream& sink_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Connection> connection_;
    // Used on the transfer's thread only, while it runs.
    int resends_ = 0;
    bool ended_ = false;
    // The opened request and the thread that sends it.
    std::unique_ptr<Worker> worker_;
};

} // namespace winhttp
} // namespace ulvo
