#include "ulvocom_rationalfunction.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using ulvocom::RationalFunction;
using ulvocom::Var;

namespace
{

Var rfInt(std::int64_t value)
{
    return Var::fromSigned(value, Var::kI32);
}

Var rfReal(double value)
{
    return Var::fromDouble(value);
}

} // namespace

TEST(RationalFunction, LinearTermTexts)
{
    struct Case
    {
        Var coefficient;
        Var constant;
        const wchar_t* text;
    };
    const Case cases[] = {
        {rfInt(2), rfInt(0), L"2 * x"}, {rfInt(2), rfInt(-3), L"2 * x - 3"},
        {rfInt(0), rfInt(7), L"7"},     {rfInt(2), rfInt(5), L"2 * x + 5"},
        {rfInt(0), rfInt(0), L"0"},     {rfReal(1.5), rfReal(-0.25), L"1.5 * x - 0.25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ulvocom::linearTermText(c.coefficient, c.constant), c.text);
}

TEST(RationalFunction, TextsOfTheForms)
{
    EXPECT_EQ(RationalFunction(rfInt(2), rfInt(0)).toString(), L"2 * x");
    EXPECT_EQ(RationalFunction::reciprocal(rfReal(4), rfReal(1)).toString(), L"4 / (1 * x + 1)");
    EXPECT_EQ(RationalFunction::fromCoefficients(rfInt(1), rfInt(2), rfInt(0), rfInt(3)).toString(),
              L"(1 * x + 2) / 3");
}

TEST(RationalFunction, EvaluateKindsAndZeroDenominator)
{
    EXPECT_EQ(RationalFunction(rfReal(2), rfReal(1)).evaluate(rfInt(3)).toDouble(), 7.0);
    const Var integer = RationalFunction(rfInt(3), rfInt(1)).evaluate(rfInt(4));
    EXPECT_EQ(integer.type(), Var::kI32);
    EXPECT_EQ(integer.signedPayload(), 13);
    const Var infinite =
        RationalFunction::fromCoefficients(rfReal(2), rfReal(0), rfReal(1), rfReal(0)).evaluate(rfInt(0));
    EXPECT_TRUE(std::isinf(infinite.toDouble()) && infinite.toDouble() > 0);
    EXPECT_EQ(RationalFunction::reciprocal(rfReal(10), rfReal(1)).evaluate(rfReal(4)).toDouble(), 2.0);
}

TEST(RationalFunction, ClassifiesAndConvertsToLinearScale)
{
    EXPECT_TRUE(RationalFunction().isIdentity());
    EXPECT_TRUE(RationalFunction(rfInt(1), rfInt(0)).isIdentity());
    const RationalFunction reciprocal =
        RationalFunction::fromCoefficients(rfReal(1), rfReal(2), rfReal(1), rfReal(0));
    EXPECT_TRUE(reciprocal.isReciprocal());
    EXPECT_TRUE(reciprocal.hasLinearForm());
    EXPECT_THROW(reciprocal.toLinearScale(), ulvo::Exception);
    const ulvocom::LinearScale scale =
        RationalFunction::fromCoefficients(rfReal(4), rfReal(2), rfReal(0), rfReal(2)).toLinearScale();
    EXPECT_EQ(scale.gain, 2.0);
    EXPECT_EQ(scale.offset, 1.0);
    EXPECT_FALSE(
        RationalFunction::fromCoefficients(rfReal(4), rfReal(2), rfReal(2), rfReal(2)).hasLinearForm());
}

TEST(RationalFunction, InverseAndComposeProperties)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coefficient(-50.0, 50.0);
    for (int i = 0; i < 200; ++i)
    {
        const RationalFunction f =
            RationalFunction::fromCoefficients(rfReal(coefficient(random)), rfReal(coefficient(random)),
                                               rfReal(coefficient(random)), rfReal(coefficient(random)));
        const RationalFunction g = RationalFunction::fromCoefficients(
            rfReal(coefficient(random)), rfReal(coefficient(random)), rfReal(0.0), rfReal(1.0));
        const double x = coefficient(random);
        const double det = f.a().toDouble() * f.d().toDouble() - f.b().toDouble() * f.c().toDouble();
        const double den = f.c().toDouble() * x + f.d().toDouble();
        if (std::fabs(det) < 1e-3 || std::fabs(den) < 1e-3)
            continue;
        const Var y = f.evaluate(rfReal(x));
        EXPECT_NEAR(f.evaluateInverse(y).toDouble(), x, 1e-6 * (1 + std::fabs(x)));
        EXPECT_NEAR(f.compose(g).evaluate(rfReal(x)).toDouble(), f.evaluate(g.evaluate(rfReal(x))).toDouble(),
                    1e-6 * (1 + std::fabs(y.toDouble())));
        const RationalFunction same = f.compose(RationalFunction());
        EXPECT_TRUE(same.a() == f.a() && same.b() == f.b() && same.c() == f.c() && same.d() == f.d());
        const RationalFunction other = RationalFunction().compose(f);
        EXPECT_TRUE(other.a() == f.a() && other.d() == f.d());
    }
    EXPECT_TRUE(RationalFunction().inverse().isIdentity());
}
