/*
 * Checks the table of built-in functions as data: names, arities, flags, descriptions and the way
 * the table is shared. One long signature string is split into specs, and the table must follow
 * them entry by entry. Further tests cover the flag sets, the translation of descriptions while a
 * table is built, and first use from several threads. The last also compares the shared table with
 * the model that the parser and lookups use, which holds its own copies of the entries.
 */
#include "maths_builtinfunctions.h"

#include "ulvo_stringarg.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace
{

using ryn::MathFunction;

// The published list of signatures, in table order.
constexpr const char* kBuiltinSignatureList =
    "abs(x), sin(x), cos(x), tan(x), asin(x), acos(x), atan(x), atan2(y, x), sinh(x), cosh(x), tanh(x), "
    "asinh(x), acosh(x), atanh(x), pow(x, y), exp(x), ln(x), log(x), log10(x), log2(x), floor(x), ceil(x), "
    "frac(x), sqr(x), sqrt(x), int(x), uint(x), bool(x), real(x), raw(x), round(x), degtorad(x), "
    "radtodeg(x), max(x1 [, x2...,xN]), min(x1 [, x2...,xN]), sgn(x), mod(x, y), mask(nbits), "
    "mask(nbits,shl), combine(msb,lsb,lsb_bits), combine8(msb,lsb), combine16(msb,lsb), "
    "combine16_float32(msb,lsb), reinterpret_float32(value), reinterpret_float64(value), "
    "reinterpret_int(value), reinterpret_uint(value), complement(value,nbits), eswap16(value), "
    "eswap32(value), eswap64(value), bitrev8(value), bitrev16(value), bitrev32(value), bitrev64(value), "
    "invalid(), is_valid(expr), rational1(x, a, b, c, d), can_decode_le(offset, nbits, w1, w2, w3, w4, "
    "words_bigendian), can_decode_be(offset, nbits, w1, w2, w3, w4, words_bigendian), avg(value1 "
    "[,value2...,valueN]), avg_nonzero(value1 [,value2...,valueN]), if(x, true_expr, false_expr), usecs(), "
    "msecs(), seconds(), sample_pos(), sample_count(), sample_count(channel), rate_hz(), rate_hz(channel), "
    "rate_seconds(), rate_seconds(channel), metres_abs(), lap(), lap_start_seconds(), lap_end_seconds(), "
    "lap_seconds(), lap_start_metres(), lap_end_metres(), lap_metres(), layer_seconds(), layer_metres(), "
    "is_lap_start(), lap_duration_seconds(), lap_duration_seconds(lap), integrate(expr), integrate(expr, "
    "reset), integrate_lap(expr), integrate_add(expr), integrate_sum(expr), derivative(expr), "
    "derivative(expr, window), delta(expr), abs_delta(expr), declick(expr, threshold, max_width), "
    "declick_if(expr, condition), prev(expr), prev(), at_sample(expr, sample), at_seconds(expr, seconds), "
    "at_seconds_lerp(expr, seconds), filter_lp(expr, hz), filter_lp(expr, hz, taps), filter_hp(expr, hz), "
    "filter_hp(expr, hz, taps), filter_bs(expr, a_hz, b_hz), filter_bs(expr, a_hz, b_hz, taps), "
    "filter_bp(expr, a_hz, b_hz), filter_bp(expr, a_hz, b_hz, taps), filter_gaussian(expr), "
    "filter_gaussian(expr, taps), filter_avg(expr), filter_avg(expr, taps), gps_haversine_metres(lon1, lat1, "
    "lon2, lat2), gps_haversine_delta(lon, lat, limit), noise(x), noise_gaussian(x), g_correct_x(x, y, z, "
    "cx, cy, cz, r), g_correct_y(x, y, z, cx, cy, cz, r), g_correct_z(x, y, z, cx, cy, cz, r), layer(expr1) "
    "expr2";

// Cuts the list at commas outside brackets. In "atan2(y, x), sinh(x)" the first comma is at depth
// 1 and stays, and the second is at depth 0 and ends a spec.
std::vector<std::string> splitBuiltinSignatures()
{
    std::vector<std::string> specs;
    std::string current;
    int depth = 0;
    for (const char* c = kBuiltinSignatureList; *c; ++c)
    {
        // Adds 1 for an opening bracket and takes 1 off for a closing one. Inside "max(x1 [,
        // x2...,xN])" the depth reaches 2 and is back at 0 after the last parenthesis.
        depth += (*c == '(' || *c == '[') - (*c == ')' || *c == ']');
        if (*c == ',' && depth == 0)
        {
            specs.push_back(current);
            current.clear();
            continue;
        }
        // Drops blanks at the start of a spec but keeps inner ones, which "layer(expr1) expr2"
        // needs to match its entry.
        if (!(current.empty() && *c == ' '))
            current += *c;
    }
    // The last signature has no comma after it, so it is added here.
    specs.push_back(current);
    return specs;
}

// Derives the arity from the text of a signature. A square bracket marks optional further
// arguments and gives -1, the table's value for a variable count.
std::int32_t aritySpelledBy(const std::string& spec)
{
    if (spec.find('[') != std::string::npos)
        return -1;
    // Takes what lies between the first pair of parentheses and counts commas: "y, x" has one and
    // gives 2, "invalid()" is empty and gives 0. Text after the parenthesis, as in the layer
    // entry, plays no part.
    const std::string inside = spec.substr(spec.find('(') + 1, spec.find(')') - spec.find('(') - 1);
    return inside.empty() ? 0 : static_cast<std::int32_t>(std::count(inside.begin(), inside.end(), ',')) + 1;
}

TEST(BuiltinMathFunctions, TableFollowsThePublishedListInOrderArityAndName)
{
    const std::vector<std::string> specs = splitBuiltinSignatures();
    const std::vector<MathFunction>& table = ryn::builtinMathFunctions();
    // Both sizes are settled before the loop, which indexes the table by the position in the spec
    // list.
    ASSERT_EQ(specs.size(), ryn::kBuiltinMathFunctionCount);
    ASSERT_EQ(table.size(), ryn::builtinMathFunctionCount());
    // Holds name and arity together, because overloads such as mask(nbits) and mask(nbits,shl)
    // share a name and are told apart by their count.
    std::set<std::pair<ulvo::String, std::int32_t>> seen;
    for (std::size_t i = 0; i < specs.size(); ++i)
    {
        const MathFunction& entry = ryn::builtinMathFunctionAt(i);
        SCOPED_TRACE(specs[i]);
        // Compares addresses: access by index must hand out the element of the shared table and
        // not a copy.
        EXPECT_EQ(&entry, &table[i]);
        EXPECT_EQ(entry.spec, ulvo::String(specs[i]));
        EXPECT_EQ(entry.name, ulvo::String(specs[i].substr(0, specs[i].find('('))));
        EXPECT_EQ(entry.arity, aritySpelledBy(specs[i]));
        EXPECT_TRUE(seen.insert({entry.name, entry.arity}).second);
        EXPECT_TRUE(entry.enabled);
        EXPECT_FALSE(entry.description.empty());
        EXPECT_EQ(entry.lookupTable, nullptr);
        // The first 63 entries, from abs to if, work on their arguments alone and so carry no
        // flags.
        if (i < 63)
        {
            EXPECT_EQ(entry.flags, 0);
        }
    }
}

TEST(BuiltinMathFunctions, FlagsOfTheContextHistoryAndFilterEntries)
{
    std::map<std::int32_t, int> flagCounts;
    for (const MathFunction& entry : ryn::builtinMathFunctions())
        ++flagCounts[entry.flags];
    // Maps a combination of flag bits to the number of entries that have it. The counts add up to
    // 122, so an entry added to the table changes this map too.
    const std::map<std::int32_t, int> expected{{0, 70}, {1, 10}, {2, 16}, {5, 8},
                                               {6, 1},  {9, 1},  {13, 4}, {18, 12}};
    EXPECT_EQ(flagCounts, expected);
    // The pair of name and arity must be in the model, as the found entry is read at once.
    const auto flagsOf = [](const char* name, std::int32_t arity)
    { return ryn::builtinMathFunctionModel()->findFunction(name, arity)->flags; };
    EXPECT_EQ(flagsOf("integrate_lap", 1), MathFunction::NeedsHistory | MathFunction::NeedsLaps);
    EXPECT_EQ(flagsOf("gps_haversine_delta", 3), MathFunction::NeedsHistory);
    EXPECT_EQ(flagsOf("metres_abs", 0), MathFunction::NeedsTimeBase | MathFunction::NeedsDistance);
    EXPECT_EQ(flagsOf("layer_metres", 0),
              MathFunction::NeedsTimeBase | MathFunction::NeedsLaps | MathFunction::NeedsDistance);
    EXPECT_EQ(flagsOf("filter_avg", 2), MathFunction::NeedsHistory | MathFunction::IsFilter);
    EXPECT_EQ(flagsOf("layer", 1), 0);
}

// Marks translated text with a prefix, so a test can tell which fields went through the callback.
void prefixBuiltinTranslation(void*, const ulvo::String& text, ulvo::String& translated)
{
    translated = ulvo::String("T:") + text;
}

TEST(BuiltinMathFunctions, OnlyDescriptionsAreTranslatedAndTheVectorHoldsExactlyTheTable)
{
    // The callback has to be in place before the build, which is when the descriptions are
    // translated.
    ulvo::setTranslationCallback(nullptr, &prefixBuiltinTranslation);
    const std::vector<MathFunction> built = ryn::buildBuiltinMathFunctions();
    // Taken out again before the first assertion, so a failing one cannot leave the prefix active
    // for later tests.
    ulvo::setTranslationCallback(nullptr, nullptr);
    ASSERT_EQ(built.size(), ryn::kBuiltinMathFunctionCount);
    // Capacity equal to the count shows that the space was reserved exactly and the vector did not
    // grow past it.
    EXPECT_EQ(built.capacity(), ryn::kBuiltinMathFunctionCount);
    EXPECT_EQ(built[0].name, L"abs");
    EXPECT_EQ(built[0].spec, L"abs(x)");
    EXPECT_EQ(built[0].description, L"T:Returns the absolute value of 'x', |x|.");
    // A second build gives its entries new uuids, so they identify an entry of one table and not a
    // function across builds.
    EXPECT_NE(built[0].uuid, ryn::builtinMathFunctionAt(0).uuid);
}

TEST(BuiltinMathFunctions, ConcurrentFirstUseSeesOneTableAndTheModelCopiesIt)
{
    // Each thread writes its own slot, so the vector needs no lock, and the slots are read after
    // the joins.
    std::vector<const std::vector<MathFunction>*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ryn::builtinMathFunctions(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto* table : seen)
        EXPECT_EQ(table, seen[0]);

    const auto model = ryn::builtinMathFunctionModel();
    // Repeated calls return the same model object, so lookups made at different times reach the
    // same entries.
    EXPECT_EQ(model, ryn::builtinMathFunctionModel());
    ASSERT_EQ(static_cast<std::size_t>(model->count()), ryn::kBuiltinMathFunctionCount);
    for (int row = 0; row < model->count(); ++row)
    {
        const MathFunction& entry = ryn::builtinMathFunctionAt(static_cast<std::size_t>(row));
        // The model's entry lives at another address yet has the same uuid and implementation,
        // which shows a copy of the shared table and not a second build.
        EXPECT_NE(model->element(row).get(), &entry);
        EXPECT_EQ(model->element(row)->uuid, entry.uuid);
        EXPECT_EQ(model->element(row)->implementation, entry.implementation);
    }
}

} // namespace
