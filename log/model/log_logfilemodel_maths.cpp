// What maths expressions of the project may refer to.
#include "log_logfilemodel.h"
#include "log_logfilemodelimpl.h"

#include "maths_mathinfo.h"

namespace ryn
{

ulvo::RCPtrConst<MathInfo> LogFileModelImpl::buildMathInfo() const
{
    ulvo::RCPtr<MathInfo> info(new MathInfo());
    info->unitSystem = unitSystem;
    for (const LogFilePtr& file : model.m_logFiles)
        if (isLoadedWithSource(file.get()))
            file->collectChannelInfos(info->channels);
    globalLayer->collectChannelInfos(info->channels);
    return info;
}

} // namespace ryn
