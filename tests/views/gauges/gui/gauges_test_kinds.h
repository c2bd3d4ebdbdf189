/*
 * Gives tests a gauge and a view that really draw, while public counters record which calls
 * arrived. The view owns its gauge and attaches it to the base class. Both paint methods work out
 * the dial from the layer they are given, so ticks and needle fit together at equal layer sizes.
 * The needle follows a plain field that a test sets, as there is no value source.
 */
#pragma once
// A small gauge kind and its view for the base classes' tests: a dial with ticks on its
// background layer and a needle with the channel's name on its foreground, counting its paints.
#include "gauges_gauge.h"
#include "gauges_gaugeview.h"
#include "gauges_scaledivisions.h"

#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

class TestGauge : public ryn::Gauge
{
public:
    explicit TestGauge(AppPanel* owner = nullptr) : ryn::Gauge(owner)
    {
        // The callback holds this, so the object must stay at its address while the callback is
        // set.
        setRepaintCallback([this] { ++repaints; });
    }

    void defineProperties(ulvo::PropertyModel& model) override { defineCommonProperties(model); }
    // Leaves the bitmap untouched and only clears the marks, as if a drawing had been finished.
    void draw(wxBitmap&, const ryn::GaugeDrawFlags&) override { markDrawn(); }
    void markDrawn()
    {
        setDirty(false);
        clearRerender();
    }
    void configure() override {}
    void onChannelRenamed(const ryn::ChannelName&, const ryn::ChannelName&) override {}

    int repaints = 0;
};

class TestGaugeView : public ryn::GaugeView
{
public:
    explicit TestGaugeView(wxWindow* parent, bool withoutBackground = false)
        : ryn::GaugeView(parent, withoutBackground), gauge(this)
    {
        // Done in the body because the gauge member is constructed only after the base class.
        attachGauge(gauge);
    }

    void serialize(ulvo::Archive& archive) override { serializeCommon(archive); }
    ryn::ValueSource* valueSource() override { return nullptr; }
    void configure() override { ++configures; }
    void setChannel(const ulvo::String& name) override
    {
        // Keeps every name in order of arrival, repeats included, while channel holds just the
        // latest.
        bound.push_back(name.utf8_string());
        channel = name;
        gauge.setTitle(name);
    }
    void paintBackground(ulvo::gui::wx::OffscreenBitmap& layer) override
    {
        ++backgroundPaints;
        gauge.setRect(wxRect(layer.size()));
        wxMemoryDC dc(layer.bitmap());
        dc.SetBackground(wxBrush(wxColour(24, 28, 36)));
        dc.Clear();
        const Dial dial = dialIn(layer.size());
        dc.SetPen(wxPen(wxColour(200, 200, 210), 2));
        dc.SetBrush(wxBrush(wxColour(40, 46, 58)));
        dc.DrawCircle(dial.centre, dial.radius);
        // Ticks over three quarters of a turn, at least 24 pixels apart along the rim.
        const double sweep = 1.5 * std::numbers::pi;
        // The last argument is the length of the arc in pixels: a radius of 100 gives about 471,
        // room for at most 19 gaps of 24.
        const ryn::ScaleDivisions ticks(0, 0, 8000, 24, 0, sweep * dial.radius);
        for (int i = 0; i < ticks.count; ++i)
        {
            const double angle = angleOf(ticks.minimum + i * ticks.step, ticks.minimum, ticks.maximum);
            dc.DrawLine(dial.at(angle, 0.85), dial.at(angle, 0.97));
        }
    }
    void paintForeground(ulvo::gui::wx::OffscreenBitmap& layer) override
    {
        ++foregroundPaints;
        wxMemoryDC dc(layer.bitmap());
        const Dial dial = dialIn(layer.size());
        dc.SetPen(wxPen(wxColour(230, 80, 40), 3));
        dc.DrawLine(dial.centre, dial.at(angleOf(value, 0, 8000), 0.8));
        dc.SetTextForeground(wxColour(230, 230, 235));
        const wxString text = channel.empty() ? wxString("no channel") : wxString(channel);
        const wxSize extent = dc.GetTextExtent(text);
        dc.DrawText(text, dial.centre.x - extent.x / 2, dial.centre.y + dial.radius / 3);
    }

    TestGauge gauge;
    int backgroundPaints = 0;
    int foregroundPaints = 0;
    int configures = 0;
    double value = 0;
    ulvo::String channel;
    std::vector<std::string> bound;

private:
    struct Dial
    {
        wxPoint centre;
        int radius;
        wxPoint at(double angle, double fraction) const
        {
            // Screen y grows downwards, so the sine is subtracted: a quarter turn points up from
            // the centre.
            return {centre.x + static_cast<int>(std::lround(std::cos(angle) * radius * fraction)),
                    centre.y - static_cast<int>(std::lround(std::sin(angle) * radius * fraction))};
        }
    };
    static Dial dialIn(const wxSize& size)
    {
        // Leaves a margin of 6 pixels: a 200 by 120 layer gives centre (100, 60) and radius 54.
        // The lower bound keeps the radius at 1 for tiny or empty layers.
        return {wxPoint(size.x / 2, size.y / 2), std::max(1, std::min(size.x, size.y) / 2 - 6)};
    }
    // From 225 degrees at the low end clockwise to -45 degrees at the high end.
    static double angleOf(double v, double low, double high)
    {
        // An empty range gives the low end and avoids a division by zero. Values outside stop at
        // the ends: of 0 to 8000, 4000 points straight up and 9000 rests at the high end.
        const double t = high > low ? std::clamp((v - low) / (high - low), 0.0, 1.0) : 0.0;
        return 1.25 * std::numbers::pi - t * 1.5 * std::numbers::pi;
    }
};
