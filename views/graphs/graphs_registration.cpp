/*
 * Registers each plot view type under a name, once as a plain window builder and once as an
 * add-view build that also sets the project. The channel hooks are keyed by the same names.
 */
#include "graphs_registration.h"

#include "graphs_fftpanel.h"
#include "graphs_fftview.h"
#include "graphs_histogrampanel.h"
#include "graphs_histogramview.h"
#include "graphs_xyplotview.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

namespace ryn
{

namespace
{

// The view is created as a child of the given parent, which then owns it; callers get a plain
// pointer.
template<class View>
void registerPlotView(const wchar_t* name)
{
    registerWindowType(typeid(View), name, [](wxWindow* parent) -> wxWindow* { return new View(parent); });
    setAddViewBuild(name,
                    [](wxWindow* parent, AppProject* project, const ulvo::String&) -> AppPanel*
                    {
                        View* view = new View(parent);
                        view->setProject(project);
                        return view;
                    });
}

} // namespace

void registerPlotViewTypes()
{
    registerPlotView<XYPlotView>(L"XYPlotView");
    registerPlotView<HistogramView>(L"HistogramView");
    registerPlotView<FFTView>(L"FFTView");
    // The cast is unchecked, so this name has to be the one HistogramView was registered under
    // above.
    setAddViewChannelHook(L"HistogramView", [](AppPanel& view, const ulvo::String& channel)
                          { static_cast<HistogramView&>(view).panel().setXChannel(channel); });
    setAddViewChannelHook(L"FFTView", [](AppPanel& view, const ulvo::String& channel)
                          { static_cast<FFTView&>(view).panel().setChannel(channel); });
}

} // namespace ryn
