/*
 * Defines the destructor of MediatedTransaction out of line, in one place.
 */
#include "mediator_transaction.h"

namespace ryn
{

MediatedTransaction::~MediatedTransaction() = default;

} // namespace ryn
