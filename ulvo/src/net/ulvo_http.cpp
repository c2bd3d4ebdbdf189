/*
 * Runs an HTTP GET on a worker thread and streams the body into a caller's sink. connect() fixes
 * the host, open() turns address and options into transfer settings held by a Worker, and start()
 * launches its thread. From there the transfer calls back into receiveResponse, receiveBody and
 * receiveEnd, which run the virtual handlers and turn a non-zero code or an exception into the end
 * of the request. Progress, status, headers and result are shared between the two threads under
 * lock_, while resends_ and ended_ belong to the transfer's thread during a run.
 */
#include "ulvo_http.h"

#include "ulvo_exception.h"
#include "ulvo_logging.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"
#include "ulvo_thread.h"

#include <http/address.h>
#include <http/errors.h>
#include <http/library.h>
#include <http/transfer.h>
#include <os/codepage.h>

#include <string_view>

namespace ulvo::winhttp
{
namespace
{

constexpr std::uint32_t kErrorInvalidHandle = 6;
constexpr int kMaxResends = 3;

// Without a logger the message is dropped, so callers need no check of their own.
void logError(const logging::TextPiece& text)
{
    if (logging::Logger* log = logging::logger())
        log->write(logging::Level::Error, text);
}

void logError(const logging::TextPiece& first, const logging::TextPiece& second)
{
    if (logging::Logger* log = logging::logger())
        log->write(logging::Level::Error, first, second);
}

// Runs a handler of the request; an exception becomes kErrorInCallback.
template<class Handler>
std::uint32_t callHandler(Handler handler) noexcept
{
    // Both catch blocks fall through to the return at the end, so a throwing handler ends the
    // request like one that returned an error code. Handlers run inside the transfer's callbacks,
    // and noexcept keeps exceptions from passing through those.
    try
    {
        return handler();
    }
    catch (const std::exception& e)
    {
        logError("winhttp::staticCallback exception in callback: ", e.what());
    }
    catch (...)
    {
        logError("winhttp::staticCallback exception in callback");
    }
    return kErrorInCallback;
}

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring_view trimSpaces(std::wstring_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// A quoted string from its opening quote, backslash escapes undone; `at` ends past the closing
// quote (or at the end when it is missing).
std::wstring readQuoted(std::wstring_view text, std::size_t& at)
{
    std::wstring value;
    // The first ++at steps over the opening quote. The text "a\"b" in its quotes yields a"b,
    // because the escaped quote is appended without being tested as the end.
    for (++at; at < text.size() && text[at] != L'"'; ++at)
    {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (text[at] == L'\\' && at + 1 < text.size())
            ++at;
        value += text[at];
    }
    if (at < text.size())
        ++at;
    return value;
}

std::string headerLine(const char* name, const String& value)
{
    return std::string(name) + ": " + toUtf8(value);
}

// Scheme, host and port come from the connection, path and query from the address, so an address
// naming another host still goes to the connected one. The values are converted and stored in the
// settings, which lets the worker run without touching session or connection.
platform::http::TransferSettings transferSettings(const Session& session, const Connection& connection,
                                                  const Url& url, const RequestOptions& options)
{
    platform::http::Address target;
    target.scheme = connection.secure() ? "https" : "http";
    target.host = toUtf8(connection.host());
    target.port = connection.port();
    target.path = toUtf8(url.urlPath());
    // extraInfo() begins with "?", which mid(1) drops; composeAddress gets the bare query.
    target.query = toUtf8(url.extraInfo().mid(1));

    platform::http::TransferSettings settings;
    settings.url = platform::http::composeAddress(target);
    if (!options.acceptTypes.empty())
        settings.headers.push_back(headerLine("Accept", String::join(options.acceptTypes, ", ")));
    if (!options.referrer.empty())
        settings.headers.push_back(headerLine("Referer", options.referrer));
    // Lines are cut at every CR and LF, so no value can smuggle in a header of its own.
    std::vector<String> lines;
    String::splitAtAny(lines, options.extraHeaders, L"\r\n");
    // Blank pieces, such as the one between a CR and its LF, add no header.
    for (const String& line : lines)
        if (const String kept = trimmed(line); !kept.empty())
            settings.headers.push_back(toUtf8(kept));
    settings.userAgent = toUtf8(session.agent());
    settings.http10 = options.httpVersion.toUpperAscii() == "HTTP/1.0";
    settings.bufferSize = options.readBufferSize;
    settings.connectTimeout = options.connectTimeout;
    settings.lowSpeedLimit = options.lowSpeedLimit;
    settings.lowSpeedTime = options.lowSpeedTime;
    return settings;
}

} // namespace

// Walks the parameters after the first ";". For text/html; Charset="utf-8" the name runs from
// index 10 up to the "=" at 18, is trimmed and compared without regard to case, and the quoted
// value gives utf-8. The first charset parameter wins, and one without "=" yields an empty value
// rather than an error.
Result<String> charsetOf(const String& contentType)
{
    const std::wstring whole = contentType.ToStdWstring();
    const std::wstring_view text = whole;
    std::size_t at = text.find(L';');
    while (at != std::wstring_view::npos)
    {
        const std::size_t nameStart = at + 1;
        // The last parameter may have neither "=" nor ";"; min turns the resulting npos into the
        // end of the text.
        const std::size_t nameEnd = std::min(text.find_first_of(L"=;", nameStart), text.size());
        const String name(std::wstring(trimSpaces(text.substr(nameStart, nameEnd - nameStart))));
        std::wstring value;
        at = nameEnd;
        if (at < text.size() && text[at] == L'=')
        {
            ++at;
            while (at < text.size() && isSpace(text[at]))
                ++at;
            // A quoted value may contain ";". readQuoted leaves `at` behind the closing quote, so
            // the search for the next parameter does not stop inside the value.
            if (at < text.size() && text[at] == L'"')
                value = readQuoted(text, at);
            else
                value = trimSpaces(text.substr(at, text.find(L';', at) - at));
        }
        if (name.toLowerAscii() == "charset")
            return Result<String>(String(value));
        at = text.find(L';', at);
    }
    return Result<String>(Error{kErrorNoCharset, 0});
}

Url::Url(const String& address) : address_(address)
{
    platform::http::Address parts;
    // A non-zero code is the parser's error and travels in the exception; open() and connect()
    // take an already parsed address, so they don't meet this failure.
    if (const std::uint32_t code = platform::http::parseAddress(toUtf8(address), parts))
        throw WinApiException(translate("URL parse error"), code);
    scheme_ = String(parts.scheme);
    host_ = String(parts.host);
    port_ = parts.port;
    path_ = String(parts.path);
    if (!parts.query.empty())
        extraInfo_ = "?" + String(parts.query);
}

Session::Session() : agent_("ULVOPostman/1.1")
{
    if (!platform::http::ensureLibrary())
        throw WinApiException(translate("Could not create WinHTTP session"), platform::http::kErrorInternal);
}

// The members are set before the check, which lets the error text name host and port. The check
// itself sees scheme and host but not the port.
Connection::Connection(const Url& url) : host_(url.hostName()), port_(url.port()), secure_(url.secure())
{
    platform::http::Address target;
    target.scheme = toUtf8(url.scheme());
    target.host = toUtf8(host_);
    if (!platform::http::mayRequest(target))
        throw WinApiException(translate("Could not open WinHTTP connection on %0:%1").arg(host_).arg(port_),
                              platform::http::kErrorUnrecognizedScheme);
}

// The opened request: its transfer and the thread that runs it, reporting to the request.
class Request::Worker final : public Thread, private platform::http::Receiver
{
public:
    Worker(Request& request, platform::http::TransferSettings settings)
        : request_(request), transfer_(std::move(settings))
    {
    }
    // Cancelling first keeps the join from waiting for the whole transfer. The join must finish
    // before transfer_ is destroyed, since the thread is still inside perform() until then.
    ~Worker() override
    {
        transfer_.cancel();
        joinAndRelease();
    }

    bool sent() const { return sent_; }
    void send()
    {
        // sent_ is set after the thread has started, so a start that throws leaves the request
        // unsent and start() may be tried again.
        start();
        sent_ = true;
    }

protected:
    void run() override { transfer_.perform(*this); }

private:
    bool onResponse(long status, const platform::http::HeaderList& headers) override
    {
        return request_.receiveResponse(status, headers);
    }
    bool onBody(const char* data, std::size_t length) override { return request_.receiveBody(data, length); }
    bool onEnd(std::uint32_t code) override { return request_.receiveEnd(code); }

    Request& request_;
    platform::http::Transfer transfer_;
    bool sent_ = false;
};

Request::Request(TStream& sink) : sink_(sink) {}

Request::~Request()
{
    // A derived part is already destroyed here, so a subclass that overrides handlers has to call
    // close() in its own destructor, before its members go.
    close();
}

Error Request::connect(const Url& url)
{
    try
    {
        // The session is kept for later connects while the connection is replaced. If the new
        // connection throws, the assignment does not happen and the earlier one stays in place.
        if (!session_)
            session_ = std::make_unique<Session>();
        connection_ = std::make_unique<Connection>(url);
        return {};
    }
    catch (const WinApiException& e)
    {
        return {e.code(), 0};
    }
    catch (...)
    {
        return {kErrorUnexpected, 0};
    }
}

Error Request::open(const Url& url, const RequestOptions& options)
{
    std::uint32_t code;
    try
    {
        code = prepare(url, options);
    }
    catch (const WinApiException& e)
    {
        code = e.code();
    }
    catch (...)
    {
        code = kErrorUnexpected;
    }
    if (code != 0)
        logError("WinHttpOpenRequest:", std::to_string(code));
    return {code, 0};
}

std::uint32_t Request::prepare(const Url& url, const RequestOptions& options)
{
    // Without a successful connect() there is nowhere to send to, and open() reports code 6.
    if (!session_ || !connection_)
        return kErrorInvalidHandle;
    // The old worker must be joined before the state is reset; otherwise its thread could still
    // write results of the earlier transfer into the new request.
    close();
    {
        RecursiveLock::ScopedLock hold(lock_);
        statusCode_ = 0;
        contentLength_ = 0;
        received_ = 0;
        done_ = false;
        result_ = {};
        responseHeaders_.clear();
    }
    // No lock is needed for these two: the old thread has ended and the new one starts in start().
    resends_ = 0;
    ended_ = false;
    worker_ = std::make_unique<Worker>(*this, transferSettings(*session_, *connection_, url, options));
    return 0;
}

Error Request::start()
{
    if (!worker_)
        throw Exception("winhttp Request::start: invalid handle");
    if (worker_->sent())
        return {platform::http::kErrorIncorrectHandleState, 0};
    // A thread that cannot be started is reported through the return value, and `finished` does
    // not follow.
    try
    {
        worker_->send();
    }
    catch (...)
    {
        return {kErrorUnexpected, 0};
    }
    return {};
}

void Request::close()
{
    worker_.reset();
}

Request::Progress Request::progress() const
{
    RecursiveLock::ScopedLock hold(lock_);
    return {received_, contentLength_, done_};
}

int Request::statusCode() const
{
    RecursiveLock::ScopedLock hold(lock_);
    return statusCode_;
}

Error Request::result() const
{
    RecursiveLock::ScopedLock hold(lock_);
    return result_;
}

// Names are compared without regard to case, and the first of several equal headers wins. Values
// are read as Latin-1, in which every byte is a character, so no value fails to decode.
Result<String> Request::queryHeader(const String& name) const
{
    const std::string wanted = toLowerAscii(toUtf8(name));
    RecursiveLock::ScopedLock hold(lock_);
    for (const auto& [headerName, value] : responseHeaders_)
        if (toLowerAscii(headerName) == wanted)
            return Result<String>(
                String::fromCodePage(value.data(), value.size(), platform::kCodePageLatin1));
    return Result<String>(Error{platform::http::kErrorHeaderNotFound, 0});
}

Result<std::uint32_t> Request::queryHeaderU32(const String& name) const
{
    const Result<String> text = queryHeader(name);
    if (!text.hasValue())
        return Result<std::uint32_t>(text.error());
    bool ok = false;
    const unsigned long long value = text.value().toUInt64(&ok, 10);
    // 4294967295 is the largest value accepted; 4294967296 gives 12152 instead of being cut to 0.
    if (!ok || value > 0xFFFFFFFFu)
        return Result<std::uint32_t>(Error{platform::http::kErrorInvalidServerResponse, 0});
    return Result<std::uint32_t>(static_cast<std::uint32_t>(value));
}

Result<String> Request::charset() const
{
    const Result<String> type = queryHeader("Content-Type");
    return type.hasValue() ? charsetOf(type.value()) : type;
}

std::uint32_t Request::onHeadersAvailable(long status, const ResponseHeaders& headers)
{
    {
        // queryHeader() below takes lock_ again on the same thread, which works because the lock
        // is recursive. Holding it throughout keeps readers from seeing the new status with an old
        // length.
        RecursiveLock::ScopedLock hold(lock_);
        statusCode_ = static_cast<int>(status);
        responseHeaders_ = headers;
        // Absent or not a number: unknown, 0.
        bool ok = false;
        const Result<String> length = queryHeader("Content-Length");
        const unsigned long long value = length.hasValue() ? length.value().toUInt64(&ok, 10) : 0;
        contentLength_ = ok ? value : 0;
    }
    // 204 lets the transfer go on; 404 ends it with kErrorHttpStatus before any body reaches the
    // sink. finish() then reads the status stored above.
    return status >= 200 && status <= 299 ? 0 : kErrorHttpStatus;
}

std::uint32_t Request::onReadComplete(const char* data, std::size_t length)
{
    // The sink is written without holding lock_, so a slow write does not block progress().
    // Catching here gives a failed write its own code instead of callHandler's kErrorInCallback,
    // and received_ counts a block after it was written.
    try
    {
        consume(data, length);
    }
    catch (...)
    {
        return kErrorWriteToSink;
    }
    RecursiveLock::ScopedLock hold(lock_);
    received_ += length;
    return 0;
}

// Starting from 0, resends_ lets three resend requests through; the fourth returns its code and
// ends the request. Other codes, such as a cancelled transfer's, pass through unchanged.
std::uint32_t Request::onRequestError(std::uint32_t code)
{
    // Bounded: a server that always drops the request must not keep the client busy for ever.
    if (code == platform::http::kErrorResendRequest && resends_ < kMaxResends)
    {
        ++resends_;
        return 0;
    }
    return code;
}

void Request::consume(const void* data, std::size_t length)
{
    sink_.write(data, static_cast<std::int64_t>(length));
}

// An override has to call this version, or done_ stays false and `finished` is not emitted. The
// result is stored before the signal is queued, so a receiver that asks result() or progress()
// finds the final state.
void Request::complete(const Error& error)
{
    {
        RecursiveLock::ScopedLock hold(lock_);
        done_ = true;
        result_ = error;
    }
    emitLater(finished, error, this);
}

bool Request::receiveResponse(long status, const ResponseHeaders& headers)
{
    return proceed(callHandler([&] { return onHeadersAvailable(status, headers); }));
}

bool Request::receiveBody(const char* data, std::size_t length)
{
    return proceed(callHandler([&] { return onReadComplete(data, length); }));
}

// Returning true asks the transfer to run again. After a 404, finish() has already run from
// receiveResponse, and the ended_ check keeps complete() from running a second time.
bool Request::receiveEnd(std::uint32_t code)
{
    // A handler that failed has ended the request already.
    if (ended_)
        return false;
    if (code != 0)
    {
        // An exception in the handler comes back as kErrorInCallback, which is not 0, so it ends
        // the request rather than resending it.
        code = callHandler([&] { return onRequestError(code); });
        if (code == 0)
            return true; // sent again
    }
    finish(code);
    return false;
}

bool Request::proceed(std::uint32_t code)
{
    if (code != 0)
        finish(code);
    return code == 0;
}

void Request::finish(std::uint32_t code)
{
    // Set before complete() runs, so the request counts as ended even when that handler throws.
    ended_ = true;
    // A 404 gives {12153, 404}, a timeout {12002, 0}.
    const Error error{code, code == kErrorHttpStatus ? static_cast<std::uint32_t>(statusCode()) : 0};
    // The outcome is already decided at this point, so an exception from complete() is logged and
    // changes no code.
    try
    {
        complete(error);
    }
    catch (const std::exception& e)
    {
        logError("winhttp::staticCallback exception in completion handler: ", e.what());
    }
    catch (...)
    {
        logError("winhttp::staticCallback exception in completion handler");
    }
}

} // namespace ulvo::winhttp
