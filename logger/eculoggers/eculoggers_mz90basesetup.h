#pragma once
// The MZ90's base setup from the loaded ECU definition: its fixed internal inputs take the names
// of the objects that the definition's "log ip N" options point at, and every value item at such
// an object's address adds a scaled channel of that input.
#include "ulvo_string.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace ulvocom
{
class EcuObject;
class Ort;
} // namespace ulvocom

namespace ryn
{

class LoggerSetupKvt;

inline constexpr std::size_t kMz90LogInputs = 127;
using Mz90InputTable = std::array<const ulvocom::EcuObject*, kMz90LogInputs>;

// N of an option named "log ip N" in any case, for 1 <= N <= 127; none for other names.
std::optional<std::size_t> mz90LogInputNumber(const ulvo::String& optionName);
// The object each log input option's current value points at, by input number less one.
Mz90InputTable mz90InputTable(const ulvocom::Ort& definition);
// "_" and the object's name, else "Internal N"; a name used before gets ".2", ".3" and so on.
std::vector<ulvo::String> mz90ChannelNames(const Mz90InputTable& inputs, std::size_t count);
// A new MZ90 setup whose inputs are named from the definition.
std::unique_ptr<LoggerSetupKvt> buildMz90BaseSetup(const ulvocom::Ort& definition);
// As above, over an input table already read from the definition.
std::unique_ptr<LoggerSetupKvt> buildMz90BaseSetup(const ulvocom::Ort& definition,
                                                   const Mz90InputTable& inputs);

} // namespace ryn
