// The older logger families' outputs: the HV99 setup binary of a display setup of about 10,000
// items against the storage library's save of the same session to memory.
#include "bench_tempfolder.h"

#include "hv99_setupwriter.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

template<class T>
void benchLegacySet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item benchLegacyAdd(BL5_Item parent, std::uint16_t type, int number)
{
    BL5_Item item = Brindle5::Item::appendItem(parent, type);
    char text[40];
    std::snprintf(text, sizeof text, "%032X", number);
    BL5_setUtf8(item, 2005, text);
    std::snprintf(text, sizeof text, "Item %d", number);
    BL5_setUtf8(item, 1002, text);
    return item;
}

void benchLegacyLink(BL5_Item owner, std::uint16_t number, BL5_Item target, std::uint16_t type)
{
    BL5_Item reference = BL5_createReference(owner, number, 2005, target);
    benchLegacySet<std::uint16_t>(reference, 1024, type);
    BL5_setUtf8(reference, 1002, "link");
}

// Two buses of 500 sources, 1000 scalings, 1000 sensor objects on them, one screen of 1000
// elements showing them and 1000 screen items: with the link items about 10,000 items.
Brindle5::LegacySession& benchDisplaySetup()
{
    static Brindle5::LegacySession session;
    if (BL5_getItem(session.root(), 23, 0))
        return session;
    int number = 0;
    BL5_Item display = Brindle5::Item::appendItem(session.root(), 23);
    std::vector<BL5_Item> sources;
    for (std::uint8_t kind : {std::uint8_t{4}, std::uint8_t{3}})
    {
        BL5_Item bus = benchLegacyAdd(display, 143, ++number);
        benchLegacySet<std::uint8_t>(bus, 1091, kind);
        for (int i = 0; i < 500; ++i)
        {
            BL5_Item source = benchLegacyAdd(bus, 100, ++number);
            benchLegacySet<std::uint16_t>(source, 1124, static_cast<std::uint16_t>(i));
            sources.push_back(source);
        }
    }
    BL5_Item screen = Brindle5::Item::appendItem(display, 105);
    benchLegacySet<std::uint32_t>(screen, 10001, 0x00FF8040);
    for (int i = 0; i < 1000; ++i)
    {
        BL5_Item scale = benchLegacyAdd(display, 101, ++number);
        benchLegacySet<double>(scale, 1011, 0.5);
        BL5_Item sensor = benchLegacyAdd(display, 107, ++number);
        benchLegacyLink(sensor, 65, scale, 101);
        benchLegacyLink(sensor, 1, sources[static_cast<std::size_t>(i)], 100);
        BL5_Item element = Brindle5::Item::appendItem(screen, 109);
        benchLegacySet<std::uint32_t>(element, 10002, static_cast<std::uint32_t>(i));
        benchLegacyLink(element, 1, sensor, 107);
        benchLegacySet<std::uint16_t>(Brindle5::Item::appendItem(screen, 152), 1054,
                                      static_cast<std::uint16_t>(1000 - i));
    }
    return session;
}

void BM_Hv99Write(benchmark::State& state)
{
    Brindle5::LegacySession& session = benchDisplaySetup();
    const std::filesystem::path folder = ryn::bench::makeTempFolder("ryn-bench-hv99");
    const ulvo::String path = ulvo::String::FromUTF8((folder / "setup.hv99").string().c_str());
    for (auto _ : state)
        if (!ryn::writeHv99Setup(path, session))
            std::abort();
}
BENCHMARK(BM_Hv99Write)->Unit(benchmark::kMillisecond);

// The reference: the storage library's save of the same session to memory.
void BM_Brindle5SaveToMemory(benchmark::State& state)
{
    Brindle5::LegacySession& session = benchDisplaySetup();
    std::vector<std::uint8_t> image;
    for (auto _ : state)
    {
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        image.resize(static_cast<std::size_t>(BL5_saveSize(session.handle(), &location)));
        location.size = image.size();
        location.data = image.data();
        if (session.save(location) != BL5_OK)
            std::abort();
        benchmark::DoNotOptimize(image.data());
    }
}
BENCHMARK(BM_Brindle5SaveToMemory)->Unit(benchmark::kMillisecond);

} // namespace
