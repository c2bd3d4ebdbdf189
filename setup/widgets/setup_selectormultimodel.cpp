#include "setup_selectormultimodel.h"

namespace ryn
{

template class SelectorMultiModel<LogChannelList, LogChannelInfo::Ptr>;
template class SelectorMultiModel<LogSensorList, ulvo::RCPtr<LogSensorInfo>>;

} // namespace ryn
