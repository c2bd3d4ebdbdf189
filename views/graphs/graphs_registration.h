#pragma once
// The plot views the program knows by name: "XYPlotView", "HistogramView" and "FFTView", their
// add-view builds and the hook that hands the channel list's subject to a new histogram or FFT.

namespace ryn
{

void registerPlotViewTypes();

} // namespace ryn
