#include "vmf_file.h"

#include "maths_builtinfunctions.h"
#include "maths_constant.h"
#include "maths_mathinfo.h"

namespace ryn::vmf
{

void File::setUnitsSystem(std::shared_ptr<ulvo::units::UnitSystem> system)
{
    m_units = system ? std::move(system) : ulvo::units::makeUnitSystem();
    invalidateMathInfo();
}

ulvo::units::UnitID File::canonicalUnits(const ulvo::String& text) const
{
    ulvo::units::UnitID units(text);
    if (m_units)
        m_units->canonicalize(units);
    return units;
}

ulvo::RCPtrConst<MathInfo> File::getMathInfo()
{
    if (m_mathInfo)
        return m_mathInfo;
    ulvo::RCPtr<MathInfo> info(new MathInfo());
    // Copies: an edit of the setup must not reach a script compiled against the old definition.
    for (const OutputPtr& output : m_outputs)
        info->channels.push_back(LogChannelInfo::cloneWithoutOutputs(*output->info));
    for (const LogChannelInfo::Ptr& channel : m_maths.channels())
        info->channels.push_back(channel);
    appendBuiltinMathConstants(info->constants);
    info->functions = builtinMathFunctionModel();
    info->unitSystem = m_units;
    m_mathInfo = info;
    return m_mathInfo;
}

} // namespace ryn::vmf
