#pragma once
// The per-cell steps of a conversion between definitions: which source cell a destination cell
// reads, and how the value is carried over (raw bytes, through the real value, interpolated over
// changed axes, through the channel a com code names, or through enumeration texts).
#include "ulvocom_calibrationconverter.h"

#include <vector>

namespace ulvocom
{

class EcuObject;

// For one item pair: per destination axis the source axis it reads (-1 for none); source axes
// without a destination counterpart stay at index 0.
struct AxisMapping
{
    Dimensions sourceTemplate;
    std::vector<int> sourceAxisOf;

    // The identity for the axes both items have, then table-driven axes bound to the source axes
    // whose point tables the matcher pairs.
    static AxisMapping build(const ConversionContext& context);
    // False when a mapped index lies past its source axis.
    bool sourceSite(const Dimensions& destinationSite, const Dimensions& sourceSizes, Dimensions& out) const;
};

// Points per axis of an item in a calibration.
Dimensions axisSizes(const OrtItem& item, ICalibration* calibration);

class BasicSiteConverter
{
public:
    // The context's current items are memory items.
    explicit BasicSiteConverter(ConversionContext& context);
    virtual ~BasicSiteConverter() = default;

    // `source` is null when the destination cell has no source counterpart.
    virtual void convertSite(const Dimensions& destination, const Dimensions* source) = 0;
    virtual void convertAll(const AxisMapping& mapping) = 0;

protected:
    Var readSourceRaw(const Dimensions& site) const;
    Var sourceReal(const Dimensions& site) const;
    void writeDestination(const Var& raw, const Dimensions& site) const;
    // A destination cell without a source cell: says so with `setting` ("Setting value to 0"
    // and the like) and writes raw 0.
    void writeZeroForMissingSite(const Dimensions& destination, const char* setting) const;
    // Visits every destination cell, the first axis outermost.
    template<class F>
    void forEachDestinationSite(F&& visit);
    ulvo::String sourceText() const { return conversionItemText(*m_context.sourceItem); }
    ulvo::String destinationText() const { return conversionItemText(*m_context.destinationItem); }

    ConversionContext& m_context;
    const EcuObject& m_sourceObject;
    EcuObject& m_destinationObject;
    std::uint32_t m_axisCount;
    Dimensions m_destinationSizes;
    Dimensions m_sourceSizes;
    Dimensions m_site;
    // The source cell a destination cell maps to, also when it lies past the source.
    Dimensions m_work;
};

class NonInterpolatedSiteConverter : public BasicSiteConverter
{
public:
    using BasicSiteConverter::BasicSiteConverter;
    void convertAll(const AxisMapping& mapping) override;
};

class RawSiteConverter : public NonInterpolatedSiteConverter
{
public:
    using NonInterpolatedSiteConverter::NonInterpolatedSiteConverter;
    void convertSite(const Dimensions& destination, const Dimensions* source) override;
};

class StaticRealSiteConverter : public NonInterpolatedSiteConverter
{
public:
    using NonInterpolatedSiteConverter::NonInterpolatedSiteConverter;
    void convertSite(const Dimensions& destination, const Dimensions* source) override;
};

class CommCodeSiteConverter : public NonInterpolatedSiteConverter
{
public:
    using NonInterpolatedSiteConverter::NonInterpolatedSiteConverter;
    void convertSite(const Dimensions& destination, const Dimensions* source) override;

private:
    Var destinationCodeFor(const Var& sourceRaw);
};

class EnumerationSiteConverter : public NonInterpolatedSiteConverter
{
public:
    using NonInterpolatedSiteConverter::NonInterpolatedSiteConverter;
    void convertSite(const Dimensions& destination, const Dimensions* source) override;

private:
    Var destinationValueFor(const Var& real, const Dimensions& destination);
};

// Multilinear between the neighbouring source cells; positions are proportional to the point
// index, breakpoint values are not consulted. Real values are never rounded.
class InterpolatedSiteConverter : public BasicSiteConverter
{
public:
    explicit InterpolatedSiteConverter(ConversionContext& context);
    void convertSite(const Dimensions& destination, const Dimensions* source) override;
    void convertAll(const AxisMapping& mapping) override;

private:
    double interpolate(std::uint32_t axis, Dimensions& sourceSite) const;

    const AxisMapping* m_mapping = nullptr;
    std::vector<double> m_fractionalIndex;
    std::vector<std::uint32_t> m_lower;
    std::vector<std::uint32_t> m_upper;
    std::vector<double> m_fraction;
};

} // namespace ulvocom
