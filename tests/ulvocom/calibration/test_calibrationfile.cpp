// Calibration files: the round trip through files and buffers, recognising and refusing files,
// regions matched by address and by name, creator brands, the enciphered form against Python's
// cryptography, and saves that fail leaving the old file as it was.
#include "calibration_fixture.h"
#include "calibration_messages.h"
#include "python_oracle.h"
#include "scratch_folder.h"
#include "ulvocom_calibrationfile.h"
#include "ulvocom_calibrationselection.h"

#include "ulvo_brindleitem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using calibrationtest::text;
using calibrationtest::texts;

using calibrationtest::ImageFixture;
using calibrationtest::regionAt;
using ulvocom::Calibration;
using ulvocom::CalibrationMessages;
using ulvocom::CalibrationPtr;
using ulvocom::EcuDataRef;
using ulvocom::OrtPtr;

std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + 7 * i + (i >> 8));
    return bytes;
}

// Buffers of the storage library as documents to edit.
struct Document
{
    explicit Document(const std::vector<std::uint8_t>& bytes) : session(BL5_newSession())
    {
        BL5_addRefCount(session);
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = bytes.size();
        location.data = const_cast<std::uint8_t*>(bytes.data());
        EXPECT_EQ(BL5_open(session, &location), BL5_OK);
        BL5_moveToRam(session);
    }
    ~Document() { BL5_remRefCount(session); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    BL5_Item root() const { return BL5_getRoot(session); }
    std::vector<std::uint8_t> bytes() const
    {
        BL5_Location query{};
        query.kind = BL5_LOCATION_MEMORY;
        std::vector<std::uint8_t> out(BL5_saveSize(session, &query));
        BL5_Location location{};
        location.kind = BL5_LOCATION_MEMORY;
        location.size = out.size();
        location.data = out.data();
        EXPECT_EQ(BL5_save(session, &location), BL5_OK);
        return out;
    }

    BL5_Session session;
};

void setData(BL5_Item item, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_EQ(Brindle5::Item(item).insertData(static_cast<std::uint32_t>(bytes.size()), bytes.data()),
              BL5_OK);
}

// A definition of one identity with regions at the given places.
OrtPtr definitionWith(std::initializer_list<std::pair<std::int32_t, std::uint32_t>> regions)
{
    OrtPtr ort(new ulvocom::Ort);
    ort->setTypeText(L"SPLIT");
    ort->setVersionText(L"2.00");
    ort->buildIdentity();
    for (const auto& [start, size] : regions)
        regionAt(*ort, start, size, 1);
    return ort;
}

CalibrationPtr filled(const OrtPtr& ort)
{
    CalibrationPtr calibration(new Calibration(ort));
    for (std::uint32_t i = 0; i < calibration->regionCount(); ++i)
    {
        const EcuDataRef& range = calibration->regionTable()[i];
        calibration->writeBytes(
            range, pattern(range.byteCount, static_cast<std::uint8_t>(range.address >> 8)), 3, 0);
    }
    return calibration;
}

class CalibrationFileTest : public ::testing::Test
{
protected:
    void TearDown() override { Calibration::setAcceptedBrands({}); }

    ulvo::testing::ScratchFolder folder;
};

TEST_F(CalibrationFileTest, SavedAndLoadedTheCalibrationComesBackWhole)
{
    ImageFixture f;
    CalibrationPtr original = f.bound();
    const EcuDataRef held{ImageFixture::kHeld, ImageFixture::kHeldSize - 1, 0};
    ASSERT_TRUE(original->writeBytesWithFlags(held, pattern(held.byteCount, 5),
                                              std::vector<std::uint8_t>(held.byteCount, 0x83), 0));
    ASSERT_TRUE(original->setLogMapEntry(*f.learn, 1, 2, 0x3F800000, 17, 0x04));
    ASSERT_TRUE(original->setLogMapAux(*f.learn, 2, 3, -5));
    ASSERT_TRUE(original->setLogMapTarget(*f.learn, 0, 1, ulvocom::Var(513, 130)));
    original->setNotes(L"Wet track, \U0001F327 all day");
    original->setDescription(L"Race trim");
    original->setProperty(L"Car", L"7");
    original->setProperty(L"Driver", L"Ann");
    original->setValueForKey(L"Gear", ulvo::Variant::fromString(L"4"));
    original->setAttachedText("attached");
    original->extensionTexts().push_back(
        ulvocom::makeExtensionFileSource(std::string(64, 'a'), L"pins.json", "{\"pins\": []}"));

    const std::string path = folder / "race.cal";
    CalibrationMessages messages;
    ASSERT_EQ(original->save(ulvo::fromUtf8(path.c_str()), messages), Calibration::kSaved);
    std::vector<std::uint8_t> buffer;
    ASSERT_EQ(original->saveToBuffer(buffer, messages), Calibration::kSaved);
    EXPECT_EQ(buffer, fileBytes(path));
    EXPECT_TRUE(messages.empty()) << text(messages.front());

    OrtPtr definition = f.ort;
    const CalibrationPtr fromFile =
        ulvocom::loadCalibrationFile(ulvo::fromUtf8(path.c_str()), definition, messages);
    const CalibrationPtr fromBuffer =
        ulvocom::loadCalibrationFromMemory(buffer.data(), buffer.size(), f.ort, messages);
    EXPECT_TRUE(messages.empty()) << text(messages.front());
    for (const CalibrationPtr& loaded : {fromFile, fromBuffer})
    {
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->contentHash(), original->contentHash());
        EXPECT_EQ(loaded->regionBytes(0).states, original->regionBytes(0).states);
        EXPECT_EQ(loaded->regionBytes(0).loaded, original->regionBytes(0).data);
        EXPECT_EQ(loaded->logMapState(*f.learn), original->logMapState(*f.learn));
        EXPECT_EQ(loaded->notes(), original->notes());
        EXPECT_EQ(loaded->description(), original->description());
        EXPECT_EQ(loaded->propertyCount(), 2);
        EXPECT_EQ(loaded->property(L"Driver"), ulvo::String(L"Ann"));
        EXPECT_EQ(loaded->valueForKey(L"Gear", {}).toString(), ulvo::String(L"4"));
        EXPECT_EQ(loaded->attachedText(), "attached");
        ASSERT_EQ(loaded->extensionTexts().size(), 1u);
        EXPECT_EQ(*loaded->extensionTexts()[0], *original->extensionTexts()[0]);
    }
    EXPECT_EQ(fromFile->name(), ulvo::fromUtf8(path.c_str()));
    EXPECT_EQ(fromBuffer->name(), ulvo::String(L"buffer"));
}

TEST_F(CalibrationFileTest, FilesThatAreNoCalibrationsAreRefused)
{
    ImageFixture f;
    const std::string tiny = folder.write("tiny.cal", "BRINDLE ");
    const std::string other = folder.write("other.cal", "PK\x03\x04 not a calibration document at all");
    OrtPtr definition = f.ort;
    CalibrationMessages messages;
    try
    {
        ulvocom::loadCalibrationFile(ulvo::fromUtf8(tiny.c_str()), definition, messages);
        FAIL() << "an 8-byte file opened";
    }
    catch (const ulvocom::BadCalibration& error)
    {
        EXPECT_EQ(text(error.message()),
                  "Failed to read file - size is too small to be a valid calibration file: " + tiny);
    }
    EXPECT_THROW(
        ulvocom::loadCalibrationFile(ulvo::fromUtf8((folder / "none.cal").c_str()), definition, messages),
        ulvocom::BadCalibration);
    // No identity: no definition is found for it, which is no error.
    EXPECT_FALSE(ulvocom::loadCalibrationFile(ulvo::fromUtf8(other.c_str()), definition, messages));
    const auto file = ulvocom::CalibrationFile::open(ulvo::fromUtf8(other.c_str()));
    Calibration calibration(f.ort);
    try
    {
        file.loadInto(calibration, messages);
        FAIL() << "a file without the document header loaded";
    }
    catch (const ulvocom::BadCalibration& error)
    {
        EXPECT_EQ(text(error.message()), "This file does not appear to be a Ulvo Ryndesk calibration file");
    }
}

TEST_F(CalibrationFileTest, RegionsAreMatchedByAddressAcrossSplitsAndGaps)
{
    const OrtPtr whole = definitionWith({{0x8000, 0x1000}, {0xC000, 0x100}});
    const CalibrationPtr saved = filled(whole);
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*saved, image, messages), Calibration::kSaved);

    struct Case
    {
        const char* name;
        OrtPtr definition;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"split in two", definitionWith({{0x8000, 0x800}, {0x8800, 0x800}, {0xC000, 0x100}}), {}},
        {"half and a gap",
         definitionWith({{0x8000, 0x800}, {0x9000, 0x100}, {0xC000, 0x100}}),
         {"Region data missing (uninitialized) for address range [x9000..x9100). 256 bytes.",
          "Un-assigned (dropped) calibration data for address range [x8800..x9000). 2048 bytes."}},
        {"outside every region",
         definitionWith({{0x8000, 0x1000}}),
         {"Un-assigned (dropped) calibration data for address range [xC000..xC100). 256 bytes."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.clear();
        const CalibrationPtr loaded =
            ulvocom::loadCalibrationFromMemory(image.data(), image.size(), c.definition, messages);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(texts(messages), c.expected);
        for (std::uint32_t i = 0; i < loaded->regionCount(); ++i)
        {
            const EcuDataRef& range = loaded->regionTable()[i];
            if (range.address >= 0x9000 && range.address < 0xC000)
                continue;
            std::vector<std::uint8_t> bytes;
            std::vector<std::uint8_t> states;
            ASSERT_TRUE(saved->readBytes(range, bytes, states));
            EXPECT_EQ(loaded->regionBytes(i).data, bytes) << "region at " << range.address;
            EXPECT_EQ(loaded->regionBytes(i).loaded, bytes);
        }
    }
}

TEST_F(CalibrationFileTest, RegionsWithoutAddressesAreMatchedByNameThenPosition)
{
    const OrtPtr ort = definitionWith({{0x8000, 0x100}, {0x9000, 0x100}});
    ort->region(0)->setName(L"Main");
    ort->region(1)->setName(L"Second");
    const CalibrationPtr saved = filled(ort);
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*saved, image, messages), Calibration::kSaved);
    Document document(image);
    BL5_Item first = BL5_getItem(document.root(), 146, 0);
    BL5_deleteValue(first, 10043);
    setData(BL5_getItem(first, 135, 0), pattern(0x100 + 10, 0x44));
    BL5_Item stray = Brindle5::Item::appendItem(document.root(), 146);
    BL5_setUtf16(stray, 1002, u"Gone");
    setData(Brindle5::Item::appendItem(stray, 135), pattern(16, 1));
    const std::vector<std::uint8_t> edited = document.bytes();

    const CalibrationPtr loaded =
        ulvocom::loadCalibrationFromMemory(edited.data(), edited.size(), ort, messages);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(texts(messages),
              (std::vector<std::string>{
                  "Region #0 (Main) size in calibration file does not match size defined in ORT.",
                  "Region not found in ECU definition: (Gone)",
                  "Region #0 size in calibration file does not match size defined in ORT."}));
    EXPECT_EQ(loaded->regionBytes(0).data, std::vector<std::uint8_t>(0x100, 0))
        << "the longer image is skipped";
    EXPECT_EQ(loaded->regionBytes(1).data, saved->regionBytes(1).data);
}

TEST_F(CalibrationFileTest, ALogMapWhoseTargetSizeDiffersKeepsItsCellsButNotItsTargets)
{
    ImageFixture f;
    CalibrationPtr saved = f.bound();
    ASSERT_TRUE(saved->setLogMapEntry(*f.learn, 2, 1, 0x40000000, 9, 0x03));
    ASSERT_TRUE(saved->setLogMapTarget(*f.learn, 2, 1, ulvocom::Var(77, 130)));
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*saved, image, messages), Calibration::kSaved);
    Document document(image);
    BL5_Item logMap = BL5_getItem(document.root(), 168, 0);
    setData(BL5_getItem(BL5_getItem(logMap, 169, 0), 135, 0), pattern(5, 1));
    const std::vector<std::uint8_t> edited = document.bytes();

    const CalibrationPtr loaded =
        ulvocom::loadCalibrationFromMemory(edited.data(), edited.size(), f.ort, messages);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(texts(messages),
              (std::vector<std::string>{"Log Map Fuel Learn: Target size in calibration file "
                                        "does not match ECU definition file."}));
    const Calibration::LogMapState& state = loaded->logMapState(*f.learn);
    EXPECT_EQ(state.cells, saved->logMapState(*f.learn).cells);
    EXPECT_EQ(state.states, saved->logMapState(*f.learn).states);
    EXPECT_EQ(state.targets, std::vector<std::uint8_t>(state.targets.size(), 0));
}

TEST_F(CalibrationFileTest, LoadersLookTheDefinitionUpAndTheFileLoaderBindsIt)
{
    ImageFixture f;
    f.ort->buildIdentity();
    CalibrationPtr saved = f.bound();
    const std::string path = folder / "looked-up.cal";
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibration(*saved, ulvo::fromUtf8(path.c_str()), messages), Calibration::kSaved);
    std::vector<std::uint8_t> image = fileBytes(path);
    f.ort->setCalibration(nullptr);

    EXPECT_FALSE(ulvocom::loadCalibrationFromMemory(image.data(), image.size(), messages)) << "no lookup yet";
    ulvocom::setOrtLoaderHook(
        [](void* context, const ulvocom::EcuIdentity&) { return *static_cast<OrtPtr*>(context); }, &f.ort);
    const CalibrationPtr fromMemory =
        ulvocom::loadCalibrationFromMemory(image.data(), image.size(), messages);
    const CalibrationPtr bound = ulvocom::loadCalibrationFileAndBind(ulvo::fromUtf8(path.c_str()), messages);
    ulvocom::setOrtLoaderHook(nullptr, nullptr);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->definition(), f.ort.get());
    ASSERT_TRUE(bound);
    EXPECT_EQ(f.ort->currentCalibration(), bound.get());
    EXPECT_NE(f.ort->currentCalibration(), fromMemory.get()) << "only the file loader binds";
}

TEST_F(CalibrationFileTest, ALogMapTheDefinitionLacksIsKeptFromItsDescription)
{
    ImageFixture f;
    OrtPtr without(new ulvocom::Ort(*f.ort));
    auto& extra = f.add<ulvocom::LogMap>(L"Extra Learn");
    extra.setTargetMapIndex(0);
    extra.setProperty(L"target_map", L"Fuel");
    CalibrationPtr saved = f.bound();
    ASSERT_TRUE(saved->setLogMapEntry(extra, 1, 1, 0x3F000000, 4, 0x02));
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*saved, image, messages), Calibration::kSaved);

    const CalibrationPtr loaded =
        ulvocom::loadCalibrationFromMemory(image.data(), image.size(), without, messages);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(messages.empty()) << text(messages.front());
    ASSERT_EQ(loaded->ownLogMaps().size(), 1u);
    const ulvocom::LogMap& own = *loaded->ownLogMaps().front();
    EXPECT_EQ(own.name(), ulvo::String(L"Extra Learn"));
    EXPECT_EQ(loaded->logMapState(own).cells, saved->logMapState(extra).cells);
}

TEST_F(CalibrationFileTest, CreatorBrandsOpenOnlyWhenAccepted)
{
    ImageFixture f;
    CalibrationPtr dez = f.bound();
    dez->setCreator(L"DEZ Tool", L"1.0", L"DEZ");
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*dez, image, messages), Calibration::kSaved);
    Document document(image);
    EXPECT_NE(BL5_getItem(document.root(), 174, 0), nullptr) << "a DEZ file carries the DEZ identity item";

    struct Case
    {
        std::vector<ulvo::String> accepted;
        bool opens;
    };
    for (const Case& c : {Case{{L"*", L"X"}, true}, Case{{L"DEZ"}, true}, Case{{L"X"}, false}})
    {
        Calibration::setAcceptedBrands(c.accepted);
        try
        {
            const CalibrationPtr loaded =
                ulvocom::loadCalibrationFromMemory(image.data(), image.size(), f.ort, messages);
            EXPECT_TRUE(c.opens);
            EXPECT_EQ(loaded->creatorBrand(), ulvo::String(L"DEZ"));
        }
        catch (const ulvocom::CalibrationException& error)
        {
            EXPECT_FALSE(c.opens);
            EXPECT_EQ(text(error.message()), "This file can't be opened by Ulvo Ryndesk");
        }
    }
}

TEST_F(CalibrationFileTest, AnotherDefinitionsBufferIsIncorrect)
{
    ImageFixture f;
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*f.bound(), image, messages), Calibration::kSaved);
    const OrtPtr other = definitionWith({{0x1000, 0x100}});
    EXPECT_THROW(ulvocom::loadCalibrationFromMemory(image.data(), image.size(), other, messages),
                 ulvocom::IncorrectCalibration);
}

TEST_F(CalibrationFileTest, AspectSelectionsTravelWithTheFile)
{
    ImageFixture f;
    CalibrationPtr saved = f.bound();
    ulvocom::CalibrationAspect aspect(L"Fuel only");
    aspect.select(ulvocom::ItemKind::kMap, L"Fuel");
    aspect.attach(saved.get());
    std::vector<std::uint8_t> image;
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*saved, image, messages), Calibration::kSaved);
    const auto file = ulvocom::CalibrationFile::openMemory(image.data(), image.size());
    EXPECT_EQ(file.kind(), ulvo::String(L"aspect"));

    Calibration loaded(f.ort);
    ulvocom::CalibrationAspect restored;
    restored.attach(&loaded);
    file.loadInto(loaded, messages);
    EXPECT_TRUE(ulvocom::hasAspectItem(restored.children, *f.target));
    restored.attach(nullptr);
    EXPECT_EQ(loaded.aspect(), nullptr);
}

TEST_F(CalibrationFileTest, EncipheredFilesDecipherWithPythonsBlowfishToTheSavedBytes)
{
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import cryptography' >/dev/null 2>&1"), 0)
        << "Python's cryptography is not installed (scripts/install-deps.sh installs it)";
    ImageFixture f;
    CalibrationPtr calibration = f.bound();
    calibration->setNotes(L"secret");
    const std::vector<std::uint8_t> key{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23};
    const std::string path = folder / "enciphered.cal";
    CalibrationMessages messages;
    ASSERT_TRUE(calibration->saveEnciphered(ulvo::fromUtf8(path.c_str()), key, messages));
    std::vector<std::uint8_t> plain;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*calibration, plain, messages), Calibration::kSaved);
    const std::size_t padded = (plain.size() + 7) / 8 * 8;
    EXPECT_EQ(fileBytes(path).size(), padded);
    plain.resize(padded, 0);

    std::string keyHex;
    for (const std::uint8_t byte : key)
        keyHex += "0123456789abcdef"[byte >> 4], keyHex += "0123456789abcdef"[byte & 15];
    const std::vector<std::string> lines =
        ryn::testing::runPythonOracle("calibration_decipher.py", keyHex + " " + path, "");
    ASSERT_EQ(lines.size(), 1u);
    std::string expected;
    for (const std::uint8_t byte : plain)
        expected += "0123456789abcdef"[byte >> 4], expected += "0123456789abcdef"[byte & 15];
    EXPECT_EQ(lines[0], expected);
}

// Saves in a child process whose file size limit is `limit` bytes; its result code comes back.
int saveUnderSizeLimit(Calibration& calibration, const std::string& path, rlim_t limit)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        CalibrationMessages messages;
        ::_exit(ulvocom::saveCalibration(calibration, ulvo::fromUtf8(path.c_str()), messages));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CalibrationFileTest, FailedSavesLeaveTheOldFileAsItWas)
{
    ImageFixture f;
    CalibrationPtr calibration = f.bound();
    const std::string path = folder / "kept.cal";
    CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibration(*calibration, ulvo::fromUtf8(path.c_str()), messages),
              Calibration::kSaved);
    const std::vector<std::uint8_t> before = fileBytes(path);
    ASSERT_TRUE(calibration->writeBytes({ImageFixture::kHeld, 4, 0}, {1, 2, 3, 4}, 0, 0));
    calibration->setNotes(std::wstring(4096, L'n'));

    EXPECT_EQ(saveUnderSizeLimit(*calibration, path, 512), Calibration::kSaveFailed) << "disk full";
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1)
        << "a temporary was left";

    const std::string missing = folder / "missing/kept.cal";
    EXPECT_EQ(ulvocom::saveCalibration(*calibration, ulvo::fromUtf8(missing.c_str()), messages),
              Calibration::kSaveFailed);
    EXPECT_FALSE(ulvocom::saveEnciphered(*calibration, ulvo::fromUtf8(missing.c_str()), {1, 2, 3}, messages));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_EQ(ulvocom::saveCalibration(*calibration, L"relative.cal", messages), Calibration::kNotAbsolute);

    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(ulvocom::saveCalibration(*calibration, ulvo::fromUtf8(path.c_str()), messages),
              Calibration::kReadOnly);
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
