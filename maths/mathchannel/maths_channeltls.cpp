#include "maths_channeltls.h"

namespace ryn
{

namespace
{

// One per thread that evaluated maths: its address keys the thread's entries, its end frees them.
struct MathTlsThreadToken
{
    ~MathTlsThreadToken() { MathChannelTlsRegistry::instance().dropThread(this); }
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
    // Never destroyed: threads that nobody stops still end, and give their entries back, while
    // the process exits.
    static MathChannelTlsRegistry* const registry = new MathChannelTlsRegistry;
    return *registry;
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
