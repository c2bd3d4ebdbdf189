// ECU log streams from an ECU definition: log codes named by their rate band, variables carved
// out of their words.
#include "vmf_kvt_ecuimport.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ryn::EcuLogSetupBuilder;
using ryn::LoggerSetupKvt;

// A variable of the given size in bytes at the given address. Mask and units are the same for all,
// since the tests tell variables apart by name, address and size.
ryn::EcuLogVariable Variable(const wchar_t* name, std::int32_t address, std::uint32_t bytes)
{
    ryn::EcuLogVariable made;
    made.name = name;
    made.ref = {address, bytes, 0};
    made.bitMask = 0xFF;
    made.units = L"rpm";
    return made;
}

// A definition kept in plain public containers that a test fills before handing it over. The
// builder and the import read it through the virtual methods alone.
class Definition : public ryn::EcuLogDefinition
{
public:
    std::size_t objectCount() const override { return objects.size(); }
    ulvo::String objectName(std::size_t i) const override { return objects[i].first; }
    std::optional<ulvocom::EcuComCode> objectAddress(std::size_t i) const override
    {
        // Empty for an object that has a name but no address, a case LogCodesByNameInAnyCase
        // relies on.
        return objects[i].second;
    }
    std::optional<std::vector<ulvo::String>> property(const ulvo::String& name) const override
    {
        // A missing property gives nullopt, while one present with an empty list gives that empty
        // list. The difference matters for linear_log, which the rate tests set with no entries at
        // all.
        const auto found = properties.find(name);
        return found == properties.end() ? std::nullopt : std::optional(found->second);
    }
    std::size_t logVariableCount() const override { return variables.size(); }
    ryn::EcuLogVariable logVariable(std::size_t i) const override { return variables[i]; }

    // Log codes 1 to n, two bytes each from 0x100.
    void addCodes(int n)
    {
        // Code 1 lies at 0x100, code 2 at 0x102 and code 3 at 0x104, so the words follow each
        // other without a gap.
        for (int i = 1; i <= n; ++i)
            objects.emplace_back(ulvo::String::Format(L"log code %d", i),
                                 ulvocom::EcuComCode::fromDataRef({0x100 + 2 * (i - 1), 2, 0}));
    }

    std::vector<std::pair<ulvo::String, std::optional<ulvocom::EcuComCode>>> objects;
    std::map<ulvo::String, std::vector<ulvo::String>> properties;
    std::vector<ryn::EcuLogVariable> variables;
};

// Points to a definition it doesn't own, so the definition must outlive it; the tests declare
// theirs before the setup that receives the calibration. A null definition is allowed and stands
// for a calibration without one.
class Calibration : public ryn::EcuLogCalibration
{
public:
    explicit Calibration(const Definition* definition) : m_definition(definition) {}
    const ryn::EcuLogDefinition* definition() const override { return m_definition; }
    void bindToDefinition() override { ++binds; }
    ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration> clone() const override
    {
        // The clone shares the definition but starts with binds at zero, so a count read from the
        // original tells nothing about its clones.
        return ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration>(new Calibration(m_definition));
    }
    int binds = 0;

private:
    const Definition* m_definition;
};

TEST(EcuLogRates, BandsByLogType)
{
    struct Case
    {
        std::vector<std::pair<const wchar_t*, std::vector<ulvo::String>>> properties;
        std::int32_t logType;
        std::vector<std::pair<int, const wchar_t*>> names;
    };
    // The second LOG_TYPE entry decides, in any letter case; a list with one entry acts like none.
    // Indexes count from zero and each band numbers from one: with v0.06, 0 to 5 are Fast 1 to 6,
    // 6 to 13 are Medium 1 to 8, and 14 is Slow 1. An unknown text gives log type -1 and, in the
    // case here, the same slow name at index 7 as NORMAL.
    const Case cases[] = {
        {{{L"LOG_TYPE", {L"x", L"v0.06"}}},
         2,
         {{5, L"ECU Fast 6"}, {6, L"ECU Medium 1"}, {14, L"ECU Slow 1"}}},
        {{{L"LOG_TYPE", {L"x", L"NORMAL"}}}, 0, {{6, L"ECU Fast 7"}, {7, L"ECU Slow 1"}}},
        {{{L"linear_log", {}}, {L"LOG_TYPE", {L"x", L"normal"}}}, 0, {{0, L"ECU Fast 1"}}},
        {{{L"linear_log", {}}}, 1, {{9, L"ECU Log 10"}}},
        {{{L"LOG_TYPE", {L"x", L"qz80_00V01"}}}, 3, {{23, L"ECU Fast 24"}, {24, L"ECU Slow 1"}}},
        {{{L"LOG_TYPE", {L"x", L"odd"}}}, -1, {{7, L"ECU Slow 1"}}},
        {{{L"LOG_TYPE", {L"only one"}}}, 0, {{0, L"ECU Slow 1"}}},
        {{}, 0, {{0, L"ECU Slow 1"}}},
    };
    for (const Case& c : cases)
    {
        // New for every case, so that properties of the case before can't leak into this one.
        Definition definition;
        for (const auto& [name, entries] : c.properties)
            definition.properties[name] = entries;
        const EcuLogSetupBuilder rates(definition);
        EXPECT_EQ(rates.logType(), c.logType);
        for (const auto& [index, name] : c.names)
            EXPECT_EQ(rates.rateName(index), name) << index;
    }
}

TEST(EcuLogRates, LogCodesByNameInAnyCase)
{
    Definition definition;
    // Four candidates of which two count: "log code 4" drops out for want of an address and "log
    // code 5 extra" for the text after its number.
    definition.objects.emplace_back(L"Log Code 3", ulvocom::EcuComCode::fromDataRef({0x200, 2, 0}));
    definition.objects.emplace_back(L"log code 4", std::nullopt);
    definition.objects.emplace_back(L"log code 5 extra", ulvocom::EcuComCode::fromDataRef({0x204, 2, 0}));
    definition.objects.emplace_back(L"LOG CODE 12", ulvocom::EcuComCode::fromDataRef({0x206, 2, 0}));
    const EcuLogSetupBuilder rates(definition);
    ASSERT_EQ(rates.logCodes().size(), 2u);
    // The index is the number in the name minus one, not the place in the list, so codes 3 and 12
    // give 2 and 11 with the gap kept.
    EXPECT_EQ(rates.logCodes()[0].index, 2);
    EXPECT_EQ(rates.logCodes()[0].address, 0x200);
    EXPECT_EQ(rates.logCodes()[0].byteCount, 2u);
    EXPECT_EQ(rates.logCodes()[1].index, 11);
}

TEST(EcuLogImport, VariablesBecomeChannelsOfTheirWord)
{
    Definition definition;
    definition.addCodes(2);
    // The two codes cover 0x100 to 0x101 and 0x102 to 0x103. Wide spans 0xFE to 0x101 and ends
    // exactly with the first word, so it is taken; Past spans 0x102 to 0x105 and goes beyond its
    // word, so it is not.
    definition.variables = {Variable(L"High", 0x100, 1), Variable(L"Low", 0x101, 1),
                            Variable(L"Word", 0x102, 2), Variable(L"Wide", 0xFE, 4),
                            Variable(L"Past", 0x102, 4), Variable(L"Outside", 0x400, 1)};
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // Without a calibration there is no definition to read, and the import throws instead of doing
    // nothing.
    EXPECT_THROW(setup.importEcuLogStreams(), ulvo::InternalException);
    ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration> calibration(new Calibration(&definition));
    setup.setEcuCalibration(calibration);
    // Read from the object the test passed in: handing over a calibration binds it to its
    // definition once.
    EXPECT_EQ(static_cast<Calibration*>(calibration.get())->binds, 1);
    setup.importEcuLogStreams();

    ASSERT_EQ(setup.ecuLogInputs().count(), 2);
    EXPECT_EQ(setup.ecuLogInputs().element(0)->name, L"ECU Slow 1");
    const auto high = setup.findOutput(L"High");
    const auto low = setup.findOutput(L"Low");
    const auto word = setup.findOutput(L"Word");
    ASSERT_TRUE(high && low && word);
    // The lower address holds the high byte, so the variable at 0x100 starts at bit 8 and the one
    // at 0x101 at bit 0.
    EXPECT_EQ(high->sampleFormat.bitStart, 8) << "the high byte of the word";
    EXPECT_EQ(low->sampleFormat.bitStart, 0);
    EXPECT_EQ(high->sampleFormat.bitLength, 8);
    EXPECT_EQ(word->sampleFormat.bitLength, 16);
    const auto wide = setup.findOutput(L"Wide");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->sampleFormat.bitStart, 0) << "its low two bytes are the word";
    EXPECT_EQ(wide->sampleFormat.bitLength, 16);
    EXPECT_EQ(word->getBase(), setup.ecuLogInputs().element(1));
    EXPECT_EQ(high->sensor()->byteSelect, 0);
    EXPECT_EQ(setup.findOutput(L"Past"), nullptr) << "it runs past the end of its log code";
    EXPECT_EQ(setup.findOutput(L"Outside"), nullptr);

    // A second import must change nothing. The total is the two default outputs of type 30 plus
    // High, Low, Word and Wide.
    setup.importEcuLogStreams();
    EXPECT_EQ(setup.outputs().count(), 2 + 4) << "channels already present are skipped";
}

TEST(EcuLogImport, TheEcuLoggerIsBuiltFromTheDefinition)
{
    Definition definition;
    // Spelled in another letter case than in the rate tests and still recognised as the same log
    // type.
    definition.properties[L"LOG_TYPE"] = {L"x", L"QZ80_00v01"};
    definition.addCodes(3);
    definition.variables = {Variable(L"Rpm", 0x100, 2), Variable(L"Rpm", 0x102, 2)};
    LoggerSetupKvt setup;
    // Has to come before newSetup(32), which builds its rows from the definition and throws when
    // no calibration is set.
    setup.setEcuCalibration(ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration>(new Calibration(&definition)));
    setup.newSetup(32);
    EXPECT_EQ(setup.loggerType(), 32);
    EXPECT_EQ(setup.ecuLogInputs().count(), 3);
    EXPECT_EQ(setup.ecuLogInputs().element(2)->name, L"ECU Fast 3");
    ASSERT_EQ(setup.outputs().count(), 2);
    // Two variables share the name Rpm; the second is kept under a name with a suffix instead of
    // being dropped or replacing the first.
    EXPECT_EQ(setup.outputs().element(1)->name, L"Rpm.1");
    // The pointer form of dynamic_cast gives null on a mismatch, so a wrong rate model fails the
    // check without throwing.
    EXPECT_NE(dynamic_cast<ryn::LogRateModelQZ80*>(&setup.logRateModel()), nullptr);

    // A calibration that has no definition is accepted when set; the refusal comes from
    // newSetup(), with a message of its own.
    LoggerSetupKvt withoutDefinition;
    withoutDefinition.setEcuCalibration(
        ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration>(new Calibration(nullptr)));
    try
    {
        withoutDefinition.newSetup(32);
        FAIL();
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(e.message(), L"ECU definition object required");
    }
    EXPECT_EQ(withoutDefinition.loggerType(), 25) << "refused before the type changes";
}

} // namespace
