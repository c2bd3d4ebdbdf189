#pragma once
// Orders channel rows by their shown text, ignoring case, reading each text once: the channel
// list builds its texts from several lookups, far too dear to repeat for every comparison.
#include "ulvo_modelsortpolicy.h"

namespace ryn
{

class ChannelNameSortPolicy : public ulvo::ModelSortPolicy
{
public:
    void sort(ulvo::Model* source, ulvo::ModelRowMap& rows, int column, ulvo::ModelSortMode mode) override;
};

} // namespace ryn
