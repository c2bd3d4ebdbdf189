#pragma once
// The library's tagged value: a 32-bit kind and one 64-bit payload word. Values up to 64 bits
// live in the word; larger ones on the heap, owned by the Variant alone and deep-copied.
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ulvo_colourtext.h"
#include "ulvo_exception.h"
#include "ulvo_icon.h"
#include "ulvo_string.h"

// Bitmaps, fonts and toolkit colours are window types; only code that includes their headers
// makes or reads such Variants, so the Variant itself stays headless.
class wxBitmap;
class wxColour;
class wxFont;

namespace ulvo
{

class Variant;

// Texts ordered by their UTF-16 code units, as the keys of maps and settings are.
struct Utf16Less
{
    bool operator()(const String& left, const String& right) const;
};

// -1, 0 or 1 by UTF-16 code units; a proper prefix sorts first.
int compareUtf16(const String& left, const String& right);

using VariantList = std::vector<Variant>;
using VariantMap = std::map<String, Variant, Utf16Less>;
using ByteVector = std::vector<unsigned char>;

// Two Variants that cannot be ordered: "Invalid types for comparison".
class ComparisonException : public Exception
{
public:
    ComparisonException();
};

// A Variant does not hold the kind an operation needs: "Invalid variant type".
class VariantTypeException : public Exception
{
public:
    VariantTypeException();
};

class Variant
{
public:
    enum class Kind : std::int32_t
    {
        Null = 0,
        Empty = 1,
        Bool = 3,
        Int32 = 4,
        UInt32 = 5,
        Int64 = 6,
        UInt64 = 7,
        Double = 9,
        Float = 10,
        Pointer = 13,
        Colour = 14,
        Handle = 15,
        Address = 16,
        String = 17,
        Utf8String = 18,
        Bitmap = 19,
        Font = 20,
        Icon = 21,
        Bytes = 22,
        Map = 23,
        List = 24,
        HexInteger = 25,
    };

    // 64-bit values held but not owned.
    struct Handle
    {
        std::uint64_t value;
    };
    struct Address
    {
        std::uint64_t value;
    };

    Variant() noexcept : kind_(Kind::Empty) { payload_.word = 0; }
    // Integers narrower than 32 bits are kept as Int32. A template, so that a pointer (a text
    // literal) never converts to bool.
    template<std::integral T>
    Variant(T value);
    Variant(double value);
    Variant(float value);
    // Only an untyped pointer: a text literal must not become an address.
    template<class T>
    requires std::is_void_v<T>
    explicit Variant(T* pointer);
    explicit Variant(Handle handle);
    explicit Variant(Address address);
    Variant(const String& text);
    Variant(const ColourRgba<unsigned char>& colour);
    Variant(const gui::wx::Icon& icon);
    Variant(ByteVector bytes);
    Variant(VariantMap map);
    Variant(VariantList list);
    // The toolkit colour (packed red in bits 0-7 up to alpha in bits 24-31).
    template<class T>
    requires std::same_as<T, wxColour>
    explicit Variant(const T& colour);
    template<class T>
    requires std::same_as<T, wxBitmap> || std::same_as<T, wxFont>
    explicit Variant(const T& object);

    static Variant fromString(const String& text);
    static Variant fromUtf8(std::string utf8);
    static Variant hexInteger(std::uint32_t value);

    Variant(const Variant& other);
    Variant(Variant&& other) noexcept : kind_(other.kind_), payload_(other.payload_)
    {
        other.kind_ = Kind::Empty;
        other.payload_.word = 0;
    }
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            kind_ = other.kind_;
            payload_ = other.payload_;
            other.kind_ = Kind::Empty;
            other.payload_.word = 0;
        }
        return *this;
    }
    ~Variant() { clear(); }

    // Releases the payload; the Variant becomes Empty.
    void clear()
    {
        if (kind_ >= Kind::String && kind_ <= Kind::List)
            release();
        kind_ = Kind::Empty;
        payload_.word = 0;
    }

    void setBool(bool value);
    void setInt32(std::int32_t value);
    void setUInt32(std::uint32_t value);
    void setInt64(std::int64_t value);
    void setUInt64(std::uint64_t value);
    void setDouble(double value);
    void setColour(const ColourRgba<unsigned char>& colour);
    void setString(const String& text);
    void setMap(VariantMap map);
    void setList(VariantList list);
    void setNull();
    void setEmpty();

    Kind kind() const { return kind_; }

    // Conversions never throw; a failed one gives the zero value and reports through `ok`.
    bool toBool(bool* ok = nullptr) const;
    String toString(bool* ok = nullptr) const;
    std::int32_t toInt(bool* ok = nullptr) const;
    std::uint32_t toUInt(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    std::int64_t toInt64() const;
    std::uint64_t toUInt64() const;
    float toFloat() const;
    ColourRgba<unsigned char> toColour() const;
    // A List (Map), or a text read as JSON into one.
    bool toList(VariantList& list) const;
    VariantList toList(bool* ok = nullptr) const;
    bool toMap(VariantMap& map) const;
    VariantMap toMap(bool* ok = nullptr) const;
    gui::wx::Icon toIcon() const;
    bool toIcon(gui::wx::Icon& icon) const;
    void* toPointer() const;
    // The bytes of a byte-array Variant; empty for every other kind.
    ByteVector toBytes() const;
    template<class T = wxBitmap>
    requires std::same_as<T, wxBitmap> T toBitmap()
    const;
    template<class T>
    requires std::same_as<T, wxBitmap>
    bool toBitmap(T& bitmap) const;
    template<class T = wxFont>
    requires std::same_as<T, wxFont> T toFont()
    const;

    // JSON text without white space; `ok` is false when some part has no JSON form, and the
    // text is then empty.
    String toJson(bool* ok = nullptr) const;

    bool equals(const Variant& other) const;
    bool equalsSameKind(const Variant& other) const;
    // -1, 0 or 1. Numbers compare by value across kinds, NaN after every number; throws
    // ComparisonException for values that have no order.
    int compare(const Variant& other) const;
    bool lessThan(const Variant& other) const { return compare(other) < 0; }
    friend bool operator==(const Variant& left, const Variant& right) { return left.equals(right); }

private:
    // The JSON reader fills maps and lists in place.
    friend class VariantJsonBuilder;

    // Owner of a toolkit object (bitmap or font) whose type only window code knows.
    class ToolkitObject
    {
    public:
        virtual ~ToolkitObject() = default;
        virtual ToolkitObject* clone() const = 0;
        virtual bool equals(const ToolkitObject& other) const = 0;
    };
    template<class T>
    class ToolkitValue;

    union Payload
    {
        std::uint64_t word;
        bool boolean;
        std::int32_t int32;
        std::uint32_t uint32;
        std::int64_t int64;
        double real;
        float real32;
        String* text;
        std::string* utf8;
        ToolkitObject* object;
        gui::wx::Icon* icon;
        ByteVector* bytes;
        VariantMap* map;
        VariantList* list;
    };

    Variant(Kind kind, ToolkitObject* object) noexcept : kind_(kind) { payload_.object = object; }
    // The heap payload of kinds String to List.
    void release();
    void setWord(Kind kind, std::uint64_t word);
    void copyFrom(const Variant& other);
    bool isText() const { return kind_ == Kind::String || kind_ == Kind::Utf8String; }
    bool isNumeric() const { return kind_ >= Kind::Bool && kind_ <= Kind::Float; }
    String text() const;
    // The text kinds as read for numbers and truth values.
    std::optional<String> numberText() const;
    bool equalsOther(const Variant& other) const;
    bool appendJson(std::wstring& out) const;
    int compareOther(const Variant& other) const;

    Kind kind_;
    Payload payload_;
};

template<class T>
class Variant::ToolkitValue final : public ToolkitObject
{
public:
    explicit ToolkitValue(const T& value) : value(value) {}
    ToolkitObject* clone() const override { return new ToolkitValue(value); }
    bool equals(const ToolkitObject& other) const override
    {
        if constexpr (std::equality_comparable<T>)
            return value == static_cast<const ToolkitValue&>(other).value;
        else
            return false;
    }

    T value;
};

template<std::integral T>
Variant::Variant(T value) : kind_(Kind::Empty)
{
    payload_.word = 0;
    if constexpr (std::same_as<T, bool>)
        setBool(value);
    else if constexpr (sizeof(T) < sizeof(std::int32_t) || (sizeof(T) == 4 && std::is_signed_v<T>))
        setInt32(value);
    else if constexpr (sizeof(T) == 4)
        setUInt32(value);
    else if constexpr (std::is_signed_v<T>)
        setInt64(value);
    else
        setUInt64(value);
}

template<class T>
requires std::is_void_v<T> Variant::Variant(T* pointer) : kind_(Kind::Pointer)
{
    payload_.word = reinterpret_cast<std::uintptr_t>(pointer);
}

template<class T>
requires std::same_as<T, wxColour> Variant::Variant(const T& colour)
    : Variant(ColourRgba<unsigned char>{colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()})
{
}

template<class T>
requires std::same_as<T, wxBitmap> || std::same_as<T, wxFont> Variant::Variant(const T& object)
    : Variant(std::same_as<T, wxBitmap> ? Kind::Bitmap : Kind::Font, new ToolkitValue<T>(object))
{
}

template<class T>
requires std::same_as<T, wxBitmap> T Variant::toBitmap()
const
{
    T bitmap;
    toBitmap(bitmap);
    return bitmap;
}

template<class T>
requires std::same_as<T, wxBitmap>
bool Variant::toBitmap(T& bitmap) const
{
    if (kind_ != Kind::Bitmap)
        return false;
    bitmap = static_cast<const ToolkitValue<T>*>(payload_.object)->value;
    return true;
}

template<class T>
requires std::same_as<T, wxFont> T Variant::toFont()
const
{
    if (kind_ != Kind::Font)
        return T();
    return static_cast<const ToolkitValue<T>*>(payload_.object)->value;
}

} // namespace ulvo
