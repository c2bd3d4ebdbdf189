/*
 * Listens on a loopback port and runs the test's handler on the serving thread, not on the test's
 * own. Each connection is read up to the end of its head, recorded in a list guarded by a mutex,
 * and then passed to the handler with an exchange for writing the answer. Two signals stop the
 * server: a flag that sending and pausing look at, and a pipe that wakes the thread while it waits
 * for a client.
 */
#pragma once
// A plain HTTP server on 127.0.0.1 for tests. One thread serves one connection at a time and
// hands each request to the test's handler, which writes the raw response; the connection is
// closed when the handler returns, so a handler that sends nothing drops the request unanswered.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ulvo::testing
{

struct SeenRequest
{
    std::string method;
    std::string target;
    // The whole head as received.
    std::string head;

    // The value of the first header of that name, or empty.
    std::string header(const std::string& name) const
    {
        // Starting at the CR LF that ends the request line keeps that line out of the search.
        std::size_t at = head.find("\r\n");
        while (at != std::string::npos)
        {
            const std::size_t start = at + 2;
            const std::size_t end = head.find("\r\n", start);
            const std::string line = head.substr(start, end == std::string::npos ? end : end - start);
            const std::size_t colon = line.find(':');
            // Comparing the colon's position with the name's length first allows whole names only:
            // "Host" does not match "Hostname: x". Case is ignored.
            if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), colon) == 0)
            {
                const std::size_t value = line.find_first_not_of(' ', colon + 1);
                return value == std::string::npos ? std::string() : line.substr(value);
            }
            at = end;
        }
        return {};
    }
};

class HttpExchange
{
public:
    HttpExchange(int socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

    // False once the client has gone or the server is stopping.
    bool send(std::string_view bytes)
    {
        while (!bytes.empty() && !stopping_.load())
        {
            // The socket may take only part of the bytes, so the loop sends the rest. MSG_NOSIGNAL
            // turns a write to a closed connection into an error; otherwise SIGPIPE could end the
            // test process.
            const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return bytes.empty();
    }

    // A whole response with Content-Length; `headers` are further lines, each ended by CR LF.
    bool respond(int status, const std::string& body, const std::string& headers = "")
    {
        return send("HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body);
    }

    // False, early, when the server is stopping.
    bool pause(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        // Sleeps in short slices so that a stop is noticed after about 5 ms rather than after the
        // whole span.
        while (!stopping_.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !stopping_.load();
    }

private:
    int socket_;
    // Refers to the server's own flag, so an exchange must not outlive its server.
    const std::atomic<bool>& stopping_;
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<void(const SeenRequest&, HttpExchange&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The port in the address is still zero, so bind picks a free one and getsockname reads it
        // back. Any failure leaves the port at 0 and no thread running.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::pipe2(wake_, O_CLOEXEC) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Started last, because the thread uses the listener and the pipe at once.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        // Set before the wake-up and the join, so that a handler busy sending or pausing gives up
        // and the join can finish.
        stopping_.store(true);
        if (thread_.joinable())
        {
            [[maybe_unused]] const ssize_t written = ::write(wake_[1], "x", 1);
            thread_.join();
        }
        // Closed only after the join, as the thread still polls these descriptors until then.
        for (int fd : {listener_, wake_[0], wake_[1]})
            if (fd >= 0)
                ::close(fd);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the server could not start.
    std::uint16_t port() const { return port_; }
    std::string url(const std::string& target, const std::string& host = "127.0.0.1") const
    {
        return "http://" + host + ":" + std::to_string(port_) + target;
    }

    std::vector<SeenRequest> requests() const
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return requests_;
    }

private:
    void serve()
    {
        for (;;)
        {
            // Waits without a time limit; the byte from the destructor is never read, so the pipe
            // stays readable and ends the loop even if it was written during a request.
            pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0 || watched[1].revents != 0)
                return;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            serveConnection(client);
            ::close(client);
        }
    }

    void serveConnection(int client)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos)
        {
            pollfd watched{client, POLLIN, 0};
            // A client silent for five seconds is dropped, with nothing recorded and no handler
            // call.
            if (::poll(&watched, 1, 5000) <= 0)
                return;
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        SeenRequest request;
        // The added 2 keeps the last header's CR LF and leaves out the blank line and any body
        // bytes.
        request.head = head.substr(0, head.find("\r\n\r\n") + 2);
        const std::size_t space = head.find(' ');
        request.method = head.substr(0, space);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
        request.target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        {
            // Recorded before the handler answers, so a test that has its response finds the
            // request listed. The lock ends first, which lets the handler call requests() itself.
            std::lock_guard<std::mutex> hold(mutex_);
            requests_.push_back(request);
        }
        HttpExchange exchange(client, stopping_);
        handler_(request, exchange);
        ::shutdown(client, SHUT_RDWR);
    }

    Handler handler_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> requests_;
};

} // namespace ulvo::testing
