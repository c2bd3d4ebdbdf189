#pragma once
// The setup stored inside an MZ90 raw log: a 34-byte header holds at byte 26 the setup's start
// and at byte 30 the log data's start (32-bit little-endian), the setup lying between the two.
// A replacement setup goes over the old one in place when it fits and the file may be changed,
// else into a rebuilt copy that the conversion reads instead.
#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ryn
{

// The header does not describe the file; its text is the reason.
class Mz90RawLogHeaderError : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};

struct Mz90RawLogHeader
{
    static constexpr std::size_t kSize = 34;
    static constexpr std::size_t kSetupStartAt = 26;
    static constexpr std::size_t kLogStartAt = 30;

    std::uint32_t setupStart = 0;
    std::uint32_t logStart = 0;
};

// The file that the conversion reads once `image` replaced the stored setup of `rawPath`: the
// raw file itself when it was written in place, else a copy at a name from `makeCopyName`, which
// the caller deletes. `mayModify` is false for a caller's own file, which is never changed.
// Throws Mz90RawLogHeaderError for a header that does not fit the file, ulvo::Exception when a
// file cannot be read or written.
struct Mz90OverrideInput
{
    ulvo::String path;
    bool isCopy = false;
};
Mz90OverrideInput placeMz90SetupOverride(const ulvo::String& rawPath, const std::vector<std::uint8_t>& image,
                                         bool mayModify, const std::function<ulvo::String()>& makeCopyName);

} // namespace ryn
