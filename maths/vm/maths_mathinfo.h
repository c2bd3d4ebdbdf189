#pragma once
// The maths context of a log file, project or setup, handed to every parse: the channels scripts
// can name, the constants and functions they can use, the units they can convert between. Never
// changed once handed out.
#include "maths_constant.h"
#include "maths_functionmodel.h"

#include "ulvo_refcount.h"
#include "ulvo_unitsystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class LogChannelInfo;

class MathInfo : public ulvo::RCObject
{
public:
    // Of two contexts the one made later, copies too, has the greater serial: contexts reach a
    // channel from several threads, and one handed over late must not win.
    std::uint64_t serial() const { return m_serial.value; }
    // The serial of the context made last, anywhere.
    static std::uint64_t lastSerial() { return Serial::last().load(std::memory_order_acquire); }

    std::vector<std::shared_ptr<LogChannelInfo>> channels;
    // Searched before the built-in constants.
    std::vector<MathConstant> constants;
    // May be null or empty.
    ulvo::RCPtrConst<ConstMathFunctionModel> functions;
    std::shared_ptr<ulvo::units::UnitSystem> unitSystem;

private:
    // A copy is made to be changed before it is handed out: it is a new context.
    struct Serial
    {
        Serial() : value(next()) {}
        Serial(const Serial&) : value(next()) {}
        Serial& operator=(const Serial&)
        {
            value = next();
            return *this;
        }
        static std::atomic<std::uint64_t>& last()
        {
            static std::atomic<std::uint64_t> counter{0};
            return counter;
        }
        static std::uint64_t next() { return last().fetch_add(1, std::memory_order_acq_rel) + 1; }
        std::uint64_t value;
    };

    Serial m_serial;
};

} // namespace ryn
