// Logger maths: the input is the script of one maths channel of a small setup with signed and
// table-scaled logged channels and a second maths channel; the setup is compiled for its logger.
// A bad script may be reported as issues, and the compile may end with ulvo::Exception or the
// narrowing error; nothing else may happen.
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_mathcompiler.h"
#include "setup_setupfile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvocom_functiontable.h"

#include <string>

namespace
{

using ryn::kps::Item;

BL5_Item fuzzAdd(BL5_Item parent, std::uint16_t type, const char* name)
{
    const BL5_Item item = Brindle5::Item::appendItem(parent, type);
    BL5_setUtf8(item, ryn::kps::VID_NAME, name);
    return item;
}

template<class T>
void fuzzSet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ryn::kps::SetupFile setup;
    const BL5_Item logger = setup.createLoggerItem();
    const BL5_Item message = fuzzAdd(Brindle5::Item::appendItem(logger, ryn::kps::TID_SOURCE), 245, "S");
    fuzzSet<std::uint8_t>(message, ryn::kps::VID_LOGGING_UNIT, 1);
    fuzzSet<std::uint16_t>(message, 1044, 8);
    const BL5_Item a = fuzzAdd(message, 246, "A");
    fuzzSet<std::uint16_t>(a, 8054, 4);
    fuzzSet<std::uint8_t>(a, 6074, 12);
    fuzzSet<std::uint8_t>(a, 6075, 0);
    const BL5_Item t = fuzzAdd(message, 246, "T");
    fuzzSet<std::uint16_t>(t, 8054, 16);
    fuzzSet<std::uint8_t>(t, 6074, 8);
    ulvocom::FunctionTable table;
    table.setEntries({{ulvocom::Var::fromSigned(0, ulvocom::Var::kI32), ulvocom::Var::fromDouble(0.1)},
                      {ulvocom::Var::fromSigned(9, ulvocom::Var::kI32), ulvocom::Var::fromDouble(4)}});
    const BL5_Item scaling = fuzzAdd(logger, 102, "Table");
    table.writeBrindle(Brindle5::Item(scaling));
    Item(t).setReference(65, Item(scaling));
    const BL5_Item other = fuzzAdd(logger, 269, "B");
    BL5_setUtf8(other, 4007, "'A' * 2.5");
    fuzzSet<std::uint8_t>(other, ryn::kps::VID_PRESENT, 1);
    const BL5_Item maths = fuzzAdd(logger, 269, "M");
    fuzzSet<std::uint8_t>(maths, ryn::kps::VID_PRESENT, 1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    BL5_setUtf16(maths, 4007, std::u16string(text.begin(), text.end()).c_str());
    ryn::kps::IssueList issues;
    try
    {
        ryn::kps::MathCompiler(Item(logger), issues).compileAll();
    }
    catch (const ulvo::Exception&)
    {
    }
    catch (const ulvo::narrow_cast_error&)
    {
    }
    return 0;
}
