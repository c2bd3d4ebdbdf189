#pragma once
// The direction-neutral serialiser. A class that can be saved and loaded has one serialise routine
// taking an archive; the archive's loading flag decides whether that routine reads or writes.
// The class is the interface that document backends override and, by itself, a complete backend
// over one byte stream: binary form (raw little-endian values, length-prefixed texts) or text
// form (every value formatted as text and handed to the text operations).
#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ulvo
{

class ArchiveMemento;
class TStream;
class Variant;

class Archive
{
public:
    // Flags word bits; others are kept and ignored.
    static constexpr std::uint32_t kLoading = 0x01;
    static constexpr std::uint32_t kSaving = 0x02;
    static constexpr std::uint32_t kTextForm = 0x04;
    static constexpr std::uint32_t kTypedValues = 0x10;

    // No streams: for document backends.
    explicit Archive(std::uint32_t flags, int version = 0);
    // Reads `stream` when loading, else writes it; the caller keeps it alive.
    Archive(TStream* stream, std::uint32_t flags, int version = 0);
    // Shares the streams unless `other` owns its stream (the copy then has none); the message
    // signal keeps its connections; scratch text and context are not copied.
    Archive(const Archive& other);
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive();

    // Exactly `length` bytes, or ArchiveReadFailException.
    virtual void readBytes(char* data, int length);
    virtual void writeBytes(const char* data, int length);
    // The binary text record: a 32-bit count, a wide-text flag byte, then the text as UTF-16
    // units (the count counts units) or in the ANSI code page (the count counts bytes).
    virtual void readText(String& text);
    virtual void writeText(const String& text);
    virtual void readText(std::wstring& text);
    virtual void writeText(const std::wstring& text);
    // The text readText would give, when it is held as one byte per character (Latin-1), without
    // widening it; it lives until the next move. False when it is held otherwise.
    virtual bool readByteText(std::string_view& text);
    // A short text such as a number's, as writeText writes it; backends may take it without
    // making a String.
    virtual void writeChars(const wchar_t* text, std::size_t length);
    virtual void readUtf8(std::string& text);
    virtual void writeUtf8(const std::string& text);
    virtual void writeComment(const String& text);

    // Typed values: raw bytes in binary form (long and unsigned long take 4 bytes, long double
    // 8, as the format fixes them), else text through writeText / readText.
    virtual void writeValue(bool value);
    virtual void writeValue(char value);
    virtual void writeValue(signed char value);
    virtual void writeValue(unsigned char value);
    virtual void writeValue(short value);
    virtual void writeValue(unsigned short value);
    virtual void writeValue(int value);
    virtual void writeValue(unsigned int value);
    virtual void writeValue(long long value);
    virtual void writeValue(unsigned long long value);
    virtual void writeValue(long value);
    virtual void writeValue(unsigned long value);
    virtual void writeValue(float value);
    virtual void writeValue(double value);
    virtual void writeValue(long double value);
    virtual void readValue(bool& value);
    virtual void readValue(char& value);
    virtual void readValue(signed char& value);
    virtual void readValue(unsigned char& value);
    virtual void readValue(short& value);
    virtual void readValue(unsigned short& value);
    virtual void readValue(int& value);
    virtual void readValue(unsigned int& value);
    virtual void readValue(long long& value);
    virtual void readValue(unsigned long long& value);
    virtual void readValue(long& value);
    virtual void readValue(unsigned long& value);
    virtual void readValue(float& value);
    virtual void readValue(double& value);
    virtual void readValue(long double& value);

    // Structure. Every enterChild is followed by exactly one leaveChild, also when it answered
    // false; a named value brackets exactly one transfer. A null name is the empty name.
    virtual bool isStructured() const;
    virtual bool enterChild(const wchar_t* name);
    virtual void leaveChild();
    virtual bool hasChild(const wchar_t* name);
    virtual bool beginCData();
    virtual void endCData();
    virtual bool enterNamedValue(const wchar_t* name);
    virtual bool inNamedValue() const;
    virtual void leaveNamedValue();
    virtual bool hasNamedValue(const wchar_t* name);
    virtual void reportMessage(const String& text);
    virtual RCPtr<ArchiveMemento> createMemento();
    virtual bool enterFirstChild();
    virtual bool nextChild();
    virtual String currentName() const;
    virtual void setOption(bool option);

    std::uint32_t flags() const { return m_flags; }
    bool isLoading() const { return m_loading; }
    bool isBinary() const { return m_binary; }
    bool isTyped() const { return (m_flags & kTypedValues) != 0; }
    int version() const { return m_version; }
    int codePage() const { return m_codePage; }
    void setCodePage(int codePage) { m_codePage = codePage; }
    bool wideText() const { return m_wideText; }
    void setWideText(bool wide) { m_wideText = wide; }
    bool option() const { return m_option; }
    // Collects messages such as a file that could not be replaced.
    Signal<String>& messages() { return m_messages; }
    // The owners of the objects being serialised, innermost last: toolkit windows (Variant kind
    // 15) and guarded objects (kind 16), pushed by ArchiveContextScope. Copies start empty.
    std::vector<Variant>& context() { return m_context; }
    const std::vector<Variant>& context() const { return m_context; }

    // ArchiveException "Attempted to get invalid input stream" / "... output stream" without one.
    TStream& inputStream() const;
    TStream& outputStream() const;

    // Sets the code page from the byte-order mark at the input's start (28591 without one) and
    // leaves the input just after the mark.
    void readByteOrderMark();
    // 1200 and 1201 UTF-16 (an odd last byte is ignored), 28591 as Windows-1252, 65001 UTF-8;
    // others throw ArchiveException "Unhandled codepage". Text that decodes to nothing is decoded
    // again as Windows-1252.
    static void decodeText(const std::string& bytes, String& out, int codePage);
    // The rest of the stream, decoded.
    static void readStreamText(TStream& stream, String& out, int codePage);

    // Value transfers: read when loading, written when saving. Binary archives move raw bytes,
    // typed archives go through writeValue / readValue, text archives through the scratch text.
    // In text form an integer may be read in binary ("b101", "0b101"), hexadecimal ("0x1F",
    // "$1F", "1Fh") or decimal; reals are written as the shortest text that reads back exactly.
    void text(String& value);
    void text(std::string& utf8);
    void value(int& value);
    void value(unsigned int& value);
    void value(std::uint64_t& value);
    void value(double& value);
    void value(float& value);
    void value(bool& value);
    void serializeInt64(std::int64_t& value);
    // A point (x, y), a size (width in x, height in y) or a rectangle (x, y, width, height) of
    // integers, as the toolkit's types hold them: bare integers in that order in a binary
    // archive, else the named values "x", "y"; "width", "height"; "left", "top", "width", "height".
    template<class Point>
    void serializePoint(Point& point)
    {
        serializeInts({{L"x", &point.x}, {L"y", &point.y}});
    }
    template<class Size>
    void serializeSize(Size& size)
    {
        serializeInts({{L"width", &size.x}, {L"height", &size.y}});
    }
    template<class Rect>
    void serializeRect(Rect& rect)
    {
        serializeInts(
            {{L"left", &rect.x}, {L"top", &rect.y}, {L"width", &rect.width}, {L"height", &rect.height}});
    }
    // A named value's text read as a text archive reads it into a double or an int: from its
    // single bytes when it is held so (false when the wide text must decide), else from the
    // wide text, which gives 0 when empty and BadStringConversion when it is no number.
    static bool numberFromBytes(std::string_view bytes, double& value);
    static bool numberFromBytes(std::string_view bytes, std::int32_t& value);
    static bool numberFromBytes(std::string_view bytes, unsigned long long& value);
    static void numberFromText(const String& text, double& value);
    static void numberFromText(const String& text, std::int32_t& value);
    static void numberFromText(const String& text, unsigned long long& value);
    static Archive& saveInt(Archive& archive, const std::int32_t& value);
    // The text a text archive writes for the number, into `out`; answers its length.
    static constexpr std::size_t kNumberTextRoom = 64;
    static std::size_t numberText(bool value, wchar_t (&out)[kNumberTextRoom]);
    static std::size_t numberText(std::int32_t value, wchar_t (&out)[kNumberTextRoom]);
    static std::size_t numberText(std::uint32_t value, wchar_t (&out)[kNumberTextRoom]);
    static std::size_t numberText(std::uint64_t value, wchar_t (&out)[kNumberTextRoom]);
    static std::size_t numberText(double value, wchar_t (&out)[kNumberTextRoom]);
    // The value changes only when reading succeeds; BadStringConversion for a text that is no
    // integer.
    static Archive& loadInt(Archive& archive, std::int32_t& value);

    // A value under a name (an attribute in XML). False, the value untouched, when the name is
    // absent on loading.
    bool namedValue(const wchar_t* name, String& value);
    bool namedValue(const wchar_t* name, std::string& utf8);
    bool namedValue(const wchar_t* name, bool& value);
    bool namedValue(const wchar_t* name, int& value);
    bool namedValue(const wchar_t* name, unsigned int& value);
    bool namedValue(const wchar_t* name, std::uint64_t& value);
    bool namedValue(const wchar_t* name, double& value);
    // A stored integer, taken on loading only when it reads as one from `low` to `high`; any other
    // text, the empty one included, leaves the value as it was and answers false, as an absent
    // name does. A project or layout may have been edited by hand: what it holds is no promise.
    bool namedValueWithin(const wchar_t* name, int& value, int low, int high);
    // For a type that transfers itself through `serialize(Archive&)`.
    template<class T>
    bool serializeValue(const wchar_t* name, T& value);

    // A text inside a child element of that name, as text or as one CDATA section. False, the
    // text untouched, when the child is absent on loading.
    bool serializeNamedText(const wchar_t* name, String& value);
    bool serializeNamedCData(const wchar_t* name, String& value);
    bool childText(const wchar_t* name, String& value);
    bool childText(const wchar_t* name, std::string& utf8);
    // An object serialising itself (`serialize(Archive&)`) inside a child of that name.
    template<class T>
    bool serializeObjectChild(const wchar_t* name, T& object);

    // Lists and maps: repeated "item" children in structured archives (a vector also keeps its
    // count as "length", which only reserves space); a count and the values in flat ones.
    bool serializeNamedList(const wchar_t* name, std::vector<String>& list);
    void serializeStringList(std::vector<String>& list);
    void serializeStringList(std::list<String>& list);
    void serializeStringMap(std::map<String, String>& map);
    // Elements are texts, numbers or types with `serialize(Archive&)`. Loading a structured
    // archive reserves room for the stored "length", at most kMaxSequenceReserve elements.
    static constexpr std::size_t kMaxSequenceReserve = 4096;
    template<class T>
    void serializeSequence(std::vector<T>& elements);

    // Visits the children of one name in document order, leaving each before entering the next
    // and the last one at destruction. The name is kept, not copied: it must outlive the iterator.
    class ChildIterator
    {
    public:
        ChildIterator(Archive& archive, const wchar_t* name);
        ~ChildIterator();
        ChildIterator(const ChildIterator&) = delete;
        ChildIterator& operator=(const ChildIterator&) = delete;

        bool next();
        int count() const { return m_count; }

    private:
        Archive& m_archive;
        const wchar_t* m_name;
        bool m_entered = false;
        int m_count = 0;
    };

    // Leave guards: the leave runs on scope exit, also when a transfer throws.
    class LeaveChildGuard
    {
    public:
        explicit LeaveChildGuard(Archive& archive) : m_archive(archive) {}
        ~LeaveChildGuard() { m_archive.leaveChild(); }
        LeaveChildGuard(const LeaveChildGuard&) = delete;
        LeaveChildGuard& operator=(const LeaveChildGuard&) = delete;

    private:
        Archive& m_archive;
    };

    class LeaveNamedValueGuard
    {
    public:
        explicit LeaveNamedValueGuard(Archive& archive) : m_archive(archive) {}
        ~LeaveNamedValueGuard() { m_archive.leaveNamedValue(); }
        LeaveNamedValueGuard(const LeaveNamedValueGuard&) = delete;
        LeaveNamedValueGuard& operator=(const LeaveNamedValueGuard&) = delete;

    private:
        Archive& m_archive;
    };

protected:
    // Opens the file as the archive's own input; ArchiveInvalidFileException
    // "Failed to open "%1" for reading" when it cannot be opened.
    void openForReading(const String& path);

private:
    void serializeInts(std::initializer_list<std::pair<const wchar_t*, int*>> fields);
    template<class T>
    void transferNumber(T& value);
    template<class T>
    void saveNumber(T value);
    template<class T>
    void loadNumber(T& value);
    template<class T>
    void writeNumberText(T value);
    template<class T>
    void readNumberText(T& value);
    // The base behaviour of the typed value slots.
    template<class T>
    void writeSlot(T value);
    template<class T>
    void readSlot(T& value);
    template<class T>
    void readRaw(T& value);
    template<class T>
    void writeRaw(const T& value);
    // A count of elements about to be read from the input, each taking at least `minBytes`
    // bytes: ArchiveReadFailException when the input cannot hold them.
    void checkCount(std::uint64_t count, std::uint64_t minBytes) const;
    template<class T>
    void serializeElement(T& element);

    std::uint32_t m_flags;
    bool m_loading;
    bool m_binary;
    int m_version;
    int m_codePage = 28591;
    TStream* m_input = nullptr;
    TStream* m_output = nullptr;
    std::unique_ptr<TStream> m_ownedStream;
    String m_scratch;
    Signal<String> m_messages;
    std::vector<Variant> m_context;
    bool m_wideText = false;
    bool m_option = true;
};

template<class T>
bool Archive::serializeValue(const wchar_t* name, T& value)
{
    if (!enterNamedValue(name))
    {
        leaveNamedValue();
        return false;
    }
    LeaveNamedValueGuard leave(*this);
    value.serialize(*this);
    return true;
}

template<class T>
bool Archive::serializeObjectChild(const wchar_t* name, T& object)
{
    LeaveChildGuard leave(*this);
    if (!enterChild(name))
        return false;
    object.serialize(*this);
    return true;
}

template<class T>
void Archive::serializeElement(T& element)
{
    if constexpr (std::is_same_v<T, String> || std::is_same_v<T, std::string>)
        text(element);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        serializeInt64(element);
    else if constexpr (std::is_arithmetic_v<T>)
        value(element);
    else
        element.serialize(*this);
}

template<class T>
void Archive::serializeSequence(std::vector<T>& elements)
{
    if (isStructured())
    {
        unsigned int length = static_cast<unsigned int>(elements.size());
        if (m_loading)
        {
            length = 0;
            namedValue(L"length", length);
            elements.clear();
            // The stored count is a hint only: room for a usual list, never much on its word.
            elements.reserve(std::min<std::size_t>(length, kMaxSequenceReserve));
            for (ChildIterator item(*this, L"item"); item.next();)
            {
                elements.emplace_back();
                try
                {
                    serializeElement(elements.back());
                }
                catch (...)
                {
                    elements.pop_back();
                    throw;
                }
            }
        }
        else if (!elements.empty())
        {
            namedValue(L"length", length);
            for (T& element : elements)
            {
                LeaveChildGuard leave(*this);
                enterChild(L"item");
                serializeElement(element);
            }
        }
        return;
    }
    unsigned int count = static_cast<unsigned int>(elements.size());
    value(count);
    if (!m_loading)
    {
        for (T& element : elements)
            serializeElement(element);
        return;
    }
    checkCount(count, 1);
    elements.clear();
    for (unsigned int i = 0; i < count; ++i)
        serializeElement(elements.emplace_back());
}

} // namespace ulvo
