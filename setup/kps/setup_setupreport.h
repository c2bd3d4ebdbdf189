#pragma once
// What preparing a setup found: messages in order, each an error, a warning or information.
#include "ulvo_string.h"

#include <cstddef>
#include <vector>

namespace ryn::kps
{

class SetupReport
{
public:
    enum class Kind
    {
        Error,
        Warning,
        Information
    };

    struct Message
    {
        Kind kind;
        ulvo::String text;
    };

    void add(Kind kind, const ulvo::String& text) { m_messages.push_back({kind, text}); }
    const std::vector<Message>& messages() const { return m_messages; }
    std::size_t errorCount() const;
    // Null when the report holds no error.
    const Message* firstError() const;

private:
    std::vector<Message> m_messages;
};

} // namespace ryn::kps
