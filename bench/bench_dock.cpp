// A docking-area layout of 500 panes under a tree of splitters: saved to XML text and loaded back
// into a new tree. Reference in the same run: pugixml parsing the same text and writing it out,
// the least any reader and writer of this document costs.
#include <benchmark/benchmark.h>

#include "dock_test_support.h"

#include <pugixml.hpp>

#include <sstream>

namespace
{

constexpr int kPanes = 500;

// A balanced tree of splitters over `count` panes.
DockComponentRef paneTree(int count, int& tag)
{
    if (count == 1)
    {
        auto* pane = new docktest::TestPane();
        pane->tag = tag++;
        pane->horz() = {tag, 100 + tag % 50, 0.25, 0.5, 10, 3000, -1, 120, 0};
        pane->vert() = {tag * 2, 80 + tag % 30, 0.125, 0.75, 10, 3000, 90, -1, 1};
        return DockComponentRef(pane);
    }
    auto* splitter = new DockSplitter();
    DockComponentRef held(splitter);
    const DockComponentRef first = paneTree(count / 2, tag);
    const DockComponentRef second = paneTree(count - count / 2, tag);
    splitter->setChildren(first.get(), second.get(),
                          count % 2 ? DockSplitter::Vertical : DockSplitter::Horizontal);
    return held;
}

struct Layout
{
    Layout()
    {
        docktest::registerTestPane();
        int tag = 0;
        panel.setChild(paneTree(kPanes, tag).get());
        text = save(panel);
    }

    static ulvo::String save(docktest::TestPanel& from)
    {
        return docktest::savedLayout([&](ulvo::Archive& out)
                                     { serializeComponent(out, from.root, &from, &from); });
    }

    docktest::TestPanel panel;
    ulvo::String text;
};

Layout& layout()
{
    static Layout shared;
    return shared;
}

void BM_DockLayoutSaveAndLoad500Panes(benchmark::State& state)
{
    Layout& source = layout();
    for (auto _ : state)
    {
        const ulvo::String saved = Layout::save(source.panel);
        docktest::TestPanel target;
        docktest::loadLayout(saved, [&](ulvo::Archive& in)
                             { serializeComponent(in, target.root, &target, &target); });
        benchmark::DoNotOptimize(target.root.get());
    }
}
BENCHMARK(BM_DockLayoutSaveAndLoad500Panes)->Unit(benchmark::kMillisecond);

void BM_ReferencePugixmlParseAndWrite(benchmark::State& state)
{
    const std::string text = layout().text.utf8_string();
    for (auto _ : state)
    {
        pugi::xml_document document;
        document.load_buffer(text.data(), text.size());
        std::ostringstream out;
        document.save(out, "\t");
        benchmark::DoNotOptimize(out.str().size());
    }
}
BENCHMARK(BM_ReferencePugixmlParseAndWrite)->Unit(benchmark::kMillisecond);

} // namespace
