#include "can_signalcount.h"

#include "can_signalscript.h"

#include "ulvo_stringarg.h"

namespace ryn
{

CanSignalCount countImportableSignals(const sdb::Database& database)
{
    CanSignalCount count;
    for (std::size_t n = 0; n < database.networkCount(); ++n)
    {
        const sdb::Network& network = *database.network(n);
        if (!network.selected())
            continue;
        for (std::size_t f = 0; f < network.frameCount(); ++f)
        {
            const sdb::Frame& frame = *network.frame(f);
            if (!frame.selected())
                continue;
            for (std::size_t s = 0; s < frame.signalCount(); ++s)
            {
                const sdb::Signal& signal = *frame.signal(s);
                if (!signal.selected())
                    continue;
                if (!signalFitsPayloadWords(signal.spec()))
                {
                    ++count.refused;
                    continue;
                }
                ++count.importable;
                if (signalFitsOneWord(signal.spec()))
                    ++count.oneWord;
            }
        }
    }
    return count;
}

ulvo::String refusedSignalsMessage(std::size_t refused)
{
    return ulvo::translate("%0 signals could not be imported: they lie outside the first eight data "
                           "bytes or have no valid length.")
        .arg(static_cast<unsigned long long>(refused));
}

} // namespace ryn
