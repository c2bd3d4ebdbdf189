#pragma once
// The analysis context the window benchmarks hand their views: one log file model with its
// ranges, a palette and decimation settings, and the channels model a benchmark builds.
#include "log_channelsmodel.h"
#include "log_logcontext.h"

#include <memory>

class BenchLogContext : public ryn::LogContext
{
public:
    BenchLogContext() : ranges(model) {}
    void addHandler(ulvo::GuardedObject* handler) override
    {
        model.addListener(handler);
        ranges.addListener(handler);
    }
    void removeHandler(ulvo::GuardedObject*) override {}
    ryn::Ranges* getRanges() override { return &ranges; }
    ryn::LogFileModel* getLogFileModel() override { return &model; }
    ryn::ChannelsModel* getChannelsModel() override { return channels.get(); }
    ryn::Palette& getPalette() override { return palette; }
    ryn::DecimationSettings& getDecimationSettings() override { return decimation; }
    void showPaletteDialog() override {}
    void notifyChanged() override {}

    ryn::LogFileModel model;
    ryn::Ranges ranges;
    ryn::Palette palette;
    ryn::DecimationSettings decimation;
    std::unique_ptr<ryn::ChannelsModel> channels;
};
