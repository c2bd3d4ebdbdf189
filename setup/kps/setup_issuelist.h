#pragma once
// What a setup operation found, in the order found, with its errors and warnings counted; callers
// decide success from the counts.
#include "setup_item.h"

#include "ulvo_logging.h"
#include "ulvo_string.h"

#include <cstdint>
#include <deque>

namespace ryn::kps
{

struct Issue
{
    Issue() = default;
    // An issue given only a text and an item is an error.
    Issue(ulvo::String text, Item item, ulvo::logging::Level severity = ulvo::logging::Level::Error)
        : text(std::move(text)), item(item), severity(severity)
    {
    }

    ulvo::String text;
    Item item;
    ulvo::logging::Level severity = ulvo::logging::Level::Error;
};

class IssueList
{
public:
    void add(const Issue& issue);
    void add(ulvo::logging::Level severity, const ulvo::String& text) { add(Issue(text, Item(), severity)); }

    const std::deque<Issue>& issues() const { return m_issues; }
    std::uint32_t errorCount() const { return m_errors; }
    std::uint32_t warningCount() const { return m_warnings; }
    // Null when the list holds no error.
    const Issue* firstError() const;

private:
    std::deque<Issue> m_issues;
    std::uint32_t m_errors = 0;
    std::uint32_t m_warnings = 0;
};

using SetupIssue = Issue;
using SetupIssueList = IssueList;

} // namespace ryn::kps
