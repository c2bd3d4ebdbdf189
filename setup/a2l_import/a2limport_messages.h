#pragma once
// One diagnostic of an A2L import, the list it goes to and the names of the codes.
#include <cstdint>
#include <string>

struct A2LMessage
{
    // Below 4000 errors, from 4000 on warnings.
    std::int32_t code = 0;
    // UTF-8; empty without a location, line and column then 0.
    std::string file;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::string text;

    bool isError() const { return code < 4000; }
};

// Where an import model puts its messages; the dialogs' message list is one.
class IA2LMessageSink
{
public:
    virtual void addMessage(const A2LMessage& message) = 0;

protected:
    ~IA2LMessageSink() = default;
};

namespace A2LImport
{

inline constexpr std::int32_t kErrorInternal = 1;
inline constexpr std::int32_t kErrorNotA2l = 2000;
inline constexpr std::int32_t kErrorExpectedProject = 2001;
inline constexpr std::int32_t kErrorUndeclared = 2005;
inline constexpr std::int32_t kErrorExpectedTag = 3005;
inline constexpr std::int32_t kWarningGeneral = 4000;
inline constexpr std::int32_t kWarningInexact = 4002;
inline constexpr std::int32_t kWarningUnsupported = 4004;
inline constexpr std::int32_t kWarningSystemConstant = 4006;
inline constexpr std::int32_t kWarningFormat = 4007;

// "Error" for a code without a name.
const char* codeName(std::int32_t code);

} // namespace A2LImport
