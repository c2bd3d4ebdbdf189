#pragma once
// Ticks and tick labels of one numeric chart axis: a round major step, its minor subdivisions,
// the decimals of the labels and which labels to leave out so that none overlap. Linear and
// logarithmic layouts; labels as plain numbers or as times in seconds. Nothing here draws: the
// owner walks the ticks and asks for positions and label texts.
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvo
{

// Fraction digits a value needs: 0 within 1e-7 of an integer, at most 15.
int decimalsNeeded(double value);

} // namespace ulvo

namespace ulvo::gui::wx
{

// Measures label texts. One begin and one end bracket a series of measurements.
class AxisTickGenMetrics
{
public:
    struct Extent
    {
        int width = 0;
        int height = 0;
    };

    virtual ~AxisTickGenMetrics() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    virtual Extent textExtent(const String& text) = 0;
};

// Every character equally wide: measuring without a display.
class AxisTickGenMetricsFixed : public AxisTickGenMetrics
{
public:
    AxisTickGenMetricsFixed(int charWidth, int height) : m_charWidth(charWidth), m_height(height) {}

    void begin() override {}
    void end() override {}
    Extent textExtent(const String& text) override;

private:
    int m_charWidth;
    int m_height;
};

struct AxisTick
{
    std::uint32_t index = 0;
    bool minor = false;
    bool labelled = false;
    std::int32_t position = 0; // pixels from the axis start
};

class AxisTickGen
{
public:
    AxisTickGen();

    // Stores the arguments and lays the axis out again unless `length` is 0, which keeps the
    // previous layout.
    void setup(double lower, double upper, std::uint32_t length, std::shared_ptr<AxisTickGenMetrics> metrics,
               bool timeLabels, bool alongWidth, bool logarithmic);
    void recompute();
    void layout();
    void updateSpan() { m_span = m_upper - m_lower; }

    // Owner options, read by the next layout.
    void setFixedDecimals(bool on) { m_fixedDecimals = on; }
    void setSwapExtent(bool on) { m_swapExtent = on; }
    // Labels drawn centred on their ticks and kept within the axis: their spacing and the label
    // gap count from where they are drawn.
    void setCentredLabels(bool on) { m_centredLabels = on; }
    // Minimum pixels between major ticks; 0 derives it from the label font.
    void setNumberSpacing(std::uint32_t pixels) { m_numberSpacing = pixels; }
    void setTimeSpacing(std::uint32_t pixels) { m_timeSpacing = pixels; }
    // Measures in the label font; without one the derived spacing is its 40-pixel floor.
    void setFontMetrics(std::shared_ptr<AxisTickGenMetrics> metrics) { m_fontMetrics = std::move(metrics); }

    // The walk over the ticks: `next` hands out one tick after the other and false at the end.
    void restart();
    bool next(AxisTick& tick);

    double valueAt(std::uint32_t i) const;
    std::int32_t positionAt(std::uint32_t i) const;
    AxisTick tickAt(std::uint32_t i) const;
    bool isMinor(std::uint32_t i) const;
    // The minor tick half-way between two major ticks.
    bool isMidTick(std::uint32_t i) const;
    std::uint32_t majorIndexOf(std::uint32_t i) const;
    bool isLabelled(const AxisTick& tick) const;
    std::int32_t zeroPosition() const;
    bool labelsAlongWidth() const { return m_alongWidth != m_swapExtent; }
    static int labelGap() { return 5; }
    double minorStepValue() const { return m_minorStep; }

    void formatLabel(double value, String& text) const;
    void formatTimeLabel(double value, String& text) const;
    void labelFor(std::uint32_t i, String& text) const { formatLabel(valueAt(i), text); }
    // Extent along the axis of tick i's label.
    int labelExtent(std::uint32_t i, AxisTickGenMetrics& metrics);
    // Where a label of `extent` at `position` starts along the axis: at the tick, or centred on it
    // and, for a tick on the axis, moved within the axis's length.
    std::int32_t labelStart(std::int32_t position, int extent) const;
    // Start along the axis of the label handed out last by `currentLabel`.
    std::int32_t currentLabelStart() const { return m_labelStart; }
    // The label of the tick handed out last, empty (extent 0) when it would start less than
    // labelGap() pixels after the end of the previous label of this walk.
    void currentLabel(int& extent, String& text);
    // The label of most characters among the major ticks.
    void longestLabel(String& text);

    double lower() const { return m_lower; }
    double upper() const { return m_upper; }
    double span() const { return m_span; }
    double majorStep() const { return m_majorStep; }
    double firstTick() const { return m_firstTick; }
    std::uint32_t labelStep() const { return m_labelStep; }
    std::uint32_t tickCount() const { return m_tickCount; }
    std::uint32_t subdivisions() const { return m_subdivisions; }
    std::uint32_t majorCount() const { return m_majorCount; }
    std::uint32_t firstMajor() const { return m_firstMajor; }
    std::int32_t decimals() const { return m_decimals; }
    // False when the range is not finite: the walk then hands out nothing.
    bool hasTicks() const { return m_hasTicks; }
    // Logarithmic was asked for and the range allows it (a lower bound above 0).
    bool isLogLayout() const { return m_logLayout; }

private:
    std::uint32_t minimumMajorSpacing() const;
    std::uint32_t niceTimeStep(double& step) const;
    void layoutLinear();
    void layoutLog();
    void chooseDecimalsForLayout();
    void chooseLabelStepForLayout();

    double m_lower = 0;
    double m_upper = 1;
    double m_span = 1;
    double m_minorStep = 1;
    double m_majorStep = 1;
    double m_firstTick = 0;
    std::uint32_t m_labelStep = 1;
    std::uint32_t m_length = 1;
    std::uint32_t m_cursor = 0;
    std::int32_t m_lastPosition = 0;
    std::int32_t m_labelEnd = 0;
    std::int32_t m_labelStart = 0;
    bool m_labelKept = false;
    bool m_centredLabels = false;
    std::uint32_t m_tickCount = 0;
    std::uint32_t m_subdivisions = 1;
    std::uint32_t m_majorCount = 0;
    std::uint32_t m_firstMajor = 0;
    double m_logLower = 0;
    double m_logUpper = 0;
    std::int32_t m_decimals = 0;
    bool m_timeLabels = false;
    bool m_alongWidth = true;
    bool m_swapExtent = false;
    bool m_fixedDecimals = false;
    std::shared_ptr<AxisTickGenMetrics> m_fontMetrics;
    std::shared_ptr<AxisTickGenMetrics> m_metrics;
    std::uint32_t m_numberSpacing = 0;
    std::uint32_t m_timeSpacing = 0;
    bool m_logarithmic = false;
    bool m_logLayout = false;
    bool m_hasTicks = true;
    double m_logLo = 0;
    double m_logSpan = 1;
    double m_lo = 1;
    double m_hi = 10;
    String m_scratch;
};

// Rounds a step to 1, 2, 5 or 10 times a power of ten, keeping its sign; answers the minor
// subdivisions of the new step.
std::uint32_t niceStep(double& step);
// Decimals shared by the major tick values: those most of them need; -1 when all are 0.
int findDecimals(const AxisTickGen& gen);
// The smallest step of labelled major ticks at which no label starts within labelGap() pixels of
// the end of the one before.
std::uint32_t findLabelStep(AxisTickGen& gen, AxisTickGenMetrics& metrics);

} // namespace ulvo::gui::wx
