#pragma once
// What one thread keeps to evaluate one maths channel on its own: a copy of the program, a
// machine and buffers. The registry holds it per thread and evaluator; a thread's entries go
// when the thread ends, so a later thread never sees them.
#include "maths_blockprogram.h"
#include "maths_typedsample.h"
#include "maths_vm.h"

#include "ulvo_refcount.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ryn
{

class MathChannelEvaluator;

class MathChannelTlsData : public ulvo::RCObject
{
public:
    // Back to a fresh state: no program, a new machine, empty buffers.
    void reset();

    std::unique_ptr<MathProgram> program;
    // The copy's plan for whole blocks, made with the copy; null when it runs on the machine.
    std::unique_ptr<MathBlockProgram> blocks;
    std::unique_ptr<MathVM> machine = std::make_unique<MathVM>();
    std::int32_t generation = 0;
    // The versions of the maths channels the copy read; other versions mean its readers hold
    // samples that may be gone.
    std::vector<std::uint32_t> sourceVersions;
    std::vector<TypedSample> values;
    std::vector<TimedSample> entries;
};

class MathChannelTlsRegistry
{
public:
    static MathChannelTlsRegistry& instance();

    // The calling thread's data for the evaluator, made on first use.
    ulvo::RCPtr<MathChannelTlsData> get(const MathChannelEvaluator* evaluator);
    // Drops the evaluator's data in every thread.
    void dropEvaluator(const MathChannelEvaluator* evaluator);
    // Drops everything of the calling thread; runs by itself when a thread that used the
    // registry ends.
    void threadExit();
    void dropThread(const void* key);
    // Threads that hold data, for tests.
    std::size_t threadCount();

private:
    MathChannelTlsRegistry() = default;

    using PerThread = std::map<const MathChannelEvaluator*, ulvo::RCPtr<MathChannelTlsData>>;

    std::mutex m_lock;
    std::map<const void*, std::unique_ptr<PerThread>> m_threads;
};

} // namespace ryn
