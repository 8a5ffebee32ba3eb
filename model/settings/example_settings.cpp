/*
 * Returns the bundled example text with its real values written in decimalSeparator.
 */
#include "model/settings/example_settings.h"

#include "model/settings/example_text.h"
#include "model/settings/settings_editor.h"

namespace modal {

std::string ExampleSettings(std::string_view decimalSeparator)
{
    return WithDecimalSeparator(kExampleText, decimalSeparator);
}

} // namespace modal
