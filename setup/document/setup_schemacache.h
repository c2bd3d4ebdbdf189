#pragma once
// The process-wide cache of setup schemas; offline, schemas missing from it are not downloaded.
#include <mutex>

namespace ryn::kps
{

class SchemaCache
{
public:
    static SchemaCache& instance();

    void setOffline(bool offline)
    {
        std::lock_guard lock(m_mutex);
        m_offline = offline;
    }
    bool offline() const
    {
        std::lock_guard lock(m_mutex);
        return m_offline;
    }

private:
    SchemaCache() = default;

    mutable std::mutex m_mutex;
    bool m_offline = false;
};

} // namespace ryn::kps
