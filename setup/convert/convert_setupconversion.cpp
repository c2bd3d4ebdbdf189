#include "convert_setupconversion.h"

#include "setup_setupfile.h"

namespace ryn::kps
{

SetupConversion::SetupConversion(std::unique_ptr<SetupFile> destinationDescriptor)
{
    m_parameters.destinationDescriptor = std::move(destinationDescriptor);
}

bool SetupConversion::run()
{
    return convertSetup(m_parameters);
}

} // namespace ryn::kps
