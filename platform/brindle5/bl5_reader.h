#pragma once
// Reads a plain image into a new tree. Nothing of the session changes here: the caller swaps the
// tree in only when reading succeeded.
#include "bl5_input.h"
#include "bl5_model.h"

#include <memory>
#include <vector>

namespace bl5
{

struct ReadTree
{
    std::vector<std::unique_ptr<Item>> nodes;
    Item* root = nullptr;
};

// `streamed`: data values stay in the input file. Answers a BL5_Error code.
int readImage(ImageInput& input, ReadTree& tree, bool streamed);

} // namespace bl5
