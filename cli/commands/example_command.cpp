#include "cli/commands/example_command.h"

#include <sys/stat.h>

#include "cli/output/exit_codes.h"
#include "cli/output/output.h"
#include "model/core/number_text.h"
#include "model/settings/example_settings.h"

namespace modal::cli {

int RunExampleCommand(const Options& options)
{
    const std::string path = options.Text();
    // The file may be someone's settings: the example starts a new one only.
    struct stat status = {};
    if (!IsStdout(path) && lstat(path.c_str(), &status) == 0) {
        Say(path + " is already there; the example is written only where there is no file");
        return kExitCantCreate;
    }
    return Put(path, ExampleSettings(SystemDecimalSeparator()));
}

} // namespace modal::cli
