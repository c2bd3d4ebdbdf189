// The A2L import into KVT setups over one A2L file: loaded into the import tree, imported as
// XCP/CCP channels and as bridge channels, and applied to a fresh setup with every conflict kept.
// Nothing may escape the import's own error handling.
#include "a2limport_apply.h"
#include "a2limport_model.h"
#include "ulvo_exception.h"

#include "vmf_loggersetupkvt.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

struct DroppedMessages : IA2LMessageSink
{
    void addMessage(const A2LMessage&) override {}
};

const std::string& inputPath()
{
    static const std::string path = "/tmp/fuzz_a2limport." + std::to_string(::getpid()) + ".a2l";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::ofstream(inputPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    DroppedMessages sink;
    A2LImport::Model model(&sink);
    if (!model.load(ulvo::fromUtf8(inputPath().c_str())))
        return 0;
    for (const std::uint8_t bridge : {std::uint8_t{0}, std::uint8_t{1}})
    {
        A2LImport::ImportResult result = model.import(A2LImport::CanChannelId::make(0, bridge));
        ryn::LoggerSetupKvt setup;
        setup.newSetup(28);
        A2LImport::NameConflictResolver resolver(
            [](const ulvo::String&, const ulvo::String&) {
                return A2LImport::NameConflictReply{A2LImport::KeepBoth, true};
            });
        try
        {
            A2LImport::applyA2LImport(setup, result, resolver);
        }
        catch (const ulvo::Exception&)
        {
            // A refused import (a second master identifier on one port) leaves the setup as it was.
        }
    }
    return 0;
}
