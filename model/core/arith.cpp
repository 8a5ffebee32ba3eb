/*
 * Maps each fault kind to the message that an ArithmeticFault carries as its what() text.
 */
#include "model/core/arith.h"

namespace modal {

const char* FaultMessage(FaultKind kind) noexcept
{
    switch (kind) {
    case FaultKind::DivisionByZero:
        return "Floating point division by zero";
    case FaultKind::InvalidOperation:
        return "Invalid floating point operation";
    case FaultKind::Overflow:
        return "Floating point overflow";
    }
    // Reached only by a value outside the three named kinds, such as an integer cast to FaultKind.
    return "Floating point error";
}

ArithmeticFault::ArithmeticFault(FaultKind kind) : std::runtime_error(FaultMessage(kind)), m_kind(kind)
{
}

} // namespace modal
