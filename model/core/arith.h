#pragma once

// Arithmetic of the model.
//
// Every stored quantity is a single-precision float. Each assignment is
// evaluated in x87 extended precision (long double on x86-64 Linux) from its
// single-precision operands, with no rounding between the operations of that
// assignment, and is rounded to float once, when stored.
//
// Division by zero, 0/0 and a value that leaves the float range when stored
// are faults: they raise ArithmeticFault at the operation where they happen.
// Underflow and inexact results are not faults. The checks are explicit
// comparisons made in evaluation order, so the first fault is the one
// reported whatever the optimiser does with the floating-point status flags.

#include <cmath>
#include <stdexcept>

namespace modal {

using Ext = long double;

enum class FaultKind { DivisionByZero, InvalidOperation, Overflow };

class ArithmeticFault : public std::runtime_error {
public:
    explicit ArithmeticFault(FaultKind kind);
    FaultKind kind() const noexcept { return m_kind; }

private:
    FaultKind m_kind;
};

// The messages end in a letter; front ends add the full stop.
const char* FaultMessage(FaultKind kind) noexcept;

inline Ext X(float v) noexcept
{
    return static_cast<Ext>(v);
}

// Division of two finite values: x/0 is a division by zero, 0/0 invalid.
inline Ext Div(Ext num, Ext den)
{
    if (den == 0) {
        throw ArithmeticFault(num == 0 ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
    }
    return num / den;
}

// Rounds a finite extended value to float; leaving the float range is an
// overflow.
inline float Store(Ext v)
{
    const float f = static_cast<float>(v);
    if (std::isinf(f)) {
        throw ArithmeticFault(FaultKind::Overflow);
    }
    return f;
}

inline float Store(double v)
{
    return Store(static_cast<Ext>(v));
}

// Rounds a finite extended value to double, as when an extended result is
// handed on as a double; leaving the double range is an overflow.
inline double StoreDouble(Ext v)
{
    const double d = static_cast<double>(v);
    if (std::isinf(d)) {
        throw ArithmeticFault(FaultKind::Overflow);
    }
    return d;
}

} // namespace modal
