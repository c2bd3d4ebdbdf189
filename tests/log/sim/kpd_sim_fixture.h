#pragma once
// A simulated logger over a setup from the builder, its files in a scratch folder.
#include "kpd_setup_builder.h"
#include "scratch_folder.h"
#include "sim_fakelogger.h"

#include "ulvo_string.h"

#include <memory>
#include <string>

namespace kpdtest
{

inline ulvo::String text(const std::string& s)
{
    return ulvo::fromUtf8(s.c_str());
}

struct SimRun
{
    ulvo::testing::ScratchFolder folder;
    std::string setupDocument = folder / "setup.kpsdoc";
    std::string setupFile = folder / "setup.kps";
    std::string memory = folder / "memory.bin";
    std::string runList = folder / "runs.bin";
    std::unique_ptr<ryn::kps::FakeLogger> logger;

    // Generators named after every channel of the setup, f(tick) by name, bound at load.
    template<class Logger = ryn::kps::FakeLogger>
    Logger& load(const KpdSetupBuilder& setup, std::uint64_t pages = 256, bool loop = false,
                 std::uint64_t (*generator)(const std::string&, std::uint64_t) = nullptr)
    {
        const std::vector<std::uint8_t> image = setup.storageImage();
        KpdSetupBuilder::writeFile(setupDocument, image);
        KpdSetupBuilder::writeFile(setupFile, KpdSetupBuilder::wrap(image));
        auto made = std::make_unique<Logger>(
            std::make_shared<ryn::kps::PrecompiledSetup>(KpdSetupBuilder::wrap(image)));
        Logger& result = *made;
        logger = std::move(made);
        if (generator)
            for (const KpdChannel& channel : setup.channels())
                logger->addGenerator(text(channel.name), [generator, name = channel.name](std::uint64_t t)
                                     { return generator(name, t); });
        ryn::kps::LoggerMemoryConfig config;
        config.pageSize = setup.pageSize;
        config.memoryEnd = pages * setup.pageSize;
        config.arenaSize = 65536;
        config.loopLogging = loop ? 1 : 0;
        logger->loadSetup(text(setupDocument), config);
        logger->setLogFile(text(memory));
        return result;
    }
};

} // namespace kpdtest
