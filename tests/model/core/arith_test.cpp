#include "model/core/arith.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace modal {
namespace {

FaultKind FaultOf(auto&& operation)
{
    try {
        operation();
    } catch (const ArithmeticFault& fault) {
        return fault.kind();
    }
    ADD_FAILURE() << "no fault raised";
    return FaultKind::Overflow;
}

TEST(Arith, FaultMessagesAreThoseTheUserSees)
{
    EXPECT_STREQ(ArithmeticFault(FaultKind::DivisionByZero).what(), "Floating point division by zero");
    EXPECT_STREQ(ArithmeticFault(FaultKind::InvalidOperation).what(), "Invalid floating point operation");
    EXPECT_STREQ(ArithmeticFault(FaultKind::Overflow).what(), "Floating point overflow");
}

TEST(Arith, DivisionByZeroAndZeroByZero)
{
    EXPECT_EQ(FaultOf([] { Div(3, 0); }), FaultKind::DivisionByZero);
    EXPECT_EQ(FaultOf([] { Div(-1e-40L, -0.0L); }), FaultKind::DivisionByZero);
    EXPECT_EQ(FaultOf([] { Div(0, 0); }), FaultKind::InvalidOperation);
    EXPECT_EQ(FaultOf([] { Div(-0.0L, 0); }), FaultKind::InvalidOperation);
    EXPECT_EQ(Div(1, 4), 0.25L);
}

TEST(Arith, StoreOverflowsOnlyPastTheFloatRange)
{
    // FLT_MAX plus just under half an ulp still rounds to FLT_MAX.
    const Ext halfUlp = std::ldexp(1.0L, 103);
    EXPECT_EQ(Store(static_cast<Ext>(FLT_MAX) + halfUlp - 1e20L), FLT_MAX);
    EXPECT_EQ(FaultOf([&] { Store(static_cast<Ext>(FLT_MAX) + halfUlp); }), FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { Store(-1e39L); }), FaultKind::Overflow);
    EXPECT_EQ(FaultOf([] { StoreDouble(1e400L); }), FaultKind::Overflow);
    // Underflow is no fault: it gives a subnormal or zero.
    EXPECT_EQ(Store(1e-50L), 0.0f);
    EXPECT_GT(Store(1e-40L), 0.0f);
}

TEST(Arith, StoreRoundsTheExtendedValueOnce)
{
    // 1 + 2^-24 + 2^-60 rounds up in one step; via a double it would tie to even.
    const Ext v = 1 + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60);
    EXPECT_EQ(Store(v), 1 + std::ldexp(1.0f, -23));
}

} // namespace
} // namespace modal
