#include "ulvo_axisticks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace ulvo
{

int decimalsNeeded(double value)
{
    double rest = value - std::round(value);
    int digits = 0;
    while (digits < 15 && std::fabs(rest - std::round(rest)) > 1e-7)
    {
        rest *= 10;
        ++digits;
    }
    return digits;
}

} // namespace ulvo

namespace ulvo::gui::wx
{

namespace
{

constexpr std::uint32_t kMaxMajors = 100;
constexpr int kZeroDecimals = 9999; // a tick value of 0 tells nothing about decimals
// Float remainders below this share of a step count as none: -0.6 is a multiple of 0.2 and
// the tick at 0 is 0, not 1e-16.
constexpr double kStepTolerance = 1e-9;

// Truncated to 32 bits; out-of-range values stick to the ends, not-a-number becomes 0.
std::int32_t toPixels(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), lo, hi));
}

// Powers of ten by which |step| lies in [1, 10]: positive when it was below 1.
int decadeShift(double magnitude)
{
    int shift = 0;
    if (magnitude == 0 || !std::isfinite(magnitude))
        return 0;
    for (double m = magnitude; m < 1; m *= 10)
        ++shift;
    for (double m = magnitude; m > 10; m /= 10)
        --shift;
    return shift;
}

// value × 10^shift with a single rounding while the power is exact.
double scaleByTen(double value, int shift)
{
    const double power = std::pow(10.0, std::abs(shift));
    if (!std::isfinite(power))
        return value * std::pow(10.0, shift);
    return shift >= 0 ? value * power : value / power;
}

struct Rounded
{
    double mantissa;
    std::uint32_t subdivisions;
};

// Applies a mantissa table to a step and answers its subdivisions.
template<typename Table>
std::uint32_t roundStep(double& step, Table table)
{
    const double magnitude = std::fabs(step);
    const int shift = decadeShift(magnitude);
    const double m = magnitude == 0 ? 1 : std::clamp(scaleByTen(magnitude, shift), 1.0, 10.0);
    const Rounded rounded = table(m);
    step = std::copysign(scaleByTen(rounded.mantissa, -shift), step);
    return rounded.subdivisions;
}

// Brackets measurements, also when one throws.
class Measuring
{
public:
    explicit Measuring(AxisTickGenMetrics& metrics) : m_metrics(metrics) { m_metrics.begin(); }
    ~Measuring() { m_metrics.end(); }
    Measuring(const Measuring&) = delete;
    Measuring& operator=(const Measuring&) = delete;

private:
    AxisTickGenMetrics& m_metrics;
};

double roundToDecimals(double magnitude, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = magnitude * scale;
    // Past 2^53 the double already holds no finer digit.
    if (!(scaled < 9007199254740992.0))
        return magnitude;
    return std::round(scaled) / scale;
}

String fixed(double value, int decimals)
{
    String text;
    return text.setNum(value, 'f', decimals);
}

} // namespace

AxisTickGenMetrics::Extent AxisTickGenMetricsFixed::textExtent(const String& text)
{
    return {static_cast<int>(text.length()) * m_charWidth, m_height};
}

std::uint32_t niceStep(double& step)
{
    return roundStep(step,
                     [](double m) -> Rounded
                     {
                         if (m > 5)
                             return {10, 10};
                         if (m > 2)
                             return {5, 5};
                         if (m > 1)
                             return {2, 2};
                         return {1, 1};
                     });
}

AxisTickGen::AxisTickGen()
{
    recompute();
}

void AxisTickGen::setup(double lower, double upper, std::uint32_t length,
                        std::shared_ptr<AxisTickGenMetrics> metrics, bool timeLabels, bool alongWidth,
                        bool logarithmic)
{
    m_lower = lower;
    m_upper = upper;
    m_length = length;
    m_metrics = std::move(metrics);
    m_timeLabels = timeLabels;
    m_alongWidth = alongWidth;
    m_logarithmic = logarithmic;
    if (length != 0)
        recompute();
}

void AxisTickGen::recompute()
{
    updateSpan();
    m_cursor = 0;
    m_tickCount = 0;
    m_labelEnd = 0;
    m_labelKept = false;
    m_hasTicks = std::isfinite(m_lower) && std::isfinite(m_upper) && std::isfinite(m_span);
    if (!m_hasTicks || m_span <= 0)
        return;
    layout();
    if (!m_hasTicks)
        return;
    chooseDecimalsForLayout();
    chooseLabelStepForLayout();
}

void AxisTickGen::layout()
{
    // Logarithms of zero or negative bounds do not exist: such a range is laid out linearly.
    m_logLayout = m_logarithmic && m_lower > 0 && m_upper > 0;
    if (m_logLayout)
        layoutLog();
    else
        layoutLinear();
}

std::uint32_t AxisTickGen::minimumMajorSpacing() const
{
    const std::uint32_t given = m_timeLabels ? m_timeSpacing : m_numberSpacing;
    if (given != 0)
        return given;
    int width = 0;
    if (m_fontMetrics)
    {
        Measuring measuring(*m_fontMetrics);
        width = m_fontMetrics->textExtent("00").width;
    }
    const int digits = m_timeLabels ? 12 : 8;
    return static_cast<std::uint32_t>(std::max(40, width * digits / 2));
}

std::uint32_t AxisTickGen::niceTimeStep(double& step) const
{
    if (std::max(m_span, m_lower) < 600)
        return niceStep(step);
    return roundStep(step,
                     [](double m) -> Rounded
                     {
                         if (m > 9)
                             return {10, 10};
                         if (m > 6)
                             return {9, 3};
                         if (m > 3)
                             return {6, 6};
                         if (m > 1.5)
                             return {3, 3};
                         return {1.5, 1};
                     });
}

void AxisTickGen::layoutLinear()
{
    const std::uint32_t majors = std::clamp<std::uint32_t>(m_length / minimumMajorSpacing(), 1, kMaxMajors);
    m_majorStep = m_span / majors;
    m_subdivisions =
        std::max<std::uint32_t>(1, m_timeLabels ? niceTimeStep(m_majorStep) : niceStep(m_majorStep));
    m_minorStep = m_majorStep / m_subdivisions;
    const double minorSteps = std::ceil(m_span / m_minorStep);
    // Only a range near the ends of the double's reach can spoil the steps.
    if (!(m_minorStep > 0) || !(minorSteps <= kMaxMajors * 10.0 + 1))
    {
        m_hasTicks = false;
        return;
    }
    m_majorCount = static_cast<std::uint32_t>(m_span / m_majorStep);
    m_tickCount = static_cast<std::uint32_t>(minorSteps) + 1;

    const double rest = std::fmod(m_lower, m_majorStep);
    const double tolerance = m_majorStep * kStepTolerance;
    if (std::fabs(rest) <= tolerance || std::fabs(rest) >= m_majorStep - tolerance)
    {
        m_firstMajor = 0;
        m_firstTick = m_lower;
        return;
    }
    const double firstMajorValue = m_lower - rest + (rest > 0 ? m_majorStep : 0);
    m_firstMajor =
        static_cast<std::uint32_t>(std::floor((firstMajorValue - m_lower) / m_minorStep + kStepTolerance));
    m_firstTick = firstMajorValue - m_firstMajor * m_minorStep;
}

void AxisTickGen::layoutLog()
{
    m_subdivisions = 10;
    m_lo = std::min(m_lower, m_upper);
    m_hi = std::max(m_lower, m_upper);
    m_logLo = std::log10(m_lo);
    m_logSpan = std::log10(m_hi) - m_logLo;
    m_logLower = std::log10(m_lower);
    m_logUpper = std::log10(m_upper);
    m_firstTick = std::ceil(m_logLower);
    // Decades after the first one; enough that the last major tick reaches the upper bound
    // also when the bounds are no powers of ten, none when the range lies inside one decade.
    const double decades =
        std::max(std::floor(m_logUpper) - std::ceil(m_logLower), std::ceil(m_logUpper - m_logLower) - 1);
    const auto count = static_cast<std::uint32_t>(std::clamp(decades, 0.0, double(kMaxMajors)));
    m_majorCount = count;
    m_firstMajor = 10;
    m_minorStep = 1;
    m_tickCount = 10 * (count + 2) + 1;
}

double AxisTickGen::valueAt(std::uint32_t i) const
{
    if (!m_logLayout)
    {
        const double value = static_cast<std::int32_t>(i) * m_minorStep + m_firstTick;
        return std::fabs(value) < m_minorStep * kStepTolerance ? 0 : value;
    }
    // Indices ahead of the first major tick fall into the decade below the lower bound.
    const std::int64_t k = std::int64_t(i) - m_firstMajor;
    const std::int64_t sub = m_subdivisions;
    const std::int64_t decade = k >= 0 ? k / sub : -((-k + sub - 1) / sub);
    const std::int64_t part = k - decade * sub;
    const double power = m_logLower + static_cast<double>(decade);
    const double value = std::pow(10.0, power);
    if (part == 0)
        return value;
    return value + (std::pow(10.0, power + 1) - value) * static_cast<double>(part) / static_cast<double>(sub);
}

std::int32_t AxisTickGen::positionAt(std::uint32_t i) const
{
    // Scaled before dividing so that whole-pixel positions do not truncate to the pixel below.
    if (m_logLayout)
        return toPixels((std::log10(valueAt(i)) - m_logLo) * m_length / m_logSpan);
    return toPixels((static_cast<std::int32_t>(i) * m_minorStep + (m_firstTick - m_lower)) * m_length /
                    m_span);
}

bool AxisTickGen::isMinor(std::uint32_t i) const
{
    if (i < m_firstMajor)
        return true;
    if (m_subdivisions == 0)
        return false;
    return (i - m_firstMajor) % m_subdivisions != 0;
}

bool AxisTickGen::isMidTick(std::uint32_t i) const
{
    if (m_subdivisions <= 2 || m_subdivisions % 2 != 0 || !isMinor(i))
        return false;
    return (m_subdivisions - m_firstMajor + i) % m_subdivisions == m_subdivisions / 2;
}

std::uint32_t AxisTickGen::majorIndexOf(std::uint32_t i) const
{
    const std::uint32_t offset = i - m_firstMajor;
    return m_subdivisions == 0 ? offset : offset / m_subdivisions;
}

bool AxisTickGen::isLabelled(const AxisTick& tick) const
{
    return !tick.minor && majorIndexOf(tick.index) % m_labelStep == 0;
}

AxisTick AxisTickGen::tickAt(std::uint32_t i) const
{
    AxisTick tick{i, isMinor(i), false, positionAt(i)};
    tick.labelled = isLabelled(tick);
    return tick;
}

std::int32_t AxisTickGen::zeroPosition() const
{
    if (m_logLayout)
        return -1;
    if (m_length == 0)
        return 0;
    return toPixels(-m_lower / (m_span / m_length));
}

void AxisTickGen::restart()
{
    m_cursor = 0;
    m_labelEnd = 0;
    m_labelKept = false;
}

bool AxisTickGen::next(AxisTick& tick)
{
    while (m_hasTicks && m_cursor <= m_tickCount)
    {
        const std::uint32_t i = m_cursor++;
        // Ahead of the first decade there is nothing to draw.
        if (m_logLayout && i < m_firstMajor)
            continue;
        tick = tickAt(i);
        m_lastPosition = tick.position;
        return true;
    }
    return false;
}

void AxisTickGen::chooseDecimalsForLayout()
{
    if (m_fixedDecimals && !m_timeLabels)
    {
        m_decimals = findDecimals(*this);
        return;
    }
    double basis;
    if (m_logLayout)
        basis = std::pow(10.0, m_logLower < 0 ? std::floor(m_logLower) : std::ceil(m_logLower));
    else
        basis = m_majorStep - std::trunc(m_majorStep);
    m_decimals = 0;
    if (basis != 0 && std::fabs(basis) < 1)
        m_decimals = static_cast<std::int32_t>(-std::floor(std::log10(std::fabs(basis))));
}

void AxisTickGen::chooseLabelStepForLayout()
{
    m_labelStep = 1;
    if (!m_metrics)
        return;
    const std::shared_ptr<AxisTickGenMetrics> metrics = m_metrics;
    Measuring measuring(*metrics);
    m_labelStep = findLabelStep(*this, *metrics);
}

void AxisTickGen::formatLabel(double value, String& text) const
{
    if (m_timeLabels)
    {
        formatTimeLabel(value, text);
        return;
    }
    if (!m_fixedDecimals || m_decimals < 0)
    {
        text.setNum(value, 'g', -1);
        return;
    }
    // A value that needs more decimals than the axis shows gets no label rather than a wrong one.
    text.setNum(value, 'f', -1);
    const size_t separator = text.find_first_of(L".,");
    if (separator != String::npos && text.length() - separator - 1 > static_cast<size_t>(m_decimals))
        text.clear();
    else
        text.setNum(value, 'f', m_decimals);
}

void AxisTickGen::formatTimeLabel(double value, String& text) const
{
    const int decimals = std::max(m_decimals, 0);
    // Rounded before the split so that 59.96 s reads 1:00.0, never 0:60.0.
    double seconds = roundToDecimals(std::fabs(value), decimals);
    text.clear();
    if (value < 0 && seconds > 0)
        text += L'-';
    bool hours = false;
    if (seconds > 3600)
    {
        const double h = std::trunc(seconds / 3600);
        text += fixed(h, 0) + L"h";
        seconds -= 3600 * h;
        hours = true;
    }
    double minutes = std::trunc(seconds / 60);
    seconds -= 60 * minutes;
    if (seconds < 0)
    {
        minutes -= 1;
        seconds += 60;
    }
    const String minuteText = fixed(minutes, 0);
    if (hours && minuteText.length() < 2)
        text += L'0';
    text += minuteText;
    text += seconds < 10 ? L":0" : L":";
    text += fixed(seconds, decimals);
}

int AxisTickGen::labelExtent(std::uint32_t i, AxisTickGenMetrics& metrics)
{
    labelFor(i, m_scratch);
    const AxisTickGenMetrics::Extent extent = metrics.textExtent(m_scratch);
    return labelsAlongWidth() ? extent.width : extent.height;
}

void AxisTickGen::currentLabel(int& extent, String& text)
{
    extent = 0;
    text.clear();
    if (m_cursor == 0)
        return;
    labelFor(m_cursor - 1, text);
    if (!m_metrics)
        return;
    const std::shared_ptr<AxisTickGenMetrics> metrics = m_metrics;
    Measuring measuring(*metrics);
    const AxisTickGenMetrics::Extent size = metrics->textExtent(text);
    const int along = labelsAlongWidth() ? size.width : size.height;
    const std::int32_t start = labelStart(m_lastPosition, along);
    if (m_labelKept && std::int64_t(start) < std::int64_t(m_labelEnd) + labelGap())
    {
        text.clear();
        return;
    }
    extent = along;
    m_labelStart = start;
    m_labelEnd = toPixels(double(start) + along);
    m_labelKept = true;
}

std::int32_t AxisTickGen::labelStart(std::int32_t position, int extent) const
{
    const std::int32_t centred = position - extent / 2;
    if (!m_centredLabels)
        return position;
    // Ticks beyond the axis keep their labels beyond it too.
    if (position < 0 || std::int64_t(position) > std::int64_t(m_length))
        return centred;
    const std::int64_t last = std::int64_t(m_length) - extent;
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(centred, last)));
}

void AxisTickGen::longestLabel(String& text)
{
    text.clear();
    if (!m_hasTicks)
        return;
    for (std::uint32_t i = m_firstMajor; i < m_tickCount; i += std::max<std::uint32_t>(m_subdivisions, 1))
    {
        labelFor(i, m_scratch);
        if (m_scratch.length() > text.length())
            text = m_scratch;
    }
}

int findDecimals(const AxisTickGen& gen)
{
    int best = kZeroDecimals;
    int second = kZeroDecimals;
    int shared = 0;
    const std::uint32_t stride = std::max<std::uint32_t>(gen.subdivisions(), 1);
    for (std::uint32_t i = gen.firstMajor(); i < gen.tickCount(); i += stride)
    {
        const double value = gen.valueAt(i);
        const int needed = value == 0 ? kZeroDecimals : decimalsNeeded(value);
        if (needed < best)
        {
            best = needed;
            shared = 1;
        }
        else if (needed == best)
        {
            second = needed;
            ++shared;
        }
        else if (needed < second)
            second = needed;
    }
    if (second == kZeroDecimals)
        return best == kZeroDecimals ? -1 : best;
    return shared > 2 ? best : best + 1;
}

std::uint32_t findLabelStep(AxisTickGen& gen, AxisTickGenMetrics& metrics)
{
    struct Label
    {
        std::int64_t start;
        std::int64_t end;
    };
    std::vector<Label> labels;
    const std::uint32_t stride = std::max<std::uint32_t>(gen.subdivisions(), 1);
    for (std::uint32_t i = gen.firstMajor(); i < gen.tickCount(); i += stride)
    {
        const int extent = gen.labelExtent(i, metrics);
        const std::int64_t start = gen.labelStart(gen.positionAt(i), extent);
        labels.push_back({start, start + extent});
    }
    for (size_t step = 1; step < labels.size(); ++step)
    {
        std::int64_t end = labels[0].end;
        bool fits = true;
        for (size_t k = step; fits && k < labels.size(); k += step)
        {
            fits = labels[k].start >= end + AxisTickGen::labelGap();
            end = labels[k].end;
        }
        if (fits)
            return static_cast<std::uint32_t>(step);
    }
    return static_cast<std::uint32_t>(std::max<size_t>(labels.size(), 1));
}

} // namespace ulvo::gui::wx
