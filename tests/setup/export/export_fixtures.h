/*
 * Builds KVT setups item by item, has the external reader turn an exported file into text fields
 * and an image, and rebuilds the image that file should hold. A test fills a KvtSetup, runs a
 * writer on its session, passes the file name to readBack and compares the image with an
 * ExpectedCopy of the same setup. Items are handles into a session, so the struct that owns the
 * session has to outlive them. Sources and rate entries are separate children of the logger,
 * joined by equal name text.
 */
#pragma once
// Small KVT setups built item by item for the setup file writers, and the independent reader
// (read_kvtp.py) that reads the written files back.
#include "../../fixtures/fixture_folder.h"

#include "setup_item.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_string.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace exportfixtures
{

// The stored width is sizeof T, so callers name T outright: set<std::uint8_t>(item, 1050, 6)
// stores one byte, where a T deduced from the literal 6 would be int and store four.
template<class T>
void set(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

inline void setText(BL5_Item item, std::uint16_t vid, const std::string& text)
{
    BL5_setUtf8(item, vid, text.c_str());
}

inline BL5_Item append(BL5_Item parent, std::uint16_t tid)
{
    BL5_appendItems(parent, tid, 1);
    return BL5_getItem(parent, tid, BL5_getItemCount(parent, tid) - 1);
}

// A setup session with one logger item under its root.
struct KvtSetup
{
    explicit KvtSetup(std::uint16_t loggerType)
    {
        session.create();
        logger = append(session.root(), loggerType);
    }

    // A type-100 source of that kind with a type-133 rate entry unless rate is 255.
    BL5_Item source(const std::string& name, std::uint16_t kind, std::uint8_t rate = 0xFF)
    {
        BL5_Item item = append(logger, 100);
        setText(item, 1002, name);
        set<std::uint16_t>(item, 1051, kind);
        // 0xFF doubles as the no-rate mark, so an entry with that code has to be made through
        // rate() directly; this-> is needed because the parameter hides the method.
        if (rate != 0xFF)
            this->rate(name, rate);
        return item;
    }

    BL5_Item rate(const std::string& name, std::uint8_t code)
    {
        BL5_Item item = append(logger, 133);
        setText(item, 1002, name);
        set<std::uint8_t>(item, 1050, code);
        return item;
    }

    Brindle5::LegacySession session;
    BL5_Item logger = nullptr;
};

// What the reader made of one file: its fields by name and the setup image it held.
struct ReadBack
{
    bool ok = false;
    std::map<std::string, std::vector<std::string>> fields;
    // Declared before image and so destroyed after it: readBack opens image on a pointer into this
    // vector.
    std::vector<std::uint8_t> imageBytes;
    Brindle5::LegacySession image;

    // Empty both for a field the reader did not write and for one written without values;
    // std::stoll throws on text that does not start with a number.
    std::vector<long long> numbers(const std::string& name) const
    {
        std::vector<long long> values;
        const auto found = fields.find(name);
        if (found != fields.end())
            for (const std::string& text : found->second)
                values.push_back(std::stoll(text));
        return values;
    }
    long long number(const std::string& name) const
    {
        const std::vector<long long> values = numbers(name);
        return values.empty() ? -1 : values.front();
    }
    BL5_Item imageLogger(std::uint16_t tid) const { return BL5_getItem(image.root(), tid, 0); }
};

inline void readBack(const ulvo::testing::FixtureFolder& folder, const std::string& format,
                     const std::string& file, ReadBack& result, const std::string& keyHex = std::string())
{
    const std::string path = folder.path(file);
    result.ok = keyHex.empty() ? folder.generate(format, {path}, "read_kvtp.py")
                               : folder.generate(format, {path, keyHex}, "read_kvtp.py");
    if (!result.ok)
        return;
    std::ifstream text(path + ".txt");
    std::string line;
    while (std::getline(text, line))
    {
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::vector<std::string>& values = result.fields[name];
        for (std::string word; words >> word;)
            values.push_back(word);
    }
    std::ifstream image(path + ".image", std::ios::binary);
    result.imageBytes.assign(std::istreambuf_iterator<char>(image), std::istreambuf_iterator<char>());
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = result.imageBytes.size();
    location.data = result.imageBytes.data();
    result.ok = result.image.open(location) == BL5_OK;
}

inline std::vector<std::uint8_t> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The caller's setup copied as the writers copy it: type-137 children gone.
struct ExpectedCopy
{
    // With wholeRoot everything under the root of from's session is copied, otherwise from alone.
    // The copy has its own session, so tests can patch it with the changes a writer makes to its
    // image.
    ExpectedCopy(BL5_Item from, bool wholeRoot, std::uint16_t loggerType)
    {
        session.create();
        if (wholeRoot)
            BL5_copyItem(BL5_getRoot(BL5_getItemSession(from)), session.root());
        else
            BL5_copyItem(from, session.root());
        logger = BL5_getItem(session.root(), loggerType, 0);
        BL5_deleteItems(logger, 137);
    }
    BL5_Item rateItem(const std::string& name) const
    {
        return BL5_findShallowUtf8(logger, 133, 1002, name.c_str());
    }

    Brindle5::LegacySession session;
    BL5_Item logger = nullptr;
};

} // namespace exportfixtures
