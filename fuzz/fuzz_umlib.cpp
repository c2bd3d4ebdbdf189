// Maths library files (".umlib"): the document read, every lookup table asked inside, at and
// beyond its breakpoints, every script parsed, and the library saved and read back with the same
// entries.
#include "fuzz_input_file.h"

#include "log_mathlibrary.h"
#include "maths_builtinfunctions.h"
#include "maths_mathparser.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <vector>

namespace
{

void fuzzUmlibLookups(const ryn::MathLookupTable& table)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ryn::MathLookupTable::Scratch scratch;
    // One input more than the axes: lookups ignore it.
    std::vector<double> inputs(table.axisCount() + 1);
    for (const double probe : {-1e300, 0.0, 0.5, nan, 1e300})
    {
        std::fill(inputs.begin(), inputs.end(), probe);
        table.lookup(inputs.data(), inputs.size(), scratch);
    }
    for (std::size_t axis = 0; axis < table.axisCount(); ++axis)
    {
        std::fill(inputs.begin(), inputs.end(), 0.0);
        for (const double at : {table.axisMinimum(axis), table.axisMaximum(axis),
                                (table.axisMinimum(axis) + table.axisMaximum(axis)) / 2})
        {
            inputs[axis] = at;
            table.lookup(inputs.data(), inputs.size(), scratch);
        }
    }
    table.lookup(inputs.data(), 0, scratch);
    table.argumentText();
}

void fuzzUmlibScripts(const ryn::MathLibrary& library)
{
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    info->functions = ryn::builtinMathFunctionModel();
    for (const ryn::LogChannelInfo::Ptr& channel : library.channels())
    {
        ryn::MathProgram program(info);
        ryn::parseMathText(channel->script, program, nullptr, info.get());
    }
}

void fuzzUmlibRead(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ryn::fuzz::writeInputFile(data, size, ".umlib");
    ryn::MathLibrary library;
    if (!library.loadFile(ulvo::String(path)).empty())
        return;
    for (const ryn::MathFunction& function : library.functions())
        if (function.lookupTable)
            fuzzUmlibLookups(*function.lookupTable);
    fuzzUmlibScripts(library);

    // What was read is written so that it reads back: a library that cannot is lost on saving.
    const std::string again = path + ".again";
    ryn::MathLibrary reread;
    if (!library.saveFile(ulvo::String(again)).empty() || !reread.loadFile(ulvo::String(again)).empty() ||
        reread.channelCount() != library.channelCount() ||
        reread.functions().size() != library.functions().size())
        std::abort();
    std::filesystem::remove(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        fuzzUmlibRead(data, size);
    }
    catch (const std::exception&)
    {
        // Refusing a damaged library is the right answer.
    }
    return 0;
}
