// The themes: building System, Dark and Print (552 colour entries, 30 gradients and their
// preference names), and reading a colour scheme file that overrides every entry, beside the
// reference for the read: parsing the same file into the XML document and walking its elements
// (goal: the read within 3x of it).
#include "bench_tempfolder.h"

#include "theme_settings.h"

#include "ulvo_archivexml.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_predefinedgradients.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{

// Every colour fixed to a colour of its own, gradients alternately predefined and with stops.
void overrideEverything(ryn::ThemeSettings& theme, int seed)
{
    // n runs on from the seed through colours and then gradients. The seeds 0, 1000 and 2000 that
    // schemeFile passes keep the themes' numbers apart while a theme has fewer than 1000 entries.
    // Channels wrap at 256, so n = 40 gives red 280 - 256 = 24.
    int n = seed;
    for (const auto& entry : theme.colours.entries())
    {
        ++n;
        entry.item->setColour(ulvo::gui::wx::Colour{static_cast<unsigned char>(n * 7),
                                                    static_cast<unsigned char>(n * 13),
                                                    static_cast<unsigned char>(n * 29), 255});
    }
    for (const auto& entry : theme.gradients.entries())
    {
        ++n;
        // Even numbers try the predefined gradient. If it does not parse, or the entry still
        // counts as default, control falls through to the gradient with stops, so the entry is
        // overridden either way.
        if (n % 2 == 0 && entry.item->parse(L"Predefined/PRGn") && !entry.item->isDefault())
            continue;
        ulvo::gui::wx::Gradient own;
        own.stopColour(0) =
            ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{static_cast<unsigned char>(n), 1, 2, 255});
        own.stopColour(1) = ulvo::gui::wx::SmartColour(ulvo::String(L"Preferences/Dark-Control"));
        own.addStop(ulvo::gui::wx::Gradient::Stop(
                        ulvo::gui::wx::SmartColour(ulvo::gui::wx::Colour{3, 4, 5, 255}), 0.3),
                    0.5);
        entry.item->setGradient(own);
    }
}

const std::string& schemeFile()
{
    // Made once, on the first call. Both callers register the predefined gradients before that,
    // because overrideEverything parses a predefined name while the file is being made.
    static const std::string path = []
    {
        const std::string file = (ryn::bench::makeTempFolder("bench-themes") / "every.ucs").string();
        ryn::ThemeArray themes;
        ryn::constructThemes(themes);
        for (int theme = 0; theme < ryn::ThemeCount; ++theme)
            overrideEverything(themes[theme], theme * 1000);
        ulvo::ArchiveXml archive(ulvo::String::FromUTF8(file), ulvo::Archive::kSaving);
        archive.setIndentedOutput(true);
        {
            // The guard has a scope of its own so that user_colours is left before commit() runs.
            ulvo::Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"user_colours");
            ryn::serializeThemes(archive, themes.data());
        }
        archive.commit();
        return file;
    }();
    return path;
}

void BM_BuildThreeThemes(benchmark::State& state)
{
    ulvo::gui::wx::registerPredefinedGradients();
    ryn::ThemeArray themes;
    for (auto _ : state)
    {
        ryn::constructThemes(themes);
        themes.destroy();
    }
    // Counts colour entries only: 3 themes of 184 make 552. The gradients are built in the same
    // time but not counted.
    state.SetItemsProcessed(state.iterations() * 3 * 184);
}
BENCHMARK(BM_BuildThreeThemes)->Unit(benchmark::kMillisecond);

void BM_ReadSchemeOverridingEveryEntry(benchmark::State& state)
{
    ulvo::gui::wx::registerPredefinedGradients();
    const ulvo::String path = ulvo::String::FromUTF8(schemeFile());
    ryn::ThemeArray themes;
    ryn::constructThemes(themes);
    for (auto _ : state)
    {
        // Each pass opens the file anew, so parsing is part of the time, as it is in the
        // reference. The themes are built once, so later passes read over entries that already
        // hold overrides.
        ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
        ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(L"user_colours"))
            ryn::serializeThemes(archive, themes.data());
    }
    // The file overrides each entry, so one still at its default was not loaded. A single Dark
    // colour is tested, after the loop and outside the time.
    if (themes[ryn::DarkThemeIndex].colours.colour(L"GraphText")->isDefault())
        state.SkipWithError("the scheme was not read");
}
BENCHMARK(BM_ReadSchemeOverridingEveryEntry)->Unit(benchmark::kMillisecond);

// Adds up the lengths of names and attribute values, depth first, so that the walk has to touch
// them. An element a with the attribute b="cd" counts 1 + 1 + 2 = 4; children that are not
// elements add nothing.
std::size_t walkSchemeElements(const ulvo::DomComposite& node)
{
    std::size_t seen = 0;
    for (const auto& child : node.children())
    {
        if (const ulvo::DomElement* element = child->asElement())
        {
            seen += element->name().length();
            for (const auto& [name, value] : element->attributes())
                seen += name.length() + value.length();
            seen += walkSchemeElements(*element);
        }
    }
    return seen;
}

void BM_ParseSchemeIntoTheXmlDocument(benchmark::State& state)
{
    ulvo::gui::wx::registerPredefinedGradients();
    const std::string& path = schemeFile();
    ulvo::Dom dom;
    for (auto _ : state)
    {
        dom.clear();
        std::ifstream in(path, std::ios::binary);
        ulvo::DomXmlFormat().readStream(dom, in);
        benchmark::DoNotOptimize(walkSchemeElements(dom.document()));
    }
}
BENCHMARK(BM_ParseSchemeIntoTheXmlDocument)->Unit(benchmark::kMillisecond);

} // namespace
