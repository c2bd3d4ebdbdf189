// Access to a protected file before it is shown.
#include "log_file.h"
#include "log_fileimpl.h"

namespace ryn
{

bool LogFileImpl::grantViewAccess(LogDataSource&)
{
    return true;
}

} // namespace ryn
