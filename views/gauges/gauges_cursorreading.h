#pragma once
// What a gauge shows of the cursor: the values its channels hold at the cursor in every active
// layer, as the loaders last delivered them. Two equal readings draw the same foreground, so a
// cursor move that leaves the reading as it was needs no paint.
#include "log_channelname.h"
#include "log_cursordata.h"

#include <vector>

namespace ryn
{

class LogContext;

class CursorReading
{
public:
    // Empty without a context; a channel missing from a layer reads as missing there.
    static CursorReading of(LogContext* context, const std::vector<ChannelName>& channels);

    bool operator==(const CursorReading& other) const = default;

private:
    struct Value
    {
        bool found = false;
        ulvocom::Var raw;
        ulvocom::Var value;
        ulvocom::Var shown;
        bool operator==(const Value& other) const = default;
    };

    std::vector<Value> m_values;
    unsigned m_layers = 0;
};

} // namespace ryn
