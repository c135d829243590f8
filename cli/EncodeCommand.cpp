#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "net/RegexExtract.h"

namespace novel::cli {

// encode TEXT: the argument's bytes as the search address carries them.
int RunEncode(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("encode: " + error);
    if (args.Positional().size() != 1) return UsageError("encode: needs exactly one TEXT");
    WriteOut(PercentEncode(args.Positional()[0]) + "\n");
    return kExitOk;
}

}  // namespace novel::cli
