#pragma once
// The bit gauge: the raw bits of one or more channels at the shared cursor, one row of on/off
// cells per channel with its name at the left, the most significant bit leftmost.
#include "gauges_gauge.h"

#include "log_channelname.h"

#include "ulvo_guarded.h"
#include "ulvo_smartcolour.h"

#include <wx/brush.h>
#include <wx/font.h>

#include <cstdint>
#include <vector>

namespace ulvocom
{
class Var;
}

namespace ryn
{

class BitGaugeConfigDialog;
struct CursorChannelValue;

struct BitGaugeChannel
{
    ChannelName name;
    // The raw bits as last read from the cursor values.
    std::uint64_t value = 0;
    // Sample size in bytes times 8, at most 64.
    std::uint8_t bitCount = 16;
};

// The bits a cursor value shows: reals truncated towards zero, NaN as 0 and values past the
// signed 64-bit range saturated; any other value as its 64-bit pattern.
std::uint64_t bitGaugeBits(const ulvocom::Var& value);
// Sample bytes times 8, at most 64.
std::uint8_t bitGaugeBitCount(std::uint32_t sampleBytes);

class BitGauge : public Gauge
{
public:
    // Most names and longest name taken from one drop; drops may come from other programs.
    static constexpr std::size_t kMaxDroppedNames = 256;
    static constexpr std::size_t kMaxDroppedNameLength = 1024;
    // What a stored "length" may reserve.
    static constexpr std::uint32_t kMaxReservedRows = 4096;
    static constexpr double kDefaultFontSize = 8;

    explicit BitGauge(AppPanel* owner);
    ~BitGauge() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, AppPanel::MenuStyle style,
                             wxContextMenuEvent* event) override;
    void defineProperties(ulvo::PropertyModel& model) override;
    void draw(wxBitmap& target, const GaugeDrawFlags& flags) override;
    void configure() override;
    void onChannelRenamed(const ChannelName& oldName, const ChannelName& newName) override;
    void refreshConfigDialog() override;
    void refreshValues() override;
    int dropChannels(const std::vector<ulvo::String>& names, ulvo::gui::wx::DragDropEvent& context,
                     int proposed) override;
    bool acceptsChannels() const override { return true; }
    void onColourChanged() override;
    // A new bit gauge has no rows until channels are set, dropped or chosen.
    void bindDefaultChannel() {}

    // A list with the same names in the same order changes nothing.
    void setChannels(const std::vector<BitGaugeChannel>& channels);
    void setSingleChannel(const ulvo::String& name);
    // One row per name, duplicates kept.
    void setChannelNames(const std::vector<ulvo::String>& names);
    const std::vector<BitGaugeChannel>& channels() const { return m_channels; }

    void refreshBitValues();
    void updateLayout(const wxRect& rect);
    void drawBackground(wxBitmap& target, const wxRect& rect, const GaugeDrawFlags& flags);
    void drawBits(wxBitmap& target, const wxRect& rect);

    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool showLabels() const { return m_showLabels; }
    void setShowLabels(bool show);
    const ulvo::gui::wx::SmartColour& backgroundColour() const { return m_backgroundColour; }
    const ulvo::gui::wx::SmartColour& labelColour() const { return m_labelColour; }
    const ulvo::gui::wx::SmartColour& onColour() const { return m_onColour; }
    const ulvo::gui::wx::SmartColour& offColour() const { return m_offColour; }
    const ulvo::gui::wx::SmartColour& lineColour() const { return m_lineColour; }
    void setBackgroundColour(const ulvo::gui::wx::SmartColour& colour);
    void setLabelColour(const ulvo::gui::wx::SmartColour& colour);
    void setOnColour(const ulvo::gui::wx::SmartColour& colour);
    void setOffColour(const ulvo::gui::wx::SmartColour& colour);
    void setLineColour(const ulvo::gui::wx::SmartColour& colour);

    // Cells per row after the last reading; 0 draws nothing.
    int bitCount() const { return m_bitCount; }
    int rowHeight() const { return m_rowHeight; }
    int rowStep() const { return m_rowStep; }
    int cellWidth() const { return m_cellWidth; }
    int cellStep() const { return m_cellStep; }
    const wxRect& cellsRect() const { return m_cellsRect; }
    const wxRect& labelRect() const { return m_labelRect; }
    BitGaugeConfigDialog* configDialog() const { return m_configDialog.get(); }

protected:
    // The main layer's values at the cursor, or none.
    virtual const std::vector<CursorChannelValue>* cursorValues() const;

private:
    void onChannelsChanged(const ulvo::String& oldFirst);
    void setColour(ulvo::gui::wx::SmartColour& target, const ulvo::gui::wx::SmartColour& colour);
    void serializeChannels(ulvo::Archive& archive);
    // The largest font, up to the label size, whose widest bit number fits the lower half of a
    // cell, above the centre the cell's state is read at; none when even the smallest does not.
    void fitNumberFont(wxDC& dc);
    void drawBitNumber(wxDC& dc, int bit, int x, int y, bool set);

    std::vector<BitGaugeChannel> m_channels;
    ulvo::GuardedPtr<BitGaugeConfigDialog> m_configDialog;
    wxFont m_labelFont;
    wxFont m_numberFont;
    bool m_showNumbers = false;
    double m_fontSize = kDefaultFontSize;
    ulvo::gui::wx::SmartColour m_backgroundColour;
    ulvo::gui::wx::SmartColour m_labelColour;
    ulvo::gui::wx::SmartColour m_onColour;
    ulvo::gui::wx::SmartColour m_offColour;
    ulvo::gui::wx::SmartColour m_lineColour;
    bool m_showLabels = true;
    bool m_valuesStale = true;
    int m_bitCount = 0;
    wxBrush m_offBrush;
    wxBrush m_onBrush;
    int m_rowHeight = 0;
    int m_rowStep = 0;
    int m_cellWidth = 0;
    int m_cellStep = 0;
    wxRect m_cellsRect;
    wxRect m_labelRect;
};

} // namespace ryn
