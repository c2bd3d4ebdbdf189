/*
 * Downloads one https resource into an open file descriptor, following redirects itself. Each hop
 * empties the file, then builds a sink over the descriptor and a request that writes into it; the
 * request's callbacks check status and size, and the final one wakes the thread blocked in wait.
 * One deadline covers all hops. The caller keeps ownership of the descriptor and, after a false
 * result, may find part of a body in it.
 */
#include "setup_schemadownload.h"

#include "ulvo_http.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_stream.h"

#include <wx/evtloop.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace ryn::kps
{

namespace
{

// The body into a file descriptor the caller owns.
class DownloadSink : public ulvo::TStream
{
public:
    explicit DownloadSink(int fd) : m_fd(fd) {}

    bool seek(std::int64_t, int) override { return false; }
    void read(void*, std::int64_t) override { throw ulvo::EReadError("write-only stream", 0); }
    void write(const void* src, std::int64_t count) override
    {
        const auto* bytes = static_cast<const char*>(src);
        while (count > 0)
        {
            // write may take fewer bytes than asked: of 10 bytes it may store 6, and the next pass
            // then offers the other 4.
            const ssize_t done = ::write(m_fd, bytes, static_cast<std::size_t>(count));
            if (done <= 0)
                throw ulvo::EWriteError("write failed", 0);
            bytes += done;
            count -= done;
            m_written += done;
        }
    }
    std::int64_t size() const override { return m_written; }
    std::int64_t position() const override { return m_written; }

private:
    int m_fd;
    std::int64_t m_written = 0;
};

class SchemaRequest : public ulvo::winhttp::Request
{
public:
    SchemaRequest(ulvo::TStream& sink, std::uint64_t limit) : Request(sink), m_limit(limit) {}
    // Closed here, while the mutex and condition variable that the overrides use still exist; they
    // are gone by the time the base destructor runs.
    ~SchemaRequest() override { close(); }

    // Waits for the end; false when the time ran out first.
    bool wait(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        while (!m_done)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // On the GUI thread events are handled between waits of at most 10 ms. The mutex is
            // released meanwhile, since complete needs it to report the end.
            if (ulvo::detail::isGuiThread() && wxEventLoopBase::GetActive())
            {
                // Keeps the windows painted, user input stays out.
                lock.unlock();
                wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL & ~wxEVT_CATEGORY_USER_INPUT);
                lock.lock();
                m_changed.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
            }
            else
                m_changed.wait_until(lock, deadline, [this] { return m_done; });
        }
        return true;
    }
    const std::string& location() const { return m_location; }
    long status() const { return m_status; }
    // Meaningful once wait has returned true. A length of 0 skips the length test; otherwise 900
    // bytes of an announced 1000 are not a complete body.
    bool complete() const
    {
        return m_error.code == 0 && m_status == 200 && (m_length == 0 || m_received == m_length);
    }

protected:
    // A status other than 200 returns an error code instead of the base's result; status and
    // location are stored before that, because the redirect loop reads them afterwards.
    std::uint32_t onHeadersAvailable(long status, const ulvo::winhttp::ResponseHeaders& headers) override
    {
        const std::uint32_t code = Request::onHeadersAvailable(status, headers);
        m_status = status;
        m_length = progress().contentLength;
        for (const auto& [name, value] : headers)
            if (name.size() == 8 && ::strncasecmp(name.c_str(), "location", 8) == 0)
                m_location = value;
        if (m_length > m_limit)
            return ulvo::winhttp::kErrorWriteToSink;
        return status == 200 ? code : ulvo::winhttp::kErrorHttpStatus;
    }
    std::uint32_t onReadComplete(const char* data, std::size_t length) override
    {
        // Tested before the bytes are passed on: with a limit of 100 and 90 received, a block of
        // 20 is refused and a block of 10 still fits.
        if (m_received + length > m_limit)
            return ulvo::winhttp::kErrorWriteToSink;
        m_received += length;
        return Request::onReadComplete(data, length);
    }
    void complete(const ulvo::winhttp::Error& error) override
    {
        Request::complete(error);
        std::lock_guard lock(m_mutex);
        m_error = error;
        m_done = true;
        // Notified with the mutex held, so wait cannot return, and the request be destroyed,
        // before the notification is done.
        m_changed.notify_all();
    }

private:
    std::uint64_t m_limit;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    ulvo::winhttp::Error m_error;
    long m_status = 0;
    std::uint64_t m_length = 0;
    std::uint64_t m_received = 0;
    std::string m_location;
};

bool downloadIsHttps(const std::string& uri)
{
    return uri.size() > 8 && ::strncasecmp(uri.c_str(), "https://", 8) == 0;
}

// An absolute Location as it is; one starting with "/" on the same scheme and host.
std::string downloadRedirectTarget(const std::string& from, const std::string& location)
{
    // An empty location comes back as it is and fails the https test of the next hop. `from` has
    // passed that test, so the search from 8 starts at the host.
    if (location.empty() || location[0] != '/')
        return location;
    const std::size_t hostEnd = from.find('/', 8);
    return from.substr(0, hostEnd) + location;
}

} // namespace

bool httpsFetch(const std::string& uri, int fd, std::uint64_t limit)
{
    return httpsFetchWithin(uri, fd, limit, DownloadLimits());
}

bool httpsFetchWithin(const std::string& uri, int fd, std::uint64_t limit, const DownloadLimits& limits)
{
    const auto deadline = std::chrono::steady_clock::now() + limits.total;
    std::string current = uri;
    // Counts redirects, not requests: the default of 5 allows six requests.
    for (int hop = 0; hop <= limits.redirects; ++hop)
    {
        // Size and offset go back to 0 on each hop, so nothing an earlier reply wrote can stay in
        // front of the final body.
        if (!downloadIsHttps(current) || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
            return false;
        DownloadSink sink(fd);
        SchemaRequest request(sink, limit);
        ulvo::winhttp::RequestOptions options;
        options.acceptTypes = {"*"};
        options.connectTimeout = limits.connect;
        try
        {
            const ulvo::winhttp::Url url(ulvo::fromUtf8(current.c_str()));
            if (request.connect(url).code != 0 || request.open(url, options).code != 0 ||
                request.start().code != 0)
                return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
        if (!request.wait(deadline))
            return false;
        if (request.complete())
            return true;
        const long status = request.status();
        if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
            return false;
        current = downloadRedirectTarget(current, request.location());
    }
    return false;
}

} // namespace ryn::kps
