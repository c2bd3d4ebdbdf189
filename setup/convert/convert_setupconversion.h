#pragma once
// One conversion of a schema-based setup to another logger hardware descriptor as its callers
// and the conversion dialog see it.
#include "convert_setupconverter.h"

#include <cstdint>
#include <memory>

namespace ryn::kps
{

class SetupConversion
{
public:
    explicit SetupConversion(std::unique_ptr<SetupFile> destinationDescriptor = nullptr);

    void setSource(std::unique_ptr<SetupFile> source) { m_parameters.source = std::move(source); }
    void setDestinationDescriptor(std::unique_ptr<SetupFile> descriptor)
    {
        m_parameters.destinationDescriptor = std::move(descriptor);
    }
    // False on failure. Exceptions of the storage library and the setup model pass through.
    bool run();
    // Null before a successful run and once taken.
    std::unique_ptr<SetupFile> takeResult() { return std::move(m_parameters.result); }

    const IssueList& messages() const { return m_parameters.issues; }
    std::int32_t errorCount() const { return static_cast<std::int32_t>(m_parameters.issues.errorCount()); }
    std::int32_t warningCount() const
    {
        return static_cast<std::int32_t>(m_parameters.issues.warningCount());
    }
    bool failed() const { return errorCount() != 0; }
    // What the setup was made for and what it is converted for.
    const ulvo::String& sourceDescriptor() const { return m_parameters.sourceDescription; }
    const ulvo::String& targetDescriptor() const { return m_parameters.destinationDescription; }

    ConversionParameters& parameters() { return m_parameters; }

private:
    ConversionParameters m_parameters;
};

} // namespace ryn::kps
