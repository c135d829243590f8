#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace novel::cli {

// One option a command accepts: "--name VALUE" (also "--name=VALUE") when it
// takes a value, a bare "--name" otherwise.
struct OptionSpec {
    std::string name;
    bool takesValue = true;
    bool repeatable = false;
};

// A command's arguments, split into options and positional arguments.
class CliArgs {
public:
    // False, with `error` set, on an unknown option, a missing value or an
    // option given twice that may be given only once. "--" ends the options.
    bool Parse(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
               std::string& error);

    const std::vector<std::string>& Positional() const { return positional_; }
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    std::optional<std::string> Value(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;

private:
    std::vector<std::string> positional_;
    std::multimap<std::string, std::string> values_;
};

}  // namespace novel::cli
