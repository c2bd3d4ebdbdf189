#include "setup_issuelist.h"

namespace ryn::kps
{

void IssueList::add(const Issue& issue)
{
    if (issue.severity == ulvo::logging::Level::Error)
        ++m_errors;
    else if (issue.severity == ulvo::logging::Level::Warning)
        ++m_warnings;
    m_issues.push_back(issue);
}

const Issue* IssueList::firstError() const
{
    for (const Issue& issue : m_issues)
        if (issue.severity == ulvo::logging::Level::Error)
            return &issue;
    return nullptr;
}

} // namespace ryn::kps
