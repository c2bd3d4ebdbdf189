#pragma once
// The texts the import dialogs' network, frame and signal grids show, and their order when a
// column is sorted.
#include "sdb_database.h"

#include "ulvo_canid.h"
#include "ulvo_string.h"

#include <algorithm>
#include <vector>

namespace ryn
{

// The DBC and CTS dialogs name networks and frames in the words of their files.
enum class CanGridWording
{
    Dbc,
    Cts,
};

inline constexpr int kNetworkFieldCount = 1;
inline constexpr int kFrameFieldCount = 2;
inline constexpr int kSignalFieldCount = 8;

// Headers are translated; a column past the last has an empty header.
ulvo::String networkFieldHeader(CanGridWording wording, int column);
ulvo::String frameFieldHeader(CanGridWording wording, int column);
ulvo::String signalFieldHeader(int column);

// The identifier as the setup's CAN inputs hold it: bit 29 marks an extended identifier.
ulvo::CanId canSetupIdentifier(std::uint32_t databaseId);

ulvo::String networkFieldText(const sdb::Network& network, int column);
// The identifier as the program shows CAN identifiers in that style.
ulvo::String frameFieldText(const sdb::Frame& frame, int column, ulvo::CanIdStyle style);
ulvo::String signalFieldText(const sdb::Signal& signal, int column);

// The DBC bit number (8 × byte + bit) of the signal's least significant bit.
int lsbBitPosition(int startBit, int bitLength, bool bigEndian);

// Case-insensitive, numbers included: 10 sorts before 9.
bool fieldTextLess(const ulvo::String& left, const ulvo::String& right);

template<typename Row, typename TextOf>
void sortRowsByFieldText(std::vector<Row>& rows, TextOf textOf, bool ascending)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& left, const Row& right)
                     {
                         return ascending ? fieldTextLess(textOf(left), textOf(right))
                                          : fieldTextLess(textOf(right), textOf(left));
                     });
}

} // namespace ryn
