#pragma once
// The outcome of one logger operation, shared by every logger link, the progress dialog, the
// logger commands and the setup editor.
#include "ulvo_string.h"

#include <cstdint>

namespace ryn
{

class LoggerResult
{
public:
    // Loggers and their links may report codes beyond the named ones; those read "Unspecified".
    enum Code : std::int32_t
    {
        Success = 0,
        PossibleCorruption = 1,
        Aborted = 2,
        Failed = 3,
        NothingToDownload = 4,
    };

    // The text follows from the code, through the text hook.
    explicit LoggerResult(Code code = Success);

    Code code() const noexcept { return code_; }
    const ulvo::String& text() const noexcept { return text_; }

    static ulvo::String textOf(Code code);

private:
    Code code_;
    ulvo::String text_;
};

} // namespace ryn
