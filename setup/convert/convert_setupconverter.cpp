#include "convert_setupconverter.h"

#include "convert_ids.h"

#include "setup_class.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_uniqueid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn::kps
{
namespace
{

using namespace convert;

// Parent before children, children type group by type group and by position.
template<class Visit>
void walkTree(const Item& item, const Visit& visit)
{
    if (!item.isAttached())
        return;
    visit(item);
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            walkTree(item.child(type, i), visit);
}

std::uint32_t largestUniqueId(const Item& top)
{
    std::uint32_t largest = 0;
    walkTree(top, [&largest](const Item& item) { largest = std::max(largest, uniqueId(item)); });
    return largest;
}

Item rootOf(const SetupFile& file)
{
    return Item(BL5_getRoot(file.handle()));
}

ulvo::String tr(const char* text)
{
    return ulvo::translate(ulvo::fromUtf8(text));
}

} // namespace

ConversionParameters::ConversionParameters() = default;
ConversionParameters::~ConversionParameters() = default;

std::unique_ptr<SetupFile> createBaseSetup(SetupFile& descriptor, IssueList& issues)
{
    std::vector<std::uint8_t> image = descriptor.readDescriptor();
    if (image.empty() && !descriptor.writeImage(image, issues))
        return nullptr;
    auto base = std::make_unique<SetupFile>();
    base->attachSchemaCache(descriptor.schemaCache());
    base->loadDescriptorImage(image.data(), image.size());
    return base;
}

bool convertSetup(ConversionParameters& parameters)
{
    if (!parameters.source)
    {
        parameters.issues.add(ulvo::logging::Level::Error,
                              tr("Source setup not specified in conversion parameters."));
        return false;
    }
    if (!parameters.destinationDescriptor)
    {
        parameters.issues.add(ulvo::logging::Level::Error,
                              tr("Destination descriptor not specified in conversion parameters."));
        return false;
    }
    const std::unique_ptr<SetupFile> sourceDescriptor = parameters.source->descriptorSetup();
    if (!sourceDescriptor)
    {
        parameters.issues.add(ulvo::logging::Level::Error,
                              tr("Could not extract descriptor from source setup"));
        return false;
    }
    std::unique_ptr<SetupFile> newSetup =
        createBaseSetup(*parameters.destinationDescriptor, parameters.issues);
    if (!newSetup)
    {
        parameters.issues.add(ulvo::logging::Level::Error,
                              tr("Could not create base setup from destination descriptor"));
        return false;
    }
    SetupConverter converter(*parameters.source, *newSetup, *sourceDescriptor,
                             *parameters.destinationDescriptor, parameters.issues);
    if (!converter.run(parameters))
        return false;
    parameters.result = std::move(newSetup);
    return true;
}

SetupConverter::SetupConverter(SetupFile& source, SetupFile& newSetup, SetupFile& sourceDescriptor,
                               SetupFile& destinationDescriptor, IssueList& issues)
    : m_source(source), m_new(newSetup), m_sourceDescriptor(sourceDescriptor),
      m_destinationDescriptor(destinationDescriptor), m_issues(issues), m_sourceLogger(source.loggerItem()),
      m_newLogger(newSetup.loggerItem())
{
}

bool SetupConverter::run(ConversionParameters& parameters)
{
    parameters.sourceDescription = m_source.displayNameWithVersion();
    parameters.destinationDescription = m_new.displayNameWithVersion();
    renumberUniqueIds();
    excludeDescriptorItems();
    matchRoots();
    matchingPasses();
    remapTriggerNumbers();
    renameConflicts();
    copyLinkedItems();
    numberCopiedTriggers();
    copyRootItems();
    relinkReferences();
    removeMissingLoggedSources();
    setFinalCounter();
    m_new.prepareForLogger(m_issues);
    reportRemovedItems();
    return m_issues.errorCount() == 0;
}

void SetupConverter::warning(const ulvo::String& text, const Item& item)
{
    m_issues.add(Issue(text, item, ulvo::logging::Level::Warning));
}

void SetupConverter::info(const ulvo::String& text, const Item& item)
{
    m_issues.add(Issue(text, item, ulvo::logging::Level::Info));
}

void SetupConverter::debug(const ulvo::String& text, const Item& item)
{
    m_issues.add(Issue(text, item, ulvo::logging::Level::Debug));
}

ulvo::String SetupConverter::kindName(const Item& item) const
{
    const Class* itemClass = item.schemaClass();
    const auto classText = [itemClass]() -> ulvo::String
    {
        if (!itemClass)
            return {};
        if (!itemClass->displayName.empty())
            return itemClass->displayName;
        return ulvo::fromUtf8(itemClass->name.c_str());
    };
    const std::uint16_t type = item.type();
    if (type != TID_SOURCE && !classText().empty())
        return classText();
    switch (type)
    {
    case TID_SOURCE:
    {
        const std::uint16_t parentType = item.parent().type();
        return tr(parentType == TID_LOGGER      ? "Sources"
                  : parentType == TID_LOG_GROUP ? "Logged Source"
                                                : "Source");
    }
    case kTidFunctionTable:
        return tr("Function Table");
    case kTidLookupEntry:
        return tr("Lookup Table Entry");
    case kTidStringTable:
        return tr("String Table");
    case 161:
        return tr("A2D");
    case 222:
        return tr("Serial");
    case 224:
        return tr("CAN");
    case 233:
        return tr("Multiplexor");
    case 244:
        return tr("Channel");
    case 245:
        return tr("Message");
    case 246:
        return tr("Signal");
    case TID_RECORD_TABLE:
        return tr("Trigger");
    case 265:
        return tr("Protocol");
    case TID_CONDITION:
        return tr("Condition");
    case TID_LOG_GROUP:
        return tr("Log Group");
    case 278:
        return tr("Multiplex Group");
    default:
        break;
    }
    if (!classText().empty())
        return classText();
    return ulvo::translate(L"Item (%0)").arg(type);
}

const char* SetupConverter::keyName(std::uint16_t vid)
{
    switch (vid)
    {
    case VID_NAME:
        return "VID_NAME";
    case VID_UUID_STR:
        return "VID_UUID_STR";
    case VID_SEMANTIC:
        return "VID_SEMANTIC";
    default:
        return "VID";
    }
}

bool SetupConverter::excluded(const Item& item) const
{
    return item.type() == kTidLookupEntry || m_excluded.count(item.handle()) != 0;
}

SetupConverter::Match* SetupConverter::entryOf(BL5_Item item) const
{
    const auto found = m_itemMap.find(item);
    return found == m_itemMap.end() ? nullptr : found->second;
}

bool SetupConverter::linked(const Item& item) const
{
    const Match* entry = entryOf(item.handle());
    return entry && Item::isAttached(entry->source) && Item::isAttached(entry->destination);
}

bool SetupConverter::linkedPair(const Item& a, const Item& b) const
{
    if (!a.isAttached() || !b.isAttached())
        return false;
    const Match* entry = entryOf(a.handle());
    return entry && ((entry->source == a.handle() && entry->destination == b.handle()) ||
                     (entry->source == b.handle() && entry->destination == a.handle()));
}

void SetupConverter::markHandled(const Item& item)
{
    walkTree(item, [this](const Item& each) { m_handled.insert(each.handle()); });
}

void SetupConverter::renumberUniqueIds()
{
    const std::uint32_t largest = std::max(largestUniqueId(rootOf(m_source)), largestUniqueId(rootOf(m_new)));
    std::uint32_t next = largest + 1;
    walkTree(m_newLogger,
             [&](const Item& item)
             {
                 const std::uint32_t id = uniqueId(item);
                 if (id == 0 || id > largest)
                     return;
                 BL5_Item* list = nullptr;
                 int count = 0;
                 BL5_findAllReferences(item.handle(), &list, &count, nullptr);
                 // The list lasts only until the next call: taken out first.
                 const std::vector<BL5_Item> references(list, list + std::max(count, 0));
                 for (const BL5_Item reference : references)
                     if (uniqueId(Item(reference)) == id)
                         setUniqueId(Item(reference), next);
                 setUniqueId(item, next);
                 ++next;
             });
    setUniqueIdCounter(m_new.handle(), next);
}

void SetupConverter::excludeDescriptorItems()
{
    for (const Item& logger : {m_sourceLogger, m_newLogger})
        for (const std::uint16_t type : {kTidDescriptorImage, kTidDescriptorPart})
            for (int i = 0; i < logger.childCount(type); ++i)
                if (const Item child = logger.child(type, i))
                    m_excluded.insert(child.handle());
}

void SetupConverter::setFinalCounter()
{
    const std::uint32_t largest = largestUniqueId(rootOf(m_new));
    const std::uint32_t counter = uniqueIdCounter(m_source.handle());
    if (counter >= largest)
        setUniqueIdCounter(m_new.handle(), counter);
}

void SetupConverter::reportRemovedItems()
{
    for (const BL5_Item handle : m_unmatchedOrder)
    {
        const Item item(handle);
        if (m_unmatchedSources.count(handle) == 0 || handled(item))
            continue;
        std::string text = item.utf8(VID_NAME);
        const std::string semantic = item.utf8(VID_SEMANTIC);
        if (!semantic.empty())
            text = text.empty() ? semantic : text + " [" + semantic + "]";
        warning(
            tr("%0 \"%1\" could not be matched to an item in the new version's descriptor so removed from "
               "the setup")
                .arg(kindName(item))
                .arg(text));
        // Reported once, however often the passes ran.
        m_unmatchedSources.erase(handle);
    }
}

} // namespace ryn::kps
