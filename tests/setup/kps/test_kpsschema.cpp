#include "kps_test_tree.h"

#include "setup_class.h"
#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_mathcompiler.h"
#include "setup_schema.h"
#include "setup_schemacache.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "test_sandbox.h"
#include "ulvo_commandhistory.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <memory>

namespace ryn::testing
{
namespace
{

using kps::Item;

constexpr std::uint16_t kTidBox = 240;
constexpr std::uint16_t kTidSlotItem = 241;
constexpr std::uint16_t kVidGain = 8034;
constexpr std::uint16_t kVidKind = 8064;

// A setup over schema documents served from memory; dumps and cache files stay in a sandbox.
class KpsSchema : public ::testing::Test
{
protected:
    KpsSchema()
        : m_cache(ulvo::fromUtf8((m_sandbox / "cache").c_str()), "",
                  [this](const std::string& uri, int fd, std::uint64_t)
                  {
                      ++m_fetches[uri];
                      const auto found = m_documents.find(uri);
                      if (found == m_documents.end())
                          return false;
                      return ::write(fd, found->second.data(), found->second.size()) ==
                             static_cast<ssize_t>(found->second.size());
                  })
    {
        m_setup.attachSchemaCache(m_cache);
    }

    Node root() const { return rootOf(m_setup.handle()); }
    // A schema body carried by the setup itself.
    Node body() const { return root().add(kps::TID_SCHEMA); }
    void serve(const std::string& uri, const Brindle5::Session& document)
    {
        m_documents[uri] = imageOf(document.handle());
    }
    const kps::Schema& schema() { return m_setup.schema(); }
    std::string errorOfSchema()
    {
        try
        {
            m_setup.schema();
        }
        catch (const ulvo::Exception& e)
        {
            return ulvo::toUtf8(e.message());
        }
        return {};
    }

    testsupport::Sandbox m_sandbox;
    std::map<std::string, std::string> m_documents;
    std::map<std::string, int> m_fetches;
    // Before the setup, which clears it when it goes.
    ulvo::CommandHistory history;
    kps::SchemaCache m_cache;
    kps::SetupFile m_setup;
};

TEST_F(KpsSchema, ASetupWithoutEntriesHasNoClasses)
{
    const Node logger(m_setup.createLoggerItem());
    EXPECT_EQ(schema().classCount(), 0u);
    EXPECT_EQ(schema().classOf(Item(logger)), nullptr);
}

TEST_F(KpsSchema, SchemasNamingEachOtherMergeOnce)
{
    Brindle5::Session a;
    rootOf(a.handle()).add(kps::TID_SCHEMA).wide(kps::VID_SCHEMA_URI, u"https://h/b.kpschema");
    rootOf(a.handle()).add(kps::TID_SCHEMA).addClass("kps.a", kTidBox);
    Brindle5::Session b;
    rootOf(b.handle()).add(kps::TID_SCHEMA).wide(kps::VID_SCHEMA_URI, u"https://h/a.kpschema");
    rootOf(b.handle()).add(kps::TID_SCHEMA).addClass("kps.b", kTidSlotItem);
    serve("https://h/a.kpschema", a);
    serve("https://h/b.kpschema", b);
    root().add(kps::TID_SCHEMA).wide(kps::VID_SCHEMA_URI, u"https://h/a.kpschema");
    root().add(kps::TID_SCHEMA).wide(kps::VID_SCHEMA_URI, u"https://h/a.kpschema");

    ASSERT_NE(schema().findClass("kps.a"), nullptr);
    EXPECT_NE(schema().findClass("kps.b"), nullptr);
    EXPECT_EQ(m_fetches["https://h/a.kpschema"], 1);
    EXPECT_EQ(m_fetches["https://h/b.kpschema"], 1);
    EXPECT_EQ(schema().mergedBody().childCount(kps::TID_CLASS), 2);
}

TEST_F(KpsSchema, BodiesNeedACompatibleSetup)
{
    Brindle5::Session document;
    rootOf(document.handle())
        .add(kps::TID_SCHEMA)
        .u32(kps::VID_COMPATIBILITY_VERSION, 3)
        .addClass("kps.a", kTidBox);
    serve("https://h/v3.kpschema", document);
    struct Case
    {
        int version;
        bool loads;
    };
    for (const Case& c : {Case{3, true}, Case{2, false}, Case{-1, false}})
    {
        kps::SetupFile setup;
        setup.attachSchemaCache(m_cache);
        if (c.version >= 0)
            rootOf(setup.handle()).u32(kps::VID_COMPATIBILITY_VERSION, static_cast<std::uint32_t>(c.version));
        rootOf(setup.handle()).add(kps::TID_SCHEMA).wide(kps::VID_SCHEMA_URI, u"https://h/v3.kpschema");
        if (c.loads)
        {
            EXPECT_NE(setup.schema().findClass("kps.a"), nullptr);
            continue;
        }
        try
        {
            setup.schema();
            ADD_FAILURE() << c.version;
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(e.message(),
                      "Schema requires a higher compatibility version (VID_COMPATIBILITY_VERSION) "
                      "than the setup file: https://h/v3.kpschema");
        }
    }
    body().u32(kps::VID_COMPATIBILITY_VERSION, 1);
    EXPECT_EQ(
        errorOfSchema(),
        "Schema requires a higher compatibility version (VID_COMPATIBILITY_VERSION) than the setup file");
}

TEST_F(KpsSchema, ASecondDefinitionOfAClassAddsToTheFirst)
{
    body().addClass("kps.box", kTidBox).addProperty(kVidGain, 3);
    body().add(kps::TID_CLASS, "kps.box").addProperty(8035, 4);
    const kps::Class* box = schema().findClass("kps.box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(schema().mergedBody().childCount(kps::TID_CLASS), 1);
    EXPECT_NE(box->property(kVidGain), nullptr);
    EXPECT_NE(box->property(8035), nullptr);
    EXPECT_EQ(box->itemType, kTidBox);
}

TEST_F(KpsSchema, HttpsIconsComeFromTheCacheAndFailuresLeaveNone)
{
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "picture";
    m_documents["https://h/i/box.png"] = png;
    const Node schemaBody = body();
    schemaBody.addClass("kps.box", kTidBox).text(kps::VID_ICON, "https://h/i/box.png");
    schemaBody.addClass("kps.gone", kTidBox).text(kps::VID_ICON, "https://h/i/gone.png");
    schemaBody.addClass("kps.themed", kTidBox).text(kps::VID_ICON, "gauge_round");
    const kps::Class* box = schema().findClass("kps.box");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->icon);
    EXPECT_EQ(std::string(box->icon->begin(), box->icon->end()), png);
    const kps::Class* gone = schema().findClass("kps.gone");
    EXPECT_FALSE(gone->icon);
    EXPECT_EQ(gone->iconName, "https://h/i/gone.png");
    const kps::Class* themed = schema().findClass("kps.themed");
    EXPECT_FALSE(themed->icon);
    EXPECT_EQ(themed->iconName, "gauge_round");
    EXPECT_EQ(m_fetches.count("gauge_round"), 0u);
}

TEST_F(KpsSchema, PropertyUnitsShowTheirDisplayText)
{
    const Node scale = body().add(kps::TID_PROPERTY, "kps.scale_type").text(kps::VID_UNIT_ID, "m/s/s");
    scale.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8101).text(kps::VID_UNIT_ID, "acceleration:G");
    scale.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8102).text(kps::VID_UNIT_ID, "furlongs");
    scale.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8103);
    const kps::PropertyPtr property = schema().scaleTypeProperty();
    ASSERT_TRUE(property);
    EXPECT_EQ(ulvo::toUtf8(property->unitText), "m/s²");
    ASSERT_EQ(property->subProperties.size(), 3u);
    EXPECT_EQ(property->subProperties[0]->unitText, "G");
    EXPECT_EQ(property->subProperties[1]->unitText, "furlongs");
    EXPECT_EQ(property->subProperties[2]->unitText, "");
}

TEST_F(KpsSchema, DerivedClassesInheritAndOverride)
{
    const Node b = body();
    const Node base = b.addClass("kps.base", kTidBox);
    base.addProperty(kVidGain, 3);
    base.addProperty(8035, 4);
    base.addProperty(8036, 5);
    const Node derived = b.add(kps::TID_CLASS, "kps.derived").text(kps::VID_CLASS_NAME, "kps.base");
    derived.addProperty(8035, 40);
    derived.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8036).u8(kps::VID_PRESENT, 0);
    b.addClass("kps.orphan", kTidSlotItem).text(kps::VID_CLASS_NAME, "kps.nowhere");

    const kps::Class* cls = schema().findClass("kps.derived");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->itemType, kTidBox);
    ASSERT_NE(cls->property(kVidGain), nullptr);
    EXPECT_EQ(cls->property(8035)->defaultValue.toInt(), 40);
    EXPECT_EQ(cls->property(8036), nullptr);
    EXPECT_EQ(cls->ancestors, (std::vector<std::string>{"kps.derived", "kps.base"}));
    EXPECT_EQ(cls->displayName, "kps.derived");
    // A base that is nowhere leaves the class as it is, with its reference.
    const kps::Class* orphan = schema().findClass("kps.orphan");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(Item(orphan->definitionItem).childCount(kps::TID_REFERENCE), 1);
}

TEST_F(KpsSchema, CircularInheritanceIsRefused)
{
    const Node b = body();
    b.addClass("kps.a", kTidBox).text(kps::VID_CLASS_NAME, "kps.b");
    b.addClass("kps.b", kTidBox).text(kps::VID_CLASS_NAME, "kps.a");
    EXPECT_EQ(errorOfSchema(), "Schema class inheritance is circular: kps.a");
    kps::SetupFile self;
    self.attachSchemaCache(m_cache);
    rootOf(self.handle())
        .add(kps::TID_SCHEMA)
        .addClass("kps.self", kTidBox)
        .text(kps::VID_CLASS_NAME, "kps.self");
    EXPECT_THROW(self.schema(), ulvo::Exception);
}

TEST_F(KpsSchema, PropertyUsesShareTheSchemaLevelProperty)
{
    const auto fill = [](const Node& b)
    {
        b.add(kps::TID_PROPERTY, "kps.gain").u16(kps::VID_VALUE_ID, kVidGain).u16(8024, 3);
        b.addClass("kps.box", kTidBox).add(kps::TID_PROPERTY).text(kps::VID_PROPERTY_NAME, "kps.gain");
        b.addClass("kps.tub", 242).add(kps::TID_PROPERTY).text(kps::VID_PROPERTY_NAME, "kps.gain");
        b.addClass("kps.other", kTidSlotItem)
            .add(kps::TID_PROPERTY)
            .text(kps::VID_PROPERTY_NAME, "kps.gain")
            .u16(8024, 7);
    };
    fill(body());
    const kps::Class* box = schema().findClass("kps.box");
    const kps::Class* tub = schema().findClass("kps.tub");
    const kps::Class* own = schema().findClass("kps.other");
    ASSERT_TRUE(box && tub && own);
    ASSERT_NE(box->property(kVidGain), nullptr);
    EXPECT_EQ(box->property(kVidGain), tub->property(kVidGain));
    ASSERT_NE(own->property(kVidGain), nullptr);
    EXPECT_NE(own->property(kVidGain), box->property(kVidGain));
    EXPECT_EQ(own->property(kVidGain)->defaultValue.toInt(), 7);
    EXPECT_EQ(own->property(kVidGain)->name, "kps.gain");

    kps::SetupFile broken;
    broken.attachSchemaCache(m_cache);
    const Node b = rootOf(broken.handle()).add(kps::TID_SCHEMA);
    fill(b);
    b.addClass("kps.missing", 250).add(kps::TID_PROPERTY).text(kps::VID_PROPERTY_NAME, "kps.nothing");
    try
    {
        broken.schema();
        ADD_FAILURE() << "a missing property was accepted";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "Property not found in schema: kps.nothing");
    }
}

TEST_F(KpsSchema, VariantsAndConditionsNarrowTheClass)
{
    const Node cls = body().addClass("kps.box", kTidBox).u16(kps::VID_VARIANT_VID, kVidKind);
    const Node gain = cls.addProperty(kVidGain, 3);
    // Hidden while 8035 is present.
    gain.add(kps::TID_CONDITION)
        .u16(kps::VID_VALUE_ID, 8035)
        .u8(kps::VID_BOOLEAN, 1)
        .add(kps::TID_PROPERTY)
        .u8(kps::VID_PRESENT, 0);
    cls.add(kps::TID_CLASS_VARIANT).u16(kVidKind, 2).add(kps::TID_CLASS).addProperty(8036, 9);
    cls.add(kps::TID_CLASS_VARIANT).u16(kVidKind, 3);
    const Node logger(m_setup.createLoggerItem());
    const Node plain = logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box");
    const Node two = logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box").u16(kVidKind, 2);
    const Node twoHidden =
        logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box").u16(kVidKind, 2).u16(8035, 1);
    const Node threeHidden =
        logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box").u16(kVidKind, 3).u16(8035, 1);
    const Node twoAgain = logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box").u16(kVidKind, 2);
    const Node three = logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.box").u16(kVidKind, 3);

    const kps::Class* plainClass = schema().classOf(Item(plain));
    const kps::Class* twoClass = schema().classOf(Item(two));
    ASSERT_TRUE(plainClass && twoClass);
    EXPECT_EQ(plainClass->property(8036), nullptr);
    EXPECT_NE(twoClass->property(8036), nullptr);
    EXPECT_EQ(schema().classOf(Item(twoAgain)), twoClass);
    EXPECT_EQ(schema().classOf(Item(twoHidden))->property(kVidGain), nullptr);
    EXPECT_NE(twoClass->property(kVidGain), nullptr);
    // A variant without a class of its own is a plain copy.
    const kps::Class* threeClass = schema().classOf(Item(three));
    ASSERT_NE(threeClass, nullptr);
    EXPECT_NE(threeClass, plainClass);
    EXPECT_NE(threeClass->property(kVidGain), nullptr);
    EXPECT_EQ(schema().classOf(Item(threeHidden))->property(kVidGain), nullptr);
}

TEST_F(KpsSchema, LoggingUnitsByTheirFlagElseTheirClassOrVariant)
{
    // Only a variant makes logging units: the schema must still be asked.
    const Node plain = body().addClass("kps.plain", kTidBox).u16(kps::VID_VARIANT_VID, kVidKind);
    plain.add(kps::TID_CLASS_VARIANT).u16(kVidKind, 2).add(kps::TID_CLASS).u8(kps::VID_LOGGING_UNIT, 1);
    const Node logger(m_setup.createLoggerItem());
    struct Case
    {
        std::uint16_t kind;
        int flag;
        bool unit;
    };
    for (const Case& c : {Case{0, -1, false}, Case{2, -1, true}, Case{0, 1, true}, Case{2, 0, false}})
    {
        const Item box(logger.add(kTidBox).text(kps::VID_CLASS_NAME, "kps.plain"));
        if (c.kind != 0)
            box.setInt16(kVidKind, c.kind);
        if (c.flag >= 0)
            box.setByte(kps::VID_LOGGING_UNIT, static_cast<std::uint8_t>(c.flag));
        EXPECT_EQ(box.isLoggingUnit(), c.unit) << c.kind << " " << c.flag;
    }
}

// A logger class with a collection of boxes, each a class with defaults.
class KpsClassDefaults : public KpsSchema
{
protected:
    KpsClassDefaults()
    {
        const Node b = body();
        m_loggerClass = b.addClass("kps.logger.kpd1", kps::TID_LOGGER);
        m_boxes = m_loggerClass.addCollection("kps.box");
        m_box = b.addClass("kps.box", kTidBox);
        m_box.addProperty(kVidGain, 3);
        m_box.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8035).u16(8024, 1).u8(kps::VID_AUTO_INCREMENT, 1);
        m_box.add(kps::TID_CONSTANT).u16(kps::VID_VALUE_ID, 8037).u16(8037, 77);
        m_box.add(kps::TID_CONSTANT).u16(kps::VID_VALUE_ID, 8038).u8(kps::VID_PRESENT, 1);
    }

    Node m_loggerClass;
    Node m_boxes;
    Node m_box;
};

TEST_F(KpsClassDefaults, ANewLoggerItemGetsItsClassDefaults)
{
    m_boxes.u64(kps::VID_MINIMUM_INT, 2);
    const Item logger(m_setup.createLoggerItem());
    ASSERT_EQ(logger.childCount(kTidBox), 2);
    const Item first = logger.child(kTidBox, 0);
    const Item second = logger.child(kTidBox, 1);
    EXPECT_EQ(first.valueOr<std::uint16_t>(kVidGain, 0), 3);
    EXPECT_EQ(first.valueOr<std::uint16_t>(8035, 0), 1);
    EXPECT_EQ(second.valueOr<std::uint16_t>(8035, 0), 2);
    EXPECT_EQ(first.valueOr<std::uint16_t>(8037, 0), 77);
}

TEST_F(KpsClassDefaults, DefaultsNeverReplaceValuesAndConstantsDo)
{
    const Node logger(m_setup.createLoggerItem());
    const Node box = logger.add(kTidBox).u16(kVidGain, 9).u16(8037, 1).u16(8038, 5);
    Item(box).applyDefaults();
    EXPECT_EQ(Item(box).valueOr<std::uint16_t>(kVidGain, 0), 9);
    EXPECT_EQ(Item(box).valueOr<std::uint16_t>(8037, 0), 77);
    // A constant without a value removes it.
    EXPECT_FALSE(Item(box).hasValue(8038));
    // A previous sibling without the value counts on from the default.
    const Node next = logger.add(kTidBox);
    Item(next).applyDefaults();
    EXPECT_EQ(Item(next).valueOr<std::uint16_t>(8035, 0), 2);
}

TEST_F(KpsClassDefaults, IndexPropertiesTakeTheProgramIndexOfTheirChannel)
{
    m_loggerClass.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8100).u16(kps::VID_REFERENCE_SLOT, 5);
    m_loggerClass.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8101).u16(kps::VID_REFERENCE_SLOT, 6);
    m_box.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8102).u16(kps::VID_REFERENCE_SLOT, 7);
    const Node logger(m_setup.createLoggerItem());
    const Node maths = logger.add(269).text(kps::VID_NAME, "M").wide(4007, u"0x2 + 0x3");
    const Node other = logger.add(269).text(kps::VID_NAME, "Other").wide(4007, u"0x1");
    const Node plain = logger.add(kTidBox).text(kps::VID_NAME, "Plain");
    Item(logger).setReference(5, Item(other));
    Item(logger).setReference(6, Item(plain));
    logger.u16(8100, 77).u16(8101, 99);
    kps::IssueList issues;
    kps::MathCompiler(Item(logger), issues).compileAll();
    // Only the index property makes Other compiled; M is neither present nor named.
    EXPECT_EQ(Item(logger).valueOr<std::uint16_t>(8100, 0xFFFF), 0);
    EXPECT_EQ(Item(other).valueOr<std::uint16_t>(8207, 0xFFFF), 0);
    EXPECT_FALSE(Item(maths).hasValue(8207));
    // The item named by 8101 has nothing to compile: the value is gone.
    EXPECT_FALSE(Item(logger).hasValue(8101));
    ASSERT_EQ(issues.errorCount(), 1u);
    EXPECT_EQ(issues.issues().front().text, "Maths Compiler: 'Plain': script not specified.");
    // One item's step alone takes the item's class from the schema.
    logger.u16(8100, 5);
    kps::MathCompiler step(Item(logger), issues);
    step.collectIndexProperties(Item(logger));
    EXPECT_FALSE(Item(logger).hasValue(8100));
    // The walk takes every item below as well.
    Item(plain).setReference(7, Item(other));
    logger.u16(8100, 5);
    plain.u16(8102, 5);
    kps::walkIndexProperties(step, Item(logger));
    EXPECT_FALSE(Item(logger).hasValue(8100));
    EXPECT_FALSE(Item(plain).hasValue(8102));
}

TEST_F(KpsClassDefaults, CollectionBounds)
{
    m_boxes.u64(kps::VID_MINIMUM_INT, 0).u64(kps::VID_MAXIMUM_INT, 3).u8(kps::VID_ENABLED, 1);
    const Item logger(m_setup.createLoggerItem());
    for (int i = 0; i < 5; ++i)
        Brindle5::Item::appendItem(logger.handle(), kTidBox);
    const kps::Class* loggerClass = logger.schemaClass();
    ASSERT_NE(loggerClass, nullptr);
    const kps::ClassCollection* boxes = loggerClass->collectionForType(kTidBox);
    ASSERT_NE(boxes, nullptr);
    EXPECT_FALSE(boxes->canAdd(logger));
    EXPECT_TRUE(boxes->canRemove(logger));
    loggerClass->enforceCounts(logger);
    EXPECT_EQ(logger.childCount(kTidBox), 3);
    EXPECT_TRUE(logger.child(kTidBox, 0).canRemove());
}

TEST_F(KpsClassDefaults, CollectionsWithoutOwnBoundsAreNotEnforced)
{
    m_box.u64(kps::VID_MINIMUM_INT, 1);
    const Item logger(m_setup.createLoggerItem());
    EXPECT_EQ(logger.childCount(kTidBox), 0);
    // The class's counts still decide what may be removed; its enabled flag what may be added.
    const kps::ClassCollection* boxes = logger.schemaClass()->collectionForType(kTidBox);
    EXPECT_FALSE(boxes->isEnabled());
    EXPECT_FALSE(boxes->canAdd(logger));
}

TEST_F(KpsClassDefaults, RecordTableItemsTakeTheDefaultsOfTheirClassesFromTheLoggerDown)
{
    const Node b = body();
    m_loggerClass.addCollection("kps.table");
    const Node tableClass = b.addClass("kps.table", 267);
    tableClass.addProperty(8601, 1);
    tableClass.addCollection("kps.group");
    const Node groupClass = b.addClass("kps.group", 279);
    groupClass.addProperty(8602, 2);
    groupClass.addCollection("kps.record");
    const Node recordClass = b.addClass("kps.record", 103);
    recordClass.addProperty(8603, 3);
    recordClass.addCollection("kps.logged");
    recordClass.addCollection("kps.channel");
    b.addClass("kps.logged", 100).addProperty(8604, 4);
    b.addClass("kps.channel", 244).addProperty(8605, 5);
    const Node logger(m_setup.createLoggerItem());
    logger.add(264).u64(13514, 1);
    const Node source = logger.add(kps::TID_SOURCE).add(245, "S").u8(kps::VID_LOGGING_UNIT, 1).u16(1044, 4);
    const Node field = source.add(246, "A").u16(8054, 8).u8(6074, 8);
    const Node group = logger.add(kps::TID_LOG_GROUP, "G").u16(8057, 0).u64(13514, 1);
    Item(group.add(100)).setReference(1, Item(field));
    kps::IssueList issues;
    ASSERT_TRUE(m_setup.prepareForLogger(issues));
    const Item table = Item(logger).child(267, 0);
    const Item record = table.child(279, 0).child(103, 0);
    EXPECT_EQ(table.valueOr<std::uint16_t>(8601, 0), 1);
    EXPECT_EQ(table.child(279, 0).valueOr<std::uint16_t>(8602, 0), 2);
    EXPECT_EQ(record.valueOr<std::uint16_t>(8603, 0), 3);
    EXPECT_EQ(record.child(100, 0).valueOr<std::uint16_t>(8604, 0), 4);
    EXPECT_EQ(record.child(244, 0).valueOr<std::uint16_t>(8605, 0), 5);
    EXPECT_EQ(record.child(244, 0).reference(1), Item(field));
}

TEST_F(KpsClassDefaults, InvalidBoundsNameTheClassAndCollection)
{
    m_boxes.u64(kps::VID_MINIMUM_INT, 3).u64(kps::VID_MAXIMUM_INT, 2).wide(kps::VID_DISPLAY_NAME, u"Boxes");
    const Node logger =
        rootOf(m_setup.handle()).add(kps::TID_LOGGER).text(kps::VID_CLASS_NAME, "kps.logger.kpd1");
    try
    {
        Item(logger).applyDefaults();
        ADD_FAILURE() << "bounds accepted";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_NE(e.message().find("kps.logger.kpd1"), wxString::npos);
        EXPECT_NE(e.message().find("Boxes"), wxString::npos);
    }
}

// A template item of the setup whose children are copied into every box.
class KpsTemplates : public KpsSchema
{
protected:
    KpsTemplates()
    {
        const Node b = body();
        const Node loggerClass = b.addClass("kps.logger.kpd1", kps::TID_LOGGER);
        loggerClass.addCollection("kps.box");
        loggerClass.addCollection("kps.box.template");
        const Node box = b.addClass("kps.box", kTidBox);
        box.addCollection("kps.slot");
        box.addCollection("kps.box.template");
        box.addProperty(kVidGain, 0);
        box.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, kps::VID_NAME);
        const Node slot = b.addClass("kps.slot", kTidSlotItem);
        slot.addProperty(kVidGain, 0);
        slot.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8035).u8(6150, 1);
        const Node templ = b.addClass("kps.box.template", kps::TID_TEMPLATE);
        templ.text(kps::VID_TEMPLATED_CLASS, "kps.box").u16(kps::VID_TEMPLATE_SEARCH_TYPE, 0);
        templ.addCollection("kps.slot");
        templ.addProperty(kVidGain, 0);
        m_logger = Node(m_setup.createLoggerItem());
        m_template = m_logger.add(kps::TID_TEMPLATE).u16(kVidGain, 5);
        m_template.add(kTidSlotItem, "A").u16(kVidGain, 1).u16(8035, 10);
        m_template.add(kTidSlotItem, "B").u16(kVidGain, 2).u16(8035, 20);
        m_target = m_logger.add(kTidBox);
        m_target.add(kTidSlotItem, "stray");
    }

    const kps::Class& templateClass() { return *schema().findClass("kps.box.template"); }
    void apply() { templateClass().instantiateTemplate(Item(m_template)); }
    Item slot(int index) const { return Item(m_target).child(kTidSlotItem, index); }

    Node m_logger;
    Node m_template;
    Node m_target;
};

TEST_F(KpsTemplates, ApplyingCopiesTheTemplateChildrenInOrder)
{
    apply();
    EXPECT_EQ(Item(m_target).valueOr<std::uint16_t>(kVidGain, 0), 5);
    ASSERT_EQ(Item(m_target).childCount(kTidSlotItem), 2);
    EXPECT_EQ(slot(0).reference(kps::REF_SLOT_TEMPLATE), Item(BL5_getItem(m_template, kTidSlotItem, 0)));
    EXPECT_EQ(slot(1).reference(kps::REF_SLOT_TEMPLATE), Item(BL5_getItem(m_template, kTidSlotItem, 1)));
    EXPECT_EQ(slot(0).valueOr<std::uint16_t>(kVidGain, 0), 1);
    EXPECT_EQ(slot(1).valueOr<std::uint16_t>(8035, 0), 20);
    // Names come from the template through the reference.
    EXPECT_EQ(slot(0).name(), "A");
}

TEST_F(KpsTemplates, ApplyingAgainKeepsUserValuesUnlessTheTemplateForcesThem)
{
    apply();
    m_setup.attachUndoHandler(history);
    {
        kps::SetupUndoScope scope(&m_setup, "Again");
        apply();
    }
    EXPECT_EQ(history.count(), 0) << "a second application changed something";
    {
        kps::SetupUndoScope scope(&m_setup, "Edit");
        slot(0).setInt16(kVidGain, 42);
        slot(0).setInt16(8035, 43);
        apply();
    }
    EXPECT_EQ(slot(0).valueOr<std::uint16_t>(kVidGain, 0), 42);
    EXPECT_EQ(slot(0).valueOr<std::uint16_t>(8035, 0), 10);
}

TEST_F(KpsTemplates, AnInstanceOfADeletedTemplateChildStays)
{
    apply();
    BL5_deleteItem(BL5_getItem(m_template, kTidSlotItem, 0));
    apply();
    EXPECT_EQ(Item(m_target).childCount(kTidSlotItem), 2);
}

TEST_F(KpsTemplates, TheNearestTemplateIsFoundFromTheItem)
{
    const kps::Class* boxClass = schema().findClass("kps.box");
    ASSERT_NE(boxClass, nullptr);
    ASSERT_EQ(boxClass->templateClass, &templateClass());
    EXPECT_EQ(boxClass->findTemplateItem(Item(m_target)), Item(m_template));
    const Node own = m_target.add(kps::TID_TEMPLATE);
    EXPECT_EQ(boxClass->findTemplateItem(Item(m_target)), Item(own));
}

TEST_F(KpsTemplates, TemplateChildrenAreRemovedWithTheirReferences)
{
    const Node copied = m_target.add(kTidSlotItem).u8(kps::VID_FROM_TEMPLATE, 1);
    const Node deep = m_target.add(kTidSlotItem).add(kTidSlotItem).u8(kps::VID_FROM_TEMPLATE, 1);
    const Item user(m_logger.add(kps::TID_CHANNEL));
    user.setReference(1, Item(copied));
    schema().findClass("kps.box")->removeTemplateChildren(Item(m_target));
    EXPECT_EQ(Item(m_target).childCount(kTidSlotItem), 2);
    EXPECT_TRUE(Item(deep).isAttached());
    EXPECT_FALSE(user.hasReferenceRecord(1));
}

TEST_F(KpsTemplates, ADocumentFromElsewhereHasItsTemplatesAppliedWhenLoaded)
{
    const ulvo::String path = ulvo::fromUtf8((m_sandbox / "templated.kps").c_str());
    ASSERT_EQ(m_setup.saveDocument(path), 0);
    kps::SetupFile loaded;
    loaded.attachSchemaCache(m_cache);
    ASSERT_EQ(loaded.load(path), 0);
    const Item box(BL5_getItem(BL5_getItem(BL5_getRoot(loaded.handle()), kps::TID_LOGGER, 0), kTidBox, 0));
    ASSERT_EQ(box.childCount(kTidSlotItem), 2) << "the stray slot gives way to the template's two";
    EXPECT_EQ(box.valueOr<std::uint16_t>(kVidGain, 0), 5);
    EXPECT_EQ(box.child(kTidSlotItem, 1).name(), "B");
}

TEST_F(KpsTemplates, TemplateErrors)
{
    const kps::Class* box = schema().findClass("kps.box");
    try
    {
        box->instantiateTemplate(Item(m_template));
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), "Class is not a template: kps.box");
    }
}

} // namespace
} // namespace ryn::testing
