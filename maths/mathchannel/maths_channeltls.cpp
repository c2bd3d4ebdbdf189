#include "maths_channeltls.h"

#include <atomic>

namespace ryn
{

namespace
{

std::atomic<bool> g_mathTlsRegistryAlive{false};

// One per thread that evaluated maths: its address keys the thread's entries, its end frees them.
struct MathTlsThreadToken
{
    ~MathTlsThreadToken()
    {
        if (g_mathTlsRegistryAlive.load(std::memory_order_acquire))
            MathChannelTlsRegistry::instance().dropThread(this);
    }
};

const void* mathTlsThreadKey()
{
    thread_local MathTlsThreadToken token;
    return &token;
}

} // namespace

void MathChannelTlsData::reset()
{
    blocks.reset();
    program.reset();
    machine = std::make_unique<MathVM>();
    generation = 0;
    sourceVersions.clear();
    values.clear();
    entries.clear();
}

MathChannelTlsRegistry& MathChannelTlsRegistry::instance()
{
    static MathChannelTlsRegistry registry;
    g_mathTlsRegistryAlive.store(true, std::memory_order_release);
    return registry;
}

MathChannelTlsRegistry::~MathChannelTlsRegistry()
{
    g_mathTlsRegistryAlive.store(false, std::memory_order_release);
}

ulvo::RCPtr<MathChannelTlsData> MathChannelTlsRegistry::get(const MathChannelEvaluator* evaluator)
{
    const void* key = mathTlsThreadKey();
    std::lock_guard<std::mutex> guard(m_lock);
    std::unique_ptr<PerThread>& perThread = m_threads[key];
    if (!perThread)
        perThread = std::make_unique<PerThread>();
    ulvo::RCPtr<MathChannelTlsData>& data = (*perThread)[evaluator];
    if (!data)
        data = new MathChannelTlsData();
    return data;
}

void MathChannelTlsRegistry::dropEvaluator(const MathChannelEvaluator* evaluator)
{
    // Freed after the lock: a program copy may hold the last reference to another channel.
    std::vector<ulvo::RCPtr<MathChannelTlsData>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& [key, perThread] : m_threads)
        {
            const auto found = perThread->find(evaluator);
            if (found == perThread->end())
                continue;
            dropped.push_back(std::move(found->second));
            perThread->erase(found);
        }
    }
}

void MathChannelTlsRegistry::threadExit()
{
    dropThread(mathTlsThreadKey());
}

void MathChannelTlsRegistry::dropThread(const void* key)
{
    std::unique_ptr<PerThread> dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_threads.find(key);
        if (found == m_threads.end())
            return;
        dropped = std::move(found->second);
        m_threads.erase(found);
    }
}

std::size_t MathChannelTlsRegistry::threadCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_threads.size();
}

} // namespace ryn
