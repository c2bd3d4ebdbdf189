/*
 * Write acquisitions check the lock order first, throwing where waiting could deadlock.
 */
#include "maths_evaluatorlock.h"

namespace ryn
{

void MathEvaluatorLock::checkOrder() const
{
    if (m_partner.isLockedByCurrentThread())
        throw LockOrderException();
    lockorder::requireBelow(LockRank::Channel);
}

void MathEvaluatorLock::lockWrite()
{
    checkOrder();
    m_mutex.lockWrite();
}

void MathEvaluatorLock::upgrade()
{
    // A throw here leaves the caller's read lock held.
    checkOrder();
    m_mutex.upgrade();
}

} // namespace ryn
