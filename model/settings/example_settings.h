#pragma once

// The example settings the programs write for a user to start from: the
// bundled design of data/modal-synth.txt. Real numbers are read with the
// system's decimal separator, so no one file reads alike in every locale;
// the example is written in the separator of the locale that will read it.

#include <string>
#include <string_view>

namespace modal {

// The example with its real values in decimalSeparator.
std::string ExampleSettings(std::string_view decimalSeparator);

} // namespace modal
