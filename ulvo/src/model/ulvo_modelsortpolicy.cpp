#include "ulvo_modelsortpolicy.h"

namespace ulvo
{

ModelSortPolicy::~ModelSortPolicy() = default;

} // namespace ulvo
