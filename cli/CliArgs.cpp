/*
 * Splits a command's arguments against its option specs: each "--name" or "--name=value" is
 * checked and stored in a multimap, and everything else is kept in order as a positional argument.
 * Parse fills the object and the accessors read it; a second Parse adds to what the first stored.
 */
#include "cli/CliArgs.h"

namespace novel::cli {

bool CliArgs::Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                    std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument shorter than three characters or not starting with "--", such as "-v" or
        // "--", is positional; only a bare "--" ends the options, after which even "--x" is
        // positional.
        if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
                continue;
            }
            positional_.push_back(arg);
            continue;
        }
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionSpec* spec = nullptr;
        for (const auto& s : specs)
            if (s.name == name) spec = &s;
        if (spec == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        if (!spec->repeatable && Has(name)) {
            error = name + " given twice";
            return false;
        }
        std::string value;
        if (spec->takesValue) {
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument becomes the value even when it starts with "--".
                value = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
        } else if (eq != std::string::npos) {
            error = name + " takes no value";
            return false;
        }
        // A flag is stored with an empty value, so Has is how its presence is read.
        values_.emplace(name, value);
    }
    return true;
}

std::optional<std::string> CliArgs::Value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> CliArgs::Values(const std::string& name) const {
    std::vector<std::string> out;
    const auto [first, last] = values_.equal_range(name);
    // equal_range yields the values in the order they were given.
    for (auto it = first; it != last; ++it) out.push_back(it->second);
    return out;
}

}  // namespace novel::cli
