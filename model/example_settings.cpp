/*
 * Passes the example text through WithDecimalSeparator with the caller's separator.
 */
#include "model/example_settings.h"

#include "model/example_text.h"
#include "model/settings_editor.h"

namespace modal {

std::string ExampleSettings(std::string_view decimalSeparator)
{
    return WithDecimalSeparator(kExampleText, decimalSeparator);
}

} // namespace modal
