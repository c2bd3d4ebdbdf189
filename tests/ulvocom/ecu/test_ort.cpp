// The loaded definition: a new and a copied definition, finding items by name, address and
// communication code, settings rows, identity, binding calibrations and renumbering.
#include "ort_fixture.h"

#include "ulvocom_ecucomcode.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

using ecutest::OrtFixture;
using ulvocom::EcuDataRef;
using ulvocom::FindOptions;
using ulvocom::Ort;
using ulvocom::OrtItem;

// A definition made without a source must already answer its texts, tables and fixed items. The
// optional tables are empty, so index 0 gives null there, just as a negative index does.
TEST(EcuDefinition, ANewDefinitionIsEmptyButHasItsFixedItems)
{
    const ulvocom::OrtPtr ort(new Ort);
    // The type is a blank field eight characters wide and the version one of five, so an unset
    // text is spaces and not an empty string.
    EXPECT_EQ(ulvo::String(L"        "), ort->ecuType());
    EXPECT_EQ(ulvo::String(L"     "), ort->version());
    EXPECT_EQ(35, ort->fileVersion());
    EXPECT_FALSE(ort->hasSecurity());
    EXPECT_EQ(nullptr, ort->dataStream());
    EXPECT_EQ(nullptr, ort->option(0));
    EXPECT_EQ(nullptr, ort->parameter(0));
    EXPECT_EQ(nullptr, ort->table(0));
    EXPECT_EQ(nullptr, ort->map(0));
    EXPECT_EQ(nullptr, ort->region(0));
    EXPECT_EQ(nullptr, ort->option(-1));
    ASSERT_NE(nullptr, ort->securityChar(0));
    // There are six security characters, so index 6 is one past the end and gives null, where
    // index 0 must give an item.
    EXPECT_EQ(nullptr, ort->securityChar(6));
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(ulvo::String(L"Security%1").arg(i), ort->securityChar(i)->name());
        EXPECT_EQ(ort.get(), ort->securityChar(i)->owner());
        EXPECT_EQ(nullptr, ort->securityChar(i)->getDependency(1));
    }
    EXPECT_EQ(L"PCTL", ort->ecuRegister(0).name());
    EXPECT_EQ(L"SCMD2", ort->ecuRegister(4).name());
    EXPECT_EQ(0u, ort->logBuffer().bufferWord());
    // Registers, log buffer, six fixed strings and six security characters.
    EXPECT_EQ(19u, ort->objectCount());
}

// The width rule depends on how the text comes in. A wide text shorter than its field is filled
// with spaces but a longer one is kept whole, while a narrow code is cut to the field.
TEST(EcuDefinition, TypeAndVersionTextsArePaddedUnlessTheDefinitionComesFromA2l)
{
    const ulvocom::OrtPtr ort(new Ort);
    ort->setVersionText(L"1.2");
    EXPECT_EQ(L"1.2  ", ort->version());
    // The setter brings the identity up to date as well, with the padded text, so no separate
    // build step is needed in between.
    EXPECT_EQ("1.2  ", ort->identity().getUtf8("Version"));
    ort->setTypeText(L"LONGER THAN EIGHT");
    EXPECT_EQ(L"LONGER THAN EIGHT", ort->ecuType());
    const ulvocom::OrtPtr a2l(new Ort);
    // The flag is set before the text, because the setter is where the padding is added: with it,
    // the three characters of 1.2 stay three.
    a2l->setFromA2l(true);
    a2l->setVersionText(L"1.2");
    EXPECT_EQ(L"1.2", a2l->version());
    // Narrow codes are fixed-width fields: only their width is taken.
    ort->setTypeText("TYPECODE and more");
    ort->setVersionText("1.23 and more");
    EXPECT_EQ(L"TYPECODE", ort->ecuType());
    // The first five characters of the narrow text are 1.23 and the space after it, so the
    // trailing space here is taken from the input and is not padding.
    EXPECT_EQ(L"1.23 ", ort->version());
    EXPECT_EQ("TYPECODE", ort->identity().getUtf8("Name"));
}

// A copy must not share items with its source: each one is a new object owned by the copy, at the
// same index and with the same name. Links to things outside the definition, such as the current
// calibration, are left behind.
TEST(EcuDefinition, ACopyOwnsCopiesOfEveryItemAndNoCalibration)
{
    OrtFixture f;
    (void)f.ort->identityText();
    const ulvocom::OrtPtr copy(new Ort(*f.ort));
    ASSERT_EQ(f.ort->objectCount(), copy->objectCount());
    for (std::size_t i = 0; i < copy->objectCount(); ++i)
    {
        EXPECT_NE(&f.ort->objectAt(i), &copy->objectAt(i));
        EXPECT_EQ(f.ort->objectAt(i).name(), copy->objectAt(i).name());
        // An item that still named the source as its owner would look up its options, regions and
        // parameters in the wrong definition, and would dangle once the source is gone.
        EXPECT_EQ(copy.get(), copy->objectAt(i).owner()) << i;
    }
    EXPECT_EQ(copy.get(), copy->region(1)->owner());
    EXPECT_EQ(copy.get(), copy->dataStream()->owner());
    EXPECT_EQ(8u, copy->logBuffer().bufferWord());
    EXPECT_TRUE(copy->hasSecurity());
    EXPECT_EQ(nullptr, copy->currentCalibration());
    f.ort->workText(1) = L"scratch";
    // Work texts are scratch space of one definition, so a copy starts with them empty even when
    // the source has one filled in.
    EXPECT_TRUE(Ort(*f.ort).workText(1).empty());

    // Renaming in the copy has to change the copy's name lookup only. The old name is then unknown
    // there, while the source still finds its own item under it.
    copy->parameter(0)->setName(L"Renamed");
    EXPECT_EQ(L"Engine Speed", f.ort->parameter(0)->name());
    EXPECT_EQ(copy->parameter(0), copy->findParameter(L"renamed"));
    EXPECT_EQ(nullptr, copy->findParameter(L"Engine Speed"));
    EXPECT_EQ(f.speed, f.ort->findParameter(L"Engine Speed"));
    // A copied log map makes its own target.
    EXPECT_EQ(nullptr, copy->logMap(0)->existingTarget());
    // Asking for the target makes it, and it resolves to the copy's map 1. A target still tied to
    // the source would answer the source's map instead.
    EXPECT_EQ(copy->map(1), copy->logMapTarget(0)->targetMap());
}

TEST(EcuDefinition, EveryTableAnswersByIndexAndNullOutsideIt)
{
    OrtFixture f;
    const Ort& o = *f.ort;
    struct Case
    {
        const char* table;
        // The lambdas capture nothing, so they convert to this plain function pointer. Their
        // return type must be spelled out as OrtItem*, since a function returning a pointer to a
        // derived type does not convert to one returning the base pointer.
        OrtItem* (*at)(const Ort&, std::int32_t);
        const OrtItem* first;
    };
    const Case cases[] = {
        {"user scalars", [](const Ort& d, std::int32_t i) -> OrtItem* { return d.userScalar(i); }, f.lambda},
        {"enumerations", [](const Ort& d, std::int32_t i) -> OrtItem* { return d.enumeration(i); }, f.modes},
        {"parameter tables", [](const Ort& d, std::int32_t i) -> OrtItem* { return d.parameterTable(i); },
         f.sensors},
        {"profiles", [](const Ort& d, std::int32_t i) -> OrtItem* { return d.profile(i); }, f.race},
        {"categories", [](const Ort& d, std::int32_t i) -> OrtItem* { return d.category(i); }, f.engine},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.first, c.at(o, 0)) << c.table;
        EXPECT_EQ(nullptr, c.at(o, -1)) << c.table;
        // The fixture holds one item in each of these tables, so index 1 is already one past the
        // end.
        EXPECT_EQ(nullptr, c.at(o, 1)) << c.table;
    }
}

// The list of groups says what to visit, not in which order: the walk keeps its own order whatever
// the order of the list.
TEST(EcuDefinition, ARestrictedWalkVisitsItsGroupsInWalkOrder)
{
    OrtFixture f;
    std::vector<const OrtItem*> visited;
    const auto record = [&visited](const OrtItem& item) { visited.push_back(&item); };
    f.ort->forEachItem({Ort::kGroupLogBuffer, 7, Ort::kGroupRegisters}, record);
    // Six registers, one log buffer and the two options make nine. The registers come first
    // although they are named last, so the log buffer is at index 6 and the options follow at 7
    // and 8.
    ASSERT_EQ(9u, visited.size());
    EXPECT_EQ(&f.ort->ecuRegister(0), visited[0]);
    EXPECT_EQ(&f.ort->logBuffer(), visited[6]);
    EXPECT_EQ(f.boostMode, visited[7]);
    EXPECT_EQ(f.boostModeLower, visited[8]);
    visited.clear();
    // An empty list means no restriction, not an empty walk: it visits the same items in the same
    // order as the overload without a list.
    f.ort->forEachItem({}, record);
    std::vector<const OrtItem*> all;
    f.ort->forEachItem([&all](const OrtItem& item) { all.push_back(&item); });
    EXPECT_EQ(all, visited);
}

// The first option asks for an exact match of case, the second also searches old names. With both
// left at their defaults, case is ignored and old names count.
TEST(EcuDefinition, FindsItemsByNameCaseAndOldNames)
{
    OrtFixture f;
    const ulvocom::Ort& o = *f.ort;
    struct Case
    {
        const wchar_t* name;
        FindOptions options;
        const OrtItem* expected;
    };
    // RPM is an old name of the speed parameter, so it is found only where the second option is
    // set, and in lower case only where the first is off. An empty name finds nothing.
    const Case cases[] = {
        {L"Engine Speed", {true, false}, f.speed},  {L"engine speed", {true, false}, nullptr},
        {L"engine speed", {false, false}, f.speed}, {L"RPM", {true, true}, f.speed},
        {L"rpm", {false, true}, f.speed},           {L"RPM", {false, false}, nullptr},
        {L"old speed", {true, true}, nullptr},      {L"", {}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, o.findParameter(c.name, c.options)) << ulvo::toUtf8(c.name);
    // Names that differ in case: exactly each, ignoring case the later one.
    EXPECT_EQ(f.boostMode, o.findOption(L"Boost Mode", {true, true}));
    EXPECT_EQ(f.boostModeLower, o.findOption(L"boost mode", {true, true}));
    // When case is ignored, both options named Boost Mode fit and the later one wins, whatever
    // case the caller used.
    EXPECT_EQ(f.boostModeLower, o.findOption(L"BOOST MODE"));
    EXPECT_EQ(f.ignition, o.findMap(L"spark"));
    EXPECT_EQ(f.serial, o.findString(L"serial_oem"));
    EXPECT_EQ(f.serial, &o.serialOemString());
    EXPECT_EQ(f.lambda, o.findUserScalar(L"LAMBDA scale"));
    EXPECT_EQ(f.learn, o.findLogMap(L"fuel learn"));
    EXPECT_EQ(f.coldStart, o.findTable(L"Cold Start"));
}

// Current names are searched before old ones, across the whole table. A lookup that took the first
// item with either kind of match could return the wrong parameter when one item's old name is
// another's present name.
TEST(EcuDefinition, ACurrentNameWinsOverAnOldNameAndRenamesAreFoundAtOnce)
{
    OrtFixture f;
    f.coolant->setOldNames({L"Engine Speed"});
    EXPECT_EQ(f.speed, f.ort->findParameter(L"Engine Speed"));
    f.speed->setName(L"Crank Speed");
    // Once the speed parameter gives up the name, the same text falls through to coolant's old
    // name. The lookup must see the rename without any call to rebuild it.
    EXPECT_EQ(f.coolant, f.ort->findParameter(L"Engine Speed"));
    EXPECT_EQ(f.speed, f.ort->findParameter(L"crank speed"));
    EXPECT_EQ(nullptr, f.ort->findParameter(L"Engine Speed", {false, false}));
}

// An item's shown name can depend on the value of an option, so the name lookup has to follow
// calibration bytes and not just the stored names.
TEST(EcuDefinition, ItemsNamedByOptionsAreFoundByTheirCurrentName)
{
    OrtFixture f;
    f.boostMode->setEnumerationIndex(0);
    f.coolant->setNamingOption(0);
    // All three steps are needed: the option gets an enumeration, coolant takes its name from
    // option 0, and the byte at 0x100 gives that option the value 1, which the enumeration calls
    // Race.
    f.image().setBytes(0x100, {1});
    EXPECT_EQ(L"Race", f.coolant->displayName());
    EXPECT_EQ(f.coolant, f.ort->findParameter(L"race"));
    // With dynamic names off, the stored name counts again, so the same item is found as Coolant
    // and no longer as Race.
    f.ort->setDynamicNames(false);
    EXPECT_EQ(nullptr, f.ort->findParameter(L"race"));
    EXPECT_EQ(f.coolant, f.ort->findParameter(L"Coolant"));
}

// References between items are kept as table indexes. Removing an entry must lower the indexes
// above it by one and set those that pointed at it to -1, or they would silently name a neighbour.
TEST(EcuDefinition, RemovingAnItemRenumbersTheReferencesToItsTable)
{
    OrtFixture f;
    f.wide->setNamingOption(1);
    f.learn->setParameterIndex(4);
    f.learn->setSecondaryParameter(0);
    f.ort->removeItem(ulvocom::ItemKind::kOption, 0);
    EXPECT_EQ(0, f.wide->namingOptionIndex());
    EXPECT_EQ(0, f.boostModeLower->position());
    f.ort->removeItem(ulvocom::ItemKind::kParameter, 0);
    // Index 4 becomes 3 and still leads to the same parameter, while the secondary index was 0,
    // the removed entry itself, and becomes -1.
    EXPECT_EQ(3, f.learn->parameterIndex());
    EXPECT_EQ(-1, f.learn->secondaryIndex());
    EXPECT_EQ(f.wide, f.learn->parameter());
    // The removed item's old names have to leave the lookup too, or RPM would lead to an item that
    // is no longer in the table.
    EXPECT_EQ(nullptr, f.ort->findParameter(L"RPM"));
    f.ort->removeItem(ulvocom::ItemKind::kMap, 0);
    EXPECT_EQ(-1, f.learn->targetMapIndex());
}

// The first field of a row is its key and the rest are its values. A flag answers 0 for a missing
// row, 1 for set and 2 for present but not set, so callers can tell absent from off.
TEST(EcuDefinition, SettingsRowsAnswerConstantsFlagsBlobsAndPages)
{
    const ulvocom::OrtPtr ort(new Ort);
    ort->addSection({L"SYSTEM_CONSTANTS", L"A", L"1", L"B"});
    ort->addSection({L"COPRO_ISP_MAX_SIZE_BYTES"});
    ort->addSection({L"HAS_EHL", L"yes"});
    ort->addSection({L"LOG_TYPE", L"off"});
    ort->addSection({L"NO_LOG_DOWNLOAD_NRF_CHECK", L"maybe"});
    ort->addSection({L"COMMS_READ_OPTIMIZE"});
    ort->addSection({L"UNSECURE_PAGES", L"2", L"x", L"0x10"});
    ort->addSection({L"BLOB", L"boot", L"1", L"2"});
    std::map<std::string, std::string> constants{{"B", "kept"}, {"A", "old"}};
    ort->systemConstants(constants);
    // Entries already in the map are kept: A stays old although the row says 1. In the fresh map A
    // is taken from the row, but B has no value after it and is left out.
    EXPECT_EQ((std::map<std::string, std::string>{{"A", "old"}, {"B", "kept"}}), constants);
    std::map<std::string, std::string> fresh;
    ort->systemConstants(fresh);
    EXPECT_EQ((std::map<std::string, std::string>{{"A", "1"}}), fresh);
    // The row is there without a value, and the answer is then 401408 bytes, which is 392 KiB.
    EXPECT_EQ(401408u, ort->coproIspMaxSize());
    EXPECT_EQ(1, ort->systemConstantFlag(L"HAS_EHL"));
    EXPECT_EQ(2, ort->systemConstantFlag(L"LOG_TYPE"));
    // A text that is not a recognised yes, such as maybe, counts as not set.
    EXPECT_EQ(2, ort->systemConstantFlag(L"NO_LOG_DOWNLOAD_NRF_CHECK"));
    // Here a row without a value is enough to give 1.
    EXPECT_EQ(1, ort->commsReadOptimize());
    EXPECT_EQ(0, ort->systemConstantFlag(L"MISSING"));
    EXPECT_TRUE(ort->systemConstantText(L"MISSING").empty());
    ort->updateUnsecurePages();
    // Each value is a page number that becomes a 256-byte range: 2 starts at 512 and 0x10, read as
    // hexadecimal 16, at 4096. The x is no number and is skipped without ending the list.
    EXPECT_EQ((std::vector<EcuDataRef>{{512, 256, 0}, {4096, 256, 0}}), ort->unsecurePages());
    ASSERT_EQ(1u, ort->blobs().size());
    EXPECT_EQ(L"boot", ort->blobs()[0].name);
    ort->setSystemConstant(L"HAS_EHL", L"0");
    EXPECT_EQ(2, ort->systemConstantFlag(L"HAS_EHL"));
    // The value is replaced in its row, which still has two fields, the key and one value.
    // Appending would leave the old yes in front of the new 0.
    EXPECT_EQ(2u, ort->systemConstant(L"HAS_EHL")->size());
    EXPECT_FALSE(ort->isCoproBootloader());
    // The answer comes from the type text and changes with it. The seven characters are padded to
    // eight, so the check has to allow for the trailing space.
    ort->setTypeText(L"ECU1CPB");
    EXPECT_TRUE(ort->isCoproBootloader());
}

// The row with an empty name is the default for all blobs. Both orders are tried because the
// result must not depend on which row was added last.
TEST(EcuDefinition, ANamedBlobRowOverridesTheDefaultRowInEitherOrder)
{
    for (const bool namedFirst : {false, true})
    {
        const ulvocom::OrtPtr ort(new Ort);
        const std::vector<ulvo::String> named{L"BLOB_RW_SIZE", L"Boot", L"128", L"0"};
        const std::vector<ulvo::String> fallback{L"BLOB_RW_SIZE", L"", L"64", L"64"};
        ort->addSection(namedFirst ? named : fallback);
        ort->addSection(namedFirst ? fallback : named);
        std::uint32_t readSize = 1;
        std::uint32_t writeSize = 1;
        ort->blobReadWriteSizes(L"boot", readSize, writeSize);
        // The named row gives 128 for reading. Its 0 for writing means not given, so the 64 of the
        // default row stays. The name matches although the row says Boot and the caller boot.
        EXPECT_EQ(128u, readSize);
        EXPECT_EQ(64u, writeSize);
    }
}

// The type and version replace what the stored row says, so the old name in the JSON is lost,
// while a key the definition does not derive, ModelBuildID, is carried over.
TEST(EcuDefinition, TheIdentityIsBuiltFromTheTypeAndVersionAndKeptAsARow)
{
    OrtFixture f;
    f.ort->addSection({L"IDENTITY", L"{\"Name\":\"old\",\"ModelBuildID\":\"b7\"}"});
    f.ort->buildIdentity();
    const ulvocom::EcuIdentity& identity = f.ort->identity();
    EXPECT_EQ("FIXTURE ", identity.getUtf8("Name"));
    EXPECT_EQ("1.02 ", identity.getUtf8("Version"));
    EXPECT_EQ("ort", identity.getUtf8("DefinitionType"));
    EXPECT_EQ("b7", identity.getUtf8("ModelBuildID"));
    // The readable text drops the padding that the identity fields keep and joins the parts with a
    // hyphen.
    EXPECT_EQ(L"FIXTURE-1.02", f.ort->identityText());
    ulvocom::EcuIdentity stored;
    // The row is rewritten by the build, so parsing it back must give an equal identity. A row
    // left as it was would still say old.
    ASSERT_TRUE(stored.parse(f.ort->systemConstantText(L"IDENTITY")));
    EXPECT_EQ(identity, stored);
    EXPECT_EQ(f.ort->identityJson(), f.ort->systemConstantText(L"IDENTITY"));
    EXPECT_TRUE(f.ort->matches(stored));
    EXPECT_EQ(L"FIXTURE", f.ort->name());
    EXPECT_EQ(L"1.02 ", f.ort->versionText());
}

TEST(EcuDefinition, AnIdentityEmbeddedInAnImageIsTakenOnlyWhenItIsThisDefinitions)
{
    OrtFixture f;
    // The first entry belongs to another type, the second marker has no JSON after it, and the
    // third has a space before its JSON. The search has to go on past the first two to reach the
    // one that matches.
    const std::string image =
        std::string("xxIDENTITY{\"Name\":\"OTHER   \",\"Version\":\"1.02 \"}") +
        "IDENTITY garbage IDENTITY {\"Name\":\"FIXTURE \",\"Version\":\"1.02 \",\"K\":\"}\"}";
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    ASSERT_TRUE(f.ort->adoptIdentityFromImage(bytes));
    // The value is a closing brace inside quotes, so the end of the JSON cannot be found by
    // looking for the first brace.
    EXPECT_EQ("}", f.ort->identity().getUtf8("K"));
    // Forty bytes end inside the first JSON text, which is 37 characters long and starts at offset
    // 10. An unfinished text must be refused without reading past the end.
    EXPECT_FALSE(f.ort->adoptIdentityFromImage(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40)));
}

// Region 0 ends at 0x0FFF on page 0 and region 1 at 0x7FF on page 1. The page is part of the
// lookup, so the same address can belong to different regions.
TEST(EcuDefinition, RegionsAnswerWhetherAnAddressIsInsideTheCalibration)
{
    OrtFixture f;
    EXPECT_EQ(0, f.ort->regionIndexForAddress(0x0FFF));
    EXPECT_EQ(-1, f.ort->regionIndexForAddress(0x1000));
    EXPECT_EQ(f.ort->region(1), f.ort->findRegionForAddress({0x7FF, 1, 1}));
    EXPECT_EQ(nullptr, f.ort->findRegionForAddress({0x800, 1, 1}));
    // A reference without an address lies in no region, whatever its page.
    EXPECT_EQ(nullptr, f.ort->findRegionForAddress({EcuDataRef::kNoAddress, 1, 0}));
    EXPECT_FALSE(f.ort->isOutsideCalibration({0x10, 1, 0}));
    EXPECT_TRUE(f.ort->isOutsideCalibration({0x1000, 1, 0}));
    // A region of one of these memory types does not count as calibration, so an address inside it
    // is reported as outside.
    for (const std::uint32_t type : {5u, 8u})
    {
        f.ort->region(0)->setMemoryType(type);
        EXPECT_TRUE(f.ort->isOutsideCalibration({0x10, 1, 0}));
    }
    // The item still finds its region although the memory type set above is 8: the type affects
    // only the question of being outside the calibration.
    EXPECT_EQ(f.ort->region(0), f.speed->region());
    EXPECT_EQ(f.ort->region(1), f.pageOne->region());
}

TEST(EcuDefinition, AnAddressListHoldsAnAddressOnlyInARangeThatCounts)
{
    // A span is a start, a size and a flag, and a span with the flag set does not count. A size of
    // 0 holds nothing, and a start of -1 means no address, not 0xFFFFFFFF.
    const Ort::AddressSpan ranges[] = {
        {0x100, 0x10, false}, {0x200, 0x10, true}, {0x300, 0, false}, {-1, 0x10, false}, {-16, 15, false}};
    struct Case
    {
        std::uint32_t address;
        bool inside;
    };
    // A negative start is read as an unsigned 32-bit address: -16 is 0xFFFFFFF0, and 15 bytes from
    // there end at 0xFFFFFFFE. The last address stays outside, and the sum must not wrap round to
    // 0.
    const Case cases[] = {
        {0x100, true},  {0x10F, true}, {0x110, false},     {0x0FF, false},     {0x205, false},
        {0x300, false}, {0x0, false},  {0xFFFFFFF0, true}, {0xFFFFFFFE, true}, {0xFFFFFFFF, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, Ort::isAddressInRanges(ranges, c.address)) << std::hex << c.address;
    EXPECT_FALSE(Ort::isAddressInRanges({}, 0x100));
}

// The parameter lookup compares address, size and page together, so a code for one byte or with
// size 0 does not find a two-byte parameter at the same address.
TEST(EcuDefinition, FindsTheParameterAtACommunicationCode)
{
    OrtFixture f;
    EXPECT_EQ(f.coolant, f.ort->findParameterByComCode(ulvocom::EcuComCode(0x202, 2, 0)));
    EXPECT_EQ(f.pageOne, f.ort->findParameterByComCode(ulvocom::EcuComCode(0x200, 2, 1)));
    EXPECT_EQ(nullptr, f.ort->findParameterByComCode(ulvocom::EcuComCode(0x202, 1, 0)));
    EXPECT_EQ(nullptr, f.ort->findParameterByComCode(ulvocom::EcuComCode(0x202, 0, 0)));
    // Two parameters share the byte at 0x204, so this lookup returns a list, in the definition's
    // order. The lookup of a single item gives the first of them.
    EXPECT_EQ((std::vector<const ulvocom::EcuObject*>{f.throttleLow, f.throttleHigh}),
              f.ort->itemsAt({0x204, 1, 0}));
    EXPECT_TRUE(f.ort->itemsAt({0x204, 2, 0}).empty());
    // Any item kind, but only at exactly the code's memory.
    EXPECT_EQ(f.throttleLow, f.ort->itemAtCode(ulvocom::EcuComCode(0x204, 1, 0)));
    // The string is eight bytes long and answers to size 5, so the size in a code is not simply a
    // byte count.
    EXPECT_EQ(f.serial, f.ort->itemAtCode(ulvocom::EcuComCode(0x500, 5, 0)));
    EXPECT_EQ(nullptr, f.ort->itemAtCode(ulvocom::EcuComCode(0x500, 1, 0)));
    EXPECT_EQ(nullptr, f.ort->itemAtCode(ulvocom::EcuComCode(0x204, 0, 0)));
}

TEST(EcuDefinition, TheSerialNumberIsTheNamedStringElseTheFixedOne)
{
    const ulvocom::OrtPtr empty(new Ort);
    EXPECT_EQ(&empty->fixedString(3), &empty->serialNumberItem());
    // Without an address the ECU's serial number is not read.
    EXPECT_FALSE(empty->serialNumberItem().dataRef().hasAddress());

    OrtFixture f;
    EXPECT_EQ(f.serial, &f.ort->serialNumberItem());
    // The position is read before the string is removed. From here on the fixture's pointer to it
    // must not be used.
    f.ort->removeItem(ulvocom::ItemKind::kEcuString, f.serial->position());
    EXPECT_EQ(&f.ort->fixedString(3), &f.ort->serialNumberItem());
    // Eight one-byte characters.
    EXPECT_EQ((EcuDataRef{0xF30, 8, 0}), f.ort->serialNumberItem().dataRef());
}

// The expected item comes from a plain walk in definition order that stops at the first hit, so a
// faster lookup must give the same winner where items overlap.
TEST(EcuDefinition, TheItemAtACodesAddressIsTheFirstWhoseMemoryHoldsIt)
{
    OrtFixture f;
    const Ort& o = *f.ort;
    for (std::uint8_t page : {0, 1})
        for (std::uint32_t address = 0xF0; address < 0xF40; ++address)
        {
            const ulvocom::EcuObject* expected = nullptr;
            for (std::size_t i = 0; i < o.objectCount() && !expected; ++i)
            {
                const EcuDataRef ref = o.objectAt(i).dataRef();
                // The end is exclusive: a two-byte item at 0x200 holds 0x200 and 0x201 but not
                // 0x202.
                if (ref.hasAddress() && ref.page == page && ref.start() <= address && address < ref.end())
                    expected = &o.objectAt(i);
            }
            // The code's own size does not matter, only its address.
            for (std::uint8_t size : {0, 1, 4})
                EXPECT_EQ(expected, o.itemAtAddress(ulvocom::EcuComCode(address, size, page)))
                    << std::hex << address << " page " << int{page} << " size " << int{size};
        }
    // A bit mask does not narrow the item's memory here.
    EXPECT_EQ(f.throttleLow, o.itemAtAddress(ulvocom::EcuComCode(0x204, 1, 0)));
    // The address is the second byte of a two-byte item, which still counts as inside it.
    EXPECT_EQ(f.pageOne, o.itemAtAddress(ulvocom::EcuComCode(0x201, 1, 1)));
    EXPECT_EQ(nullptr, o.itemAtAddress(ulvocom::EcuComCode(0xFFFFFFFF, 1, 0)));
    EXPECT_EQ(nullptr, o.itemAtAddress(ulvocom::EcuComCode::fromCode(0x7F10)));
}

TEST(EcuDefinition, TheCurrentCalibrationLinkBreaksWhenTheCalibrationGoes)
{
    OrtFixture f;
    EXPECT_EQ(f.calibration.get(), f.ort->currentCalibration());
    // Clearing the fixture's pointer destroys the calibration. The definition only refers to it
    // and does not keep it alive, so its link must turn null and reads must come back empty.
    f.calibration = nullptr;
    EXPECT_EQ(nullptr, f.ort->currentCalibration());
    EXPECT_TRUE(f.serial->readText().empty());
}

// This lookup returns every item that uses a byte, in definition order, and is checked against a
// slow walk that applies the bit masks byte by byte.
TEST(EcuDefinition, ObjectsAtAByteAgreeWithAWalkOverEveryByteOfEveryItem)
{
    OrtFixture f;
    const Ort& o = *f.ort;
    for (std::uint16_t page : {0, 1})
        for (std::int32_t address = 0xF0; address < 0xF40; ++address)
        {
            const EcuDataRef byte{address, 1, page};
            std::vector<const ulvocom::EcuObject*> expected;
            for (std::size_t i = 0; i < o.objectCount(); ++i)
            {
                const ulvocom::EcuObject& item = o.objectAt(i);
                const EcuDataRef ref = item.dataRef();
                const bool inside = ref.hasAddress() && ref.page == page && ref.start() <= byte.start() &&
                                    byte.start() < ref.end();
                // Bytes a bit mask leaves out do not count.
                const std::uint64_t offset = inside ? byte.start() - ref.start() : 0;
                // Only a 64-bit mask is at hand, so the offset is checked first: shifting by 64
                // bits or more is undefined. For offset 1 the mask moves right by 8, which leaves
                // the bits for the second byte.
                const std::uint64_t maskByte = offset < 8 ? (item.effectiveMask() >> (8 * offset)) & 0xFF : 0;
                // An item without a bit mask uses all its bytes, including those beyond the
                // eighth, where the mask byte above is 0.
                if (inside && (item.bitMask() == 0 || maskByte != 0))
                    expected.push_back(&item);
            }
            EXPECT_EQ(expected, o.objectsAt(byte)) << std::hex << address << " page " << page;
        }
    // Both items keep some bits of this byte, so both are listed although they are separate
    // parameters.
    EXPECT_EQ((std::vector<const ulvocom::EcuObject*>{f.throttleLow, f.throttleHigh}),
              o.objectsAt({0x204, 1, 0}));
}

} // namespace
