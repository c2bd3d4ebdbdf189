#pragma once
// Downloads of the older logger families built byte by byte from their file layouts.
#include "address_space_limit.h"
#include "rawlog_builder.h"

#include "ulvo_lzrw1.h"
#include "ulvo_pageecc.h"

#include <string>
#include <utility>
#include <vector>

namespace legacyfix
{

using rawlog::Bytes;

struct Source
{
    std::string name;
    std::uint16_t kind;
    int rate = -1;
};

// A setup document: the sources under the logger item, with a rate item for those that have one.
inline Bytes setupDocument(std::uint16_t loggerType, const std::vector<Source>& sources)
{
    rawlog::Document doc;
    BL5_Item logger = rawlog::Document::add(doc.root(), loggerType);
    for (const Source& s : sources)
    {
        BL5_Item source = rawlog::Document::add(logger, 100);
        rawlog::Document::text(source, 1002, s.name);
        rawlog::Document::set<std::uint16_t>(source, 1051, s.kind);
        if (s.rate >= 0)
        {
            BL5_Item rate = rawlog::Document::add(logger, 133);
            rawlog::Document::text(rate, 1002, s.name);
            rawlog::Document::set<std::uint8_t>(rate, 1050, static_cast<std::uint8_t>(s.rate));
        }
    }
    return doc.image();
}

inline Bytes compressed(const Bytes& document)
{
    Bytes out;
    rawlog::putText(out, "COMPRESSED v1.00");
    std::vector<char> packed(document.size() + 8);
    ulvo::LZRW1Compressor compressor;
    const std::uint64_t size =
        compressor.compress(reinterpret_cast<const char*>(document.data()), packed.data(), document.size());
    out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

// RK1/RK2 setup file: header of 48 bytes, record table at 41, section after it.
inline Bytes rkSetupFile(std::uint8_t tickPeriod, const Bytes& table, const Bytes& section,
                         std::uint16_t frameLength = 0, std::uint16_t offsetSwitch = 0)
{
    Bytes out(41, 0);
    out[20] = static_cast<std::uint8_t>(frameLength);
    out[21] = static_cast<std::uint8_t>(frameLength >> 8);
    out[22] = tickPeriod;
    out[29] = static_cast<std::uint8_t>(offsetSwitch);
    out[33] = 41;
    const std::size_t end = 41 + table.size();
    out[35] = static_cast<std::uint8_t>(end);
    out[36] = static_cast<std::uint8_t>(end >> 8);
    out[39] = static_cast<std::uint8_t>(end);
    out[40] = static_cast<std::uint8_t>(end >> 8);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), section.begin(), section.end());
    return out;
}

// Page data followed by 3 ECC bytes per 256 bytes (none when `ecc` is false).
inline Bytes eccPage(Bytes data, bool ecc)
{
    if (!ecc)
        return data;
    const std::size_t pieces = data.size() / 256;
    Bytes codes(pieces * 3);
    for (std::size_t i = 0; i < pieces; ++i)
        ulvo::computeBlockEcc(data.data() + 256 * i, codes.data() + 3 * i);
    data.insert(data.end(), codes.begin(), codes.end());
    return data;
}

// A 12-byte beacon record.
inline Bytes beacon(std::uint8_t code, std::uint8_t year, std::uint8_t month, std::uint8_t day,
                    std::uint8_t hour, std::uint8_t minute, std::uint8_t second, std::uint8_t hundredths,
                    std::uint32_t time)
{
    Bytes out{code, year, month, day, hour, minute, second, hundredths};
    rawlog::putLe(out, time, 4);
    return out;
}

inline void append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

} // namespace legacyfix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace legacyfix
{

// The files the fuzz target's conversions of this process left in its folder.
inline std::vector<std::string> fuzzLeftovers()
{
    const char* folder = std::getenv("TMPDIR");
    const std::filesystem::path base(folder && *folder ? folder : "/tmp");
    const std::string stem = "ryn-fuzz-" + std::to_string(::getpid()) + ".raw";
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(base))
    {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(stem))
            out.push_back(name);
        if (name.starts_with("RK99Channel") || name.starts_with("MZ90Channel") ||
            name.starts_with("RK2Channel"))
            out.push_back(name);
    }
    return out;
}

inline void removeFuzzFiles()
{
    const char* folder = std::getenv("TMPDIR");
    const std::filesystem::path base(folder && *folder ? folder : "/tmp");
    const std::string stem = "ryn-fuzz-" + std::to_string(::getpid()) + ".raw";
    for (const auto& entry : std::filesystem::directory_iterator(base))
        if (entry.path().filename().string().starts_with(stem))
            std::filesystem::remove(entry.path());
}

// The seed, cut after every few bytes and with bytes flipped, through the fuzz target in a child
// limited to 2 GiB of address space and 60 seconds (every output is synced, so a busy disk sets
// the pace); no work or spill file may stay behind.
inline void sweepInChild(std::uint8_t mode, const Bytes& input)
{
    ryn::testing::limitAddressSpace(rlim_t{2} << 30);
    ::alarm(60);
    Bytes seed{mode};
    append(seed, input);
    for (std::size_t cut = 1; cut <= seed.size(); cut += 1 + cut / 16)
        LLVMFuzzerTestOneInput(seed.data(), cut);
    for (std::size_t at = 1; at < seed.size(); at += 3)
    {
        Bytes flipped = seed;
        flipped[at] ^= static_cast<std::uint8_t>(0x81 + at);
        LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
    }
    for (const std::string& name : fuzzLeftovers())
        if (name.find(".~part-") != std::string::npos || name.find("Channel") != std::string::npos)
            std::_Exit(3);
    removeFuzzFiles();
    std::_Exit(0);
}

} // namespace legacyfix
