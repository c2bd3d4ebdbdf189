#pragma once
// What a CAN database import writes into a KVT setup besides its channels' names: the
// word-order channel and the text tables of enumerated signals.
#include "sdb_signal.h"

#include "vmf_loggersetupkvt.h"

namespace ryn
{

// Makes or rewrites the one maths channel "log_eswap" from the first CAN port's "Little Endian
// CAN (Swap Bytes)" option, which also holds for signals of the second port.
void ensureLogEswapChannel(LoggerSetupKvt& setup);
// Marks the sensor a text table holding the signal's value descriptions, sorted by value.
void fillValueTable(LogSensorInfo& sensor, const sdb::SignalSpec& spec);

} // namespace ryn
