#include "setup_treeroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// Pieces of every size the trees ask for and beyond a block, each aligned, apart from the others
// and writable to its end; the room gives them all back when it goes.
TEST(TreeRoom, PiecesAreAlignedApartAndWholeAcrossBlocks)
{
    const std::pair<std::size_t, std::size_t> asks[] = {{1, 1},     {24, 8},     {440, 8},   {64, 16},
                                                        {3, 64},    {16000, 8},  {17000, 8}, {70000, 32},
                                                        {65536, 8}, {4096, 4096}};
    ryn::kps::TreeRoom room;
    std::vector<std::pair<std::uintptr_t, std::size_t>> pieces;
    for (int round = 0; round < 40; ++round)
        for (const auto& [bytes, alignment] : asks)
        {
            void* piece = room.allocate(bytes, alignment);
            const auto at = reinterpret_cast<std::uintptr_t>(piece);
            EXPECT_EQ(at % alignment, 0u) << bytes << " " << alignment;
            std::memset(piece, round, bytes);
            pieces.emplace_back(at, bytes);
            room.deallocate(piece, bytes, alignment);
        }
    std::sort(pieces.begin(), pieces.end());
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_GE(pieces[i].first, pieces[i - 1].first + pieces[i - 1].second) << i;
}

} // namespace
