#pragma once
// The dock layer reports a component it could not read as an archive message and reads on
// without it; a workspace that must not lose views counts such a report as a failure.
#include "ulvo_archive.h"
#include "ulvo_exception.h"
#include "ulvo_guarded.h"

#include <vector>

class ReadFailureWatch : public ulvo::GuardedObject
{
public:
    explicit ReadFailureWatch(ulvo::Archive& archive)
    {
        archive.messages().connect(this, [this](const ulvo::String& message) { m_messages.push_back(message); });
    }
    // Throws the first report.
    void check() const
    {
        if (!m_messages.empty())
            throw ulvo::Exception(m_messages.front());
    }

private:
    std::vector<ulvo::String> m_messages;
};
