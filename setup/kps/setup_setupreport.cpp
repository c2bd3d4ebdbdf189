#include "setup_setupreport.h"

#include <algorithm>

namespace ryn::kps
{

std::size_t SetupReport::errorCount() const
{
    return static_cast<std::size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                                  [](const Message& m) { return m.kind == Kind::Error; }));
}

const SetupReport::Message* SetupReport::firstError() const
{
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [](const Message& m) { return m.kind == Kind::Error; });
    return found == m_messages.end() ? nullptr : &*found;
}

} // namespace ryn::kps
