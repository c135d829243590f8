#pragma once

#include <string>
#include <vector>

namespace novel::cli {

// How an argument is taken from a terminal whose encoding is not the
// program's (see OutputEncoding.h).
enum class ArgumentKind {
    Bytes,       // as given: addresses, file names, patterns, numbers
    Text,        // a text (a keyword, a name): converted to the program's encoding
    NameOrFile,  // a file when one of that name exists, else a text (a source's name)
};

struct CommandOption {
    std::string name;  // "--name"
    bool takesValue = true;
    ArgumentKind kind = ArgumentKind::Bytes;
};

// One command as the user types it ("source check"), with the options it
// takes. Every command and option is listed here: the help and the manual
// page are checked against this list.
struct CommandEntry {
    std::string words;
    std::vector<CommandOption> options;
    ArgumentKind positional = ArgumentKind::Bytes;  // its other arguments
};

const std::vector<CommandEntry>& CommandList();

// The entry whose words start `args` (the longest such), or null.
const CommandEntry* FindCommand(const std::vector<std::string>& args);

// The global options: the settings' ones and the tool's own.
std::vector<std::string> GlobalOptionNames();

}  // namespace novel::cli
