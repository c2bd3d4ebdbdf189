#include "ulvo_http.h"
#include "ulvo_http_download.h"

#include "console_app.h"
#include "loopback_http_server.h"
#include "memory_log.h"
#include "scratch_folder.h"
#include "tls_test_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using ulvo::String;
using ulvo::testing::HttpExchange;
using ulvo::testing::LoopbackHttpServer;
using ulvo::testing::runEventLoopFor;
using ulvo::testing::runEventLoopUntil;
using ulvo::testing::SeenRequest;
using namespace ulvo::winhttp;

constexpr Error kSuccess{0, 0};

std::string bodyOf(const MemoryDownloadRequest& request)
{
    const auto& body = request.body();
    return std::string(reinterpret_cast<const char*>(body.data()), static_cast<std::size_t>(body.size()));
}

// Counts the deliveries of `finished` and where they arrived.
class FinishedWatch
{
public:
    explicit FinishedWatch(Request& request) : request_(request)
    {
        slot_ = request.finished
                    .connect(
                        [this](const Error& error, Request* sender)
                        {
                            errors_.push_back(error);
                            onGuiThread_ = onGuiThread_ && std::this_thread::get_id() == guiThread_;
                            fromRequest_ = fromRequest_ && sender == &request_;
                        })
                    .slot;
    }
    ~FinishedWatch() { request_.finished.disconnect(slot_); }
    FinishedWatch(const FinishedWatch&) = delete;
    FinishedWatch& operator=(const FinishedWatch&) = delete;

    // Waits for the first delivery, then a little longer for any second one.
    Error wait()
    {
        EXPECT_TRUE(runEventLoopUntil([this] { return !errors_.empty(); }));
        runEventLoopFor(30ms);
        EXPECT_EQ(errors_.size(), 1u);
        EXPECT_TRUE(onGuiThread_);
        EXPECT_TRUE(fromRequest_);
        return errors_.empty() ? Error{~0u, ~0u} : errors_.front();
    }

    std::size_t count() const { return errors_.size(); }

private:
    Request& request_;
    const ulvo::BasicSlot* slot_ = nullptr;
    std::vector<Error> errors_;
    bool onGuiThread_ = true;
    bool fromRequest_ = true;
    std::thread::id guiThread_ = std::this_thread::get_id();
};

class HttpDownload : public ulvo::testing::ConsoleAppTest
{
protected:
    // Connects, opens and starts; each step must succeed.
    static void send(Request& request, const std::string& address, const RequestOptions& options = {})
    {
        const Url url{String(address)};
        ASSERT_EQ(request.connect(url), kSuccess);
        ASSERT_EQ(request.open(url, options), kSuccess);
        ASSERT_EQ(request.start(), kSuccess);
    }

    static Error download(Request& request, const std::string& address, const RequestOptions& options = {})
    {
        FinishedWatch watch(request);
        send(request, address, options);
        return watch.wait();
    }

    // Answers every request with the same bytes.
    static LoopbackHttpServer::Handler replying(std::string response)
    {
        return [response](const SeenRequest&, HttpExchange& exchange) { exchange.send(response); };
    }

    // A head promising a long body, a little of it, then one byte every 20 ms until the client
    // goes.
    static void trickle(const SeenRequest&, HttpExchange& exchange)
    {
        if (!exchange.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(1000, 'a')))
            return;
        while (exchange.pause(20ms) && exchange.send("b"))
        {
        }
    }
};

TEST_F(HttpDownload, FetchesBodyWithPortQueryAndRequestHeaders)
{
    LoopbackHttpServer server(
        [](const SeenRequest&, HttpExchange& exchange)
        { exchange.respond(200, "<update/>", "Content-Type: application/xml\r\nX-Answer: 42\r\n"); });
    MemoryDownloadRequest request;
    RequestOptions options;
    options.acceptTypes = {"application/xml", "text/*"};
    options.extraHeaders = "X-First: one\r\nX-Second: two";
    options.referrer = "https://example.com/from";

    EXPECT_EQ(download(request, server.url("/check/ryn.xml?v=4&os=linux"), options), kSuccess);

    EXPECT_EQ(bodyOf(request), "<update/>");
    const Request::Progress progress = request.progress();
    EXPECT_EQ(progress.received, 9u);
    EXPECT_EQ(progress.contentLength, 9u);
    EXPECT_TRUE(progress.done);
    EXPECT_EQ(request.statusCode(), 200);
    EXPECT_EQ(request.result(), kSuccess);
    EXPECT_EQ(request.queryHeader("x-answer").value(), "42");
    EXPECT_EQ(request.queryHeaderU32("X-Answer").value(), 42u);
    EXPECT_EQ(request.queryHeaderU32("Content-Type").error(), (Error{12152, 0}));
    EXPECT_EQ(request.queryHeader("X-Missing").error(), (Error{12150, 0}));

    const std::vector<SeenRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/check/ryn.xml?v=4&os=linux");
    EXPECT_EQ(seen[0].header("Host"), "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(seen[0].header("User-Agent"), "ULVOPostman/1.1");
    EXPECT_EQ(seen[0].header("Accept"), "application/xml, text/*");
    EXPECT_EQ(seen[0].header("Referer"), "https://example.com/from");
    EXPECT_EQ(seen[0].header("X-First"), "one");
    EXPECT_EQ(seen[0].header("X-Second"), "two");
}

TEST_F(HttpDownload, ErrorStatusEndsWithItAndKeepsTheBodyOut)
{
    LoopbackHttpServer server(replying("HTTP/1.1 404 Not Found\r\nContent-Length: 7\r\n\r\nmissing"));
    MemoryDownloadRequest request;

    EXPECT_EQ(download(request, server.url("/nothing")), (Error{12153, 404}));

    EXPECT_EQ(request.body().size(), 0);
    EXPECT_EQ(request.progress().received, 0u);
    EXPECT_EQ(request.statusCode(), 404);
}

TEST_F(HttpDownload, BodiesOfEveryFraming)
{
    struct Case
    {
        const char* name;
        const char* response;
        const char* body;
        std::uint64_t contentLength;
    };
    const Case cases[] = {
        {"until the connection closes", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nwhole body",
         "whole body", 0},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nchunk\r\n6\r\ned "
         "tex\r\n1\r\nt\r\n0\r\n\r\n",
         "chunked text", 0},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "", 0},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(replying(c.response));
        MemoryDownloadRequest request;
        EXPECT_EQ(download(request, server.url("/")), kSuccess);
        EXPECT_EQ(bodyOf(request), c.body);
        EXPECT_EQ(request.progress().contentLength, c.contentLength);
        EXPECT_EQ(request.progress().received, std::string(c.body).size());
    }
}

TEST_F(HttpDownload, FollowsRedirectsWithinThisMachine)
{
    std::uint16_t port = 0;
    LoopbackHttpServer server(
        [&port](const SeenRequest& seen, HttpExchange& exchange)
        {
            if (seen.target == "/start")
                exchange.respond(302, "moved",
                                 "Location: http://localhost:" + std::to_string(port) + "/next\r\n");
            else if (seen.target == "/next")
                exchange.respond(301, "", "Location: /final?from=next\r\n");
            else
                exchange.respond(200, "arrived");
        });
    port = server.port();
    MemoryDownloadRequest request;

    EXPECT_EQ(download(request, server.url("/start")), kSuccess);

    EXPECT_EQ(bodyOf(request), "arrived");
    const std::vector<SeenRequest> seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].header("Host"), "localhost:" + std::to_string(port));
    EXPECT_EQ(seen[2].target, "/final?from=next");
}

TEST_F(HttpDownload, RedirectsThatLeaveTheRulesFail)
{
    struct Case
    {
        const char* location;
        std::size_t requests;
    };
    const Case cases[] = {
        {"http://example.com/elsewhere", 1}, // plain http to another machine
        {"https://127.0.0.1/secure", 1},     // a change of scheme
        {"/again", 11},                      // a loop: the first request and ten redirects
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.location);
        const std::string location = c.location;
        LoopbackHttpServer server([location](const SeenRequest&, HttpExchange& exchange)
                                  { exchange.respond(302, "", "Location: " + location + "\r\n"); });
        MemoryDownloadRequest request;
        EXPECT_EQ(download(request, server.url("/again")), (Error{12156, 0}));
        EXPECT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(request.body().size(), 0);
    }
}

TEST_F(HttpDownload, PlainHttpToAnotherMachineIsRefusedAtConnect)
{
    MemoryDownloadRequest request;
    EXPECT_EQ(request.connect(Url(String("http://example.com/update.xml"))), (Error{12006, 0}));
}

TEST_F(HttpDownload, CloseCancelsASlowBody)
{
    LoopbackHttpServer server(trickle);
    MemoryDownloadRequest request;
    FinishedWatch watch(request);
    send(request, server.url("/slow"));
    ASSERT_TRUE(runEventLoopUntil([&] { return request.progress().received >= 1000; }));

    const auto closing = std::chrono::steady_clock::now();
    request.close();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 2s);

    EXPECT_EQ(watch.wait(), (Error{12017, 0}));
    const Request::Progress progress = request.progress();
    EXPECT_TRUE(progress.done);
    EXPECT_LT(progress.received, 1000000u);
    EXPECT_EQ(progress.contentLength, 1000000u);
}

TEST_F(HttpDownload, DestroyingARunningRequestDeliversNothing)
{
    LoopbackHttpServer server(trickle);
    int deliveries = 0;
    auto request = std::make_unique<MemoryDownloadRequest>();
    request->finished.connect([&deliveries] { ++deliveries; });
    send(*request, server.url("/slow"));
    ASSERT_TRUE(runEventLoopUntil([&] { return request->progress().received >= 1000; }));

    request.reset();
    runEventLoopFor(100ms);

    EXPECT_EQ(deliveries, 0);
}

TEST_F(HttpDownload, MemoryBodyIsCapped)
{
    LoopbackHttpServer server([](const SeenRequest&, HttpExchange& exchange)
                              { exchange.respond(200, std::string(5000, 'x')); });
    MemoryDownloadRequest request(1000);

    EXPECT_EQ(download(request, server.url("/big")), (Error{29, 0}));

    EXPECT_LE(request.body().size(), 1000);
}

TEST_F(HttpDownload, UnansweredRequestsAreSentAgainAtMostThreeTimes)
{
    for (const int dropped : {2, 10})
    {
        SCOPED_TRACE(dropped);
        std::atomic<int> seen = 0;
        LoopbackHttpServer server(
            [&seen, dropped](const SeenRequest&, HttpExchange& exchange)
            {
                if (++seen > dropped)
                    exchange.respond(200, "at last");
            });
        MemoryDownloadRequest request;
        const Error error = download(request, server.url("/flaky"));
        if (dropped <= 3)
        {
            EXPECT_EQ(error, kSuccess);
            EXPECT_EQ(bodyOf(request), "at last");
            EXPECT_EQ(seen.load(), dropped + 1);
        }
        else
        {
            EXPECT_EQ(error, (Error{12032, 0}));
            EXPECT_EQ(seen.load(), 4);
        }
    }
}

TEST_F(HttpDownload, StalledBodyTimesOut)
{
    LoopbackHttpServer server(
        [](const SeenRequest&, HttpExchange& exchange)
        {
            exchange.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nsome");
            exchange.pause(10s);
        });
    MemoryDownloadRequest request;
    RequestOptions options;
    options.lowSpeedTime = 1s;

    EXPECT_EQ(download(request, server.url("/stall"), options), (Error{12002, 0}));
    EXPECT_EQ(bodyOf(request), "some");
}

TEST_F(HttpDownload, BrokenTransportsEndWithTheirErrors)
{
    struct Case
    {
        const char* name;
        const char* response;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly this", 12030},
        {"not HTTP at all", "HELLO THERE\r\n\r\n", 12152},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(replying(c.response));
        MemoryDownloadRequest request;
        EXPECT_EQ(download(request, server.url("/")), (Error{c.code, 0}));
    }

    std::string closedAddress;
    {
        LoopbackHttpServer gone(replying(""));
        closedAddress = gone.url("/");
    }
    MemoryDownloadRequest request;
    EXPECT_EQ(download(request, closedAddress), (Error{12029, 0}));
}

TEST_F(HttpDownload, FileIsCompleteAndClosedWhenFinishedArrives)
{
    const ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "installer.bin";
    const std::string content(100000, 'z');
    LoopbackHttpServer server([&content](const SeenRequest& seen, HttpExchange& exchange)
                              { exchange.respond(seen.target == "/missing" ? 404 : 200, content); });

    {
        FileDownloadRequest request{String(path)};
        bool closedAtDelivery = false;
        std::uintmax_t sizeAtDelivery = 0;
        request.finished.connect(
            [&]
            {
                closedAtDelivery = !request.file().isOpen();
                sizeAtDelivery = std::filesystem::file_size(path);
            });
        EXPECT_EQ(download(request, server.url("/installer.bin")), kSuccess);
        EXPECT_TRUE(closedAtDelivery);
        EXPECT_EQ(sizeAtDelivery, content.size());
    }
    {
        // An existing file is emptied, and an error status writes nothing into it.
        FileDownloadRequest request{String(path)};
        EXPECT_EQ(download(request, server.url("/missing")), (Error{12153, 404}));
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
}

// /dev/full refuses every write as a full disk does; the bytes written last fail the download too.
TEST_F(HttpDownload, AFileThatCannotBeWrittenFailsTheDownload)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    LoopbackHttpServer server([](const SeenRequest&, HttpExchange& exchange)
                              { exchange.respond(200, "tiny"); });
    FileDownloadRequest request{String("/dev/full")};
    EXPECT_EQ(download(request, server.url("/")), (Error{kErrorWriteToSink, 0}));
}

TEST_F(HttpDownload, BodyTextFollowsTheCharset)
{
    struct Case
    {
        const char* contentType;
        std::string body;
        String text;
    };
    const std::string utf16 = std::string("A\0=\xD8\0\xDE\0\0", 8);
    const Case cases[] = {
        {"text/xml; charset=UTF-8", "Gr\xC3\xBC\xC3\x9F\x65 \xF0\x9F\x98\x80",
         String(L"Gr\u00fc\u00dfe \U0001F600")},
        {"text/xml;charset=\"utf-8\"; format=flowed", "\xC3\xA9t\xC3\xA9", String(L"\u00e9t\u00e9")},
        {"text/xml; charset=windows-1252", "\xE9t\xE9 \x80", String(L"\u00e9t\u00e9 \u20ac")},
        {"text/xml", "\xC3\xA9t\xC3\xA9", String(L"\u00e9t\u00e9")},
        {"text/xml; charset=utf-16", utf16, String(L"A\U0001F600")},
        {"text/plain; charset=utf-8", std::string("before\0after", 12), String("before")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(c.contentType) +
                                     "\r\nContent-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" +
                                     c.body;
        LoopbackHttpServer server(replying(response));
        MemoryDownloadRequest request;
        EXPECT_EQ(download(request, server.url("/")), kSuccess);
        EXPECT_EQ(request.resultAsString(), c.text);
    }
}

TEST_F(HttpDownload, BodyTextConversionIsLogged)
{
    LoopbackHttpServer server(replying("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=Utf-8\r\n"
                                       "Content-Length: 2\r\n\r\nok"));
    MemoryDownloadRequest request;
    EXPECT_EQ(download(request, server.url("/")), kSuccess);
    ulvo::testing::InstalledMemoryLog log;

    EXPECT_EQ(request.resultAsString(), "ok");

    EXPECT_THAT(log.texts(),
                ::testing::ElementsAre("<Info> :resultAsString: charset: Utf-8", "<Info> :utf8 conversion"));
}

TEST_F(HttpDownload, SelfSignedCertificateFailsClosed)
{
    ulvo::testing::SelfSignedTlsServer server;
    ASSERT_NE(server.port(), 0) << "no openssl command (scripts/install-deps.sh installs it)";
    MemoryDownloadRequest request;

    EXPECT_EQ(download(request, "https://localhost:" + std::to_string(server.port()) + "/"),
              (Error{12175, 0}));

    EXPECT_EQ(request.progress().received, 0u);
}

// A handler that throws ends the request with 14109 and leaves a record in the program log.
class ThrowingRequest : public MemoryDownloadRequest
{
public:
    ~ThrowingRequest() override { close(); }

protected:
    std::uint32_t onHeadersAvailable(long, const ResponseHeaders&) override
    {
        throw std::runtime_error("headers rejected");
    }
};

TEST_F(HttpDownload, ExceptionInAHandlerEndsTheRequest)
{
    LoopbackHttpServer server(replying("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    ulvo::testing::InstalledMemoryLog log;
    ThrowingRequest request;

    EXPECT_EQ(download(request, server.url("/")), (Error{14109, 0}));

    EXPECT_THAT(log.texts(), ::testing::Contains(
                                 "<Error> :winhttp::staticCallback exception in callback: headers rejected"));
    EXPECT_EQ(request.body().size(), 0);
}

TEST_F(HttpDownload, StepsOutOfOrder)
{
    LoopbackHttpServer server(replying("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    MemoryDownloadRequest request;
    const Url url{String(server.url("/"))};

    EXPECT_THROW(request.start(), ulvo::Exception);
    EXPECT_EQ(request.open(url, {}), (Error{6, 0}));

    EXPECT_EQ(download(request, server.url("/")), kSuccess);
    EXPECT_EQ(request.start(), (Error{12019, 0}));

    // Opening again prepares a fresh request on the same connection.
    ASSERT_EQ(request.open(url, {}), kSuccess);
    EXPECT_FALSE(request.progress().done);
    FinishedWatch watch(request);
    ASSERT_EQ(request.start(), kSuccess);
    EXPECT_EQ(watch.wait(), kSuccess);
    EXPECT_EQ(request.progress().received, 2u);

    request.close();
    EXPECT_THROW(request.start(), ulvo::Exception);
}

} // namespace
