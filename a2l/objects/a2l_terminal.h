#pragma once
// The leaf values of the A2L model: integers and reals of fixed widths, quoted strings and
// identifiers. A value read from a file keeps its token; only a changed value gets new text.
#include "a2l_object.h"
#include "a2l_symbol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace A2L
{

class NumberBase : public Terminal
{
public:
    // The kind of number token the value was read from or is written as: decimal or hex.
    std::int32_t format = static_cast<std::int32_t>(Symbol::decimal);

protected:
    using Terminal::Terminal;

    // Here rather than in the derived classes, where they would cost a word each: whether the
    // value the first token read as is kept, so that writing need not read it again, and whether
    // that token was out of an integer class's range.
    bool m_readCached = false;
    bool m_readOutOfRange = false;
};

template<class T>
class Number : public NumberBase
{
public:
    T value{};

protected:
    using NumberBase::NumberBase;
};

template<class T>
class Integer : public Number<T>
{
public:
    static_assert(std::is_integral_v<T>);
    static constexpr std::uint16_t kTypeCode =
        (std::is_signed_v<T> ? Code::SignedInteger : Code::UnsignedInteger) + sizeof(T);

    explicit Integer(Object* parent) : Number<T>(parent, typeField(kTypeCode)) {}

    void parse(Context& context) override;
    void write(Context& context) override;
    // The text a new or changed value is written as, in its format.
    std::string numberText() const;

private:
    // What the first token read as; a token out of the class's range is written back as read
    // while the value stays as it was.
    T m_valueAtRead{};
};

template<class T>
class Float : public Number<T>
{
public:
    static_assert(std::is_floating_point_v<T>);
    static constexpr std::uint16_t kTypeCode = Code::Real + sizeof(T);

    explicit Float(Object* parent) : Number<T>(parent, typeField(kTypeCode)) {}

    void parse(Context& context) override;
    void write(Context& context) override;
    // The shortest text in the layout of C's %g that reads back as the value (at least 6
    // significant digits as %g gives them). InternalError for NaN and infinity.
    std::string numberText() const;

private:
    // What the first token read as.
    T m_valueAtRead{};
};

extern template class Integer<signed char>;
extern template class Integer<unsigned char>;
extern template class Integer<short>;
extern template class Integer<unsigned short>;
extern template class Integer<int>;
extern template class Integer<unsigned int>;
extern template class Integer<std::int64_t>;
extern template class Integer<std::uint64_t>;
extern template class Float<float>;
extern template class Float<double>;

// The shortest text in the layout of C's %g, with at least the 6 significant digits %g gives,
// that reads back as the value. InternalError for NaN and infinity.
std::string shortestRealText(double value);
std::string shortestRealText(float value);

class String : public Terminal
{
public:
    static constexpr std::uint16_t kTypeCode = Code::String;

    explicit String(Object* parent) : Terminal(parent, typeField(kTypeCode)) {}

    void parse(Context& context) override;
    void write(Context& context) override;

    // The own text when set, else the text of the token read.
    std::string_view text() const;
    // Also gives a token read from the file the new text.
    void setText(std::string_view text);

private:
    // Set only when the model gives a text: the millions read from a file keep their token's.
    std::unique_ptr<std::string> m_text;
};

class Identifier : public Terminal
{
public:
    static constexpr std::uint16_t kTypeCode = Code::Identifier;

    explicit Identifier(Object* parent) : Terminal(parent, typeField(kTypeCode)) {}

    void parse(Context& context) override;
    // IllegalIdentifierError for an identifier never read nor set.
    void write(Context& context) override;

    std::string_view text() const;
    // IllegalIdentifierError, changing nothing, unless the lexer reads the text as one identifier.
    void setText(std::string_view text);
    void setText(const char* text) { setText(std::string_view(text)); }

    static bool isValid(std::string_view text);

private:
    // Set only when the model gives a text: the millions read from a file keep their token's.
    std::unique_ptr<std::string> m_text;
};

} // namespace A2L
