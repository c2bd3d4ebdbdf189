#pragma once
// A read of the setup tree on a thread of its own while the caller reads on: the storage allows
// reads from several threads at once. Without a thread to be had, the read is made where it is
// taken.
#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace ryn::kps
{

template<class Result>
class ReadAhead
{
public:
    explicit ReadAhead(std::function<Result()> read) : m_read(std::move(read))
    {
        try
        {
            m_thread = std::jthread(
                [this]
                {
                    try
                    {
                        m_result = m_read();
                    }
                    catch (...)
                    {
                        m_failure = std::current_exception();
                    }
                });
        }
        catch (const std::system_error&)
        {
            // Read in take().
        }
    }

    // Once; a failure of the read is thrown here.
    Result take()
    {
        if (!m_thread.joinable())
            return m_read();
        m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(*m_result);
    }

private:
    std::function<Result()> m_read;
    std::optional<Result> m_result;
    std::exception_ptr m_failure;
    std::jthread m_thread;
};

} // namespace ryn::kps
