#pragma once
// The drawing surface of the FFT view: the power spectral density of one channel over the view's
// data range against frequency, both axes logarithmic or linear, automatic or typed. It owns the
// settings and the worker that estimates the spectrum; every setter takes effect at once.
#include "graphdata_fftsettings.h"
#include "graphdata_fftthread.h"

#include "views_datarangehandler.h"

#include "log_channelname.h"

#include "ulvo_gui_wx_axisrenderer.h"
#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_smartcolour.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class AppProject;

namespace ulvo
{
class PropertyModel;
}

namespace ryn
{

class FFTViewPanel : public ulvo::gui::wx::Panel
{
public:
    explicit FFTViewPanel(wxWindow* parent);
    ~FFTViewPanel() override;

    void attachProject(AppProject* project);
    AppProject* project() const { return m_project; }

    const FFTSettings& settings() const { return m_settings; }
    const ulvo::String& channel() const { return m_settings.channel; }
    void setChannel(const ulvo::String& name);
    ChannelName channelName() const;
    void setChannelName(const ChannelName& name);
    void onChannelRenamed(const ulvo::String& oldName, const ulvo::String& newName);
    void setXUserRange(const ValueRange& range);
    void setYUserRange(const ValueRange& range);
    void setXAutomatic(bool automatic);
    void setYAutomatic(bool automatic);
    void setXLogarithmic(bool on);
    void setYLogarithmic(bool on);
    void setWindow(bool on);
    void setOverlap(bool on);
    void setSmoothing(double smoothing);
    const ulvo::gui::wx::SmartColour& lineColour() const { return m_colours[0]; }
    void setLineColour(const ulvo::gui::wx::SmartColour& colour);
    DataRangeHandler& dataRangeHandler() { return m_dataRange; }
    void setDataRange(const DataRange& range);

    void refresh();
    void serialize(ulvo::Archive& archive);
    void defineProperties(ulvo::PropertyModel& model);
    void onColourChanged(ulvo::gui::wx::IColourSource* source) override;
    void redraw();

    const wxRect& plotRect() const { return m_plotRect; }
    // The channel's label at the left of the bottom line, shortened where it would run into the
    // centred axis title beside it, and that title, as a paint at the size draws them.
    wxRect legendRect(const wxSize& client) const;
    wxRect xTitleRect(const wxSize& client) const;
    // The least size at which the channel's whole label ends before the axis title begins.
    wxSize legibleSize() const;
    ulvo::gui::wx::Canvas& canvas() { return m_canvas; }
    FFTThread& worker() { return *m_worker; }
    // The spectrum last drawn.
    const Spectrum& spectrum() const { return m_result.spectrum; }
    // Hz, from the channel's rate: what the frequency axis is scaled from; 0 without one.
    double channelRate() const { return m_channelRate; }
    // A request went to the worker and has no answer yet.
    bool calculating() const { return m_waiting; }
    // Why the plot holds no spectrum, written in the plot area; empty while one is drawn.
    ulvo::String notice() const;

    // After a channel change: the view reloads its dialog and properties.
    std::function<void()> onChannelChanged;

private:
    void updateAutoRange();
    void layoutPlot();
    static constexpr int kLegendLeft = 5;

    wxRect plotRectFor(const wxSize& client) const;
    ulvo::String legendText() const;
    // Up to the gap before the axis title.
    int legendRoom(const wxSize& client) const;
    ulvo::String shownLegend(const wxSize& client) const;
    void paint(ulvo::gui::wx::OffscreenBitmap& image);
    std::vector<wxPoint> spectrumPoints() const;
    void drawSpectrum(wxDC& dc);
    void drawNotice(wxDC& dc, const ulvo::String& text);
    void invalidatePlot();
    void modified();

    FFTSettings m_settings;
    AppProject* m_project = nullptr;
    ulvo::gui::wx::Canvas m_canvas;
    wxRect m_plotRect;
    DataRangeHandler m_dataRange;
    ulvo::gui::wx::AxisRenderer m_xRenderer;
    ulvo::gui::wx::AxisRenderer m_yRenderer;
    std::unique_ptr<FFTThread> m_worker;
    FFTResult m_result;
    double m_channelRate = 0;
    // A request the worker took and has not answered yet; a refused one.
    bool m_waiting = false;
    bool m_refused = false;
    std::uint64_t m_ticket = 0;
    // Line, background, text, minor grid, major grid, ticks, margin.
    std::array<ulvo::gui::wx::SmartColour, 7> m_colours;
};

} // namespace ryn
