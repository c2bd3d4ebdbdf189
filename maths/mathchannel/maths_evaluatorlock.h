#pragma once
// The reader/writer lock of a maths channel's evaluation. It ranks before its channel's lock: a
// thread that holds the channel (or anything ranked after it) may not write the evaluation,
// since a writer waits for every reader and those readers may wait for that channel.
#include "log_channel.h"

#include "ulvo_rwmutex.h"

namespace ryn
{

class MathEvaluatorLock
{
public:
    explicit MathEvaluatorLock(const LogChannelBase& partner) : m_partner(partner) {}
    MathEvaluatorLock(const MathEvaluatorLock&) = delete;
    MathEvaluatorLock& operator=(const MathEvaluatorLock&) = delete;

    void lockRead() { m_mutex.lockRead(); }
    void unlockRead() { m_mutex.unlockRead(); }
    // Both throw LockOrderException ("Lock ordering violation") before waiting when the order
    // is broken.
    void lockWrite();
    void upgrade();
    void unlockWrite() { m_mutex.unlockWrite(); }

private:
    void checkOrder() const;

    ulvo::RwMutex m_mutex;
    const LogChannelBase& m_partner;
};

// Holds the lock for reading and can move up to writing once; leaves it as it is held.
class MathEvaluatorScope
{
public:
    explicit MathEvaluatorScope(MathEvaluatorLock& lock) : m_lock(lock) { lock.lockRead(); }
    ~MathEvaluatorScope()
    {
        if (m_writing)
            m_lock.unlockWrite();
        else
            m_lock.unlockRead();
    }
    MathEvaluatorScope(const MathEvaluatorScope&) = delete;
    MathEvaluatorScope& operator=(const MathEvaluatorScope&) = delete;

    // False when it was held for writing already.
    bool upgrade()
    {
        if (m_writing)
            return false;
        m_lock.upgrade();
        m_writing = true;
        return true;
    }
    bool writing() const { return m_writing; }

private:
    MathEvaluatorLock& m_lock;
    bool m_writing = false;
};

class MathEvaluatorWriteLock
{
public:
    explicit MathEvaluatorWriteLock(MathEvaluatorLock& lock) : m_lock(lock) { lock.lockWrite(); }
    ~MathEvaluatorWriteLock() { m_lock.unlockWrite(); }
    MathEvaluatorWriteLock(const MathEvaluatorWriteLock&) = delete;
    MathEvaluatorWriteLock& operator=(const MathEvaluatorWriteLock&) = delete;

private:
    MathEvaluatorLock& m_lock;
};

class MathEvaluatorReadLock
{
public:
    explicit MathEvaluatorReadLock(MathEvaluatorLock& lock) : m_lock(lock) { lock.lockRead(); }
    ~MathEvaluatorReadLock() { m_lock.unlockRead(); }
    MathEvaluatorReadLock(const MathEvaluatorReadLock&) = delete;
    MathEvaluatorReadLock& operator=(const MathEvaluatorReadLock&) = delete;

private:
    MathEvaluatorLock& m_lock;
};

} // namespace ryn
