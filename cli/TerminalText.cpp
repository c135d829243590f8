/*
 * Keeps the terminal encoding in one file-local variable that starts as Raw, and converts between
 * it and the program's GB18030 text. ToTerminal converts output, FromTerminal converts one
 * argument, and TakeArgumentsFromTerminal converts a whole command line, where the matched
 * command's option table decides which arguments are text. UseTerminalEncoding has to run before
 * these; until it does they pass bytes through unchanged. Arguments are converted only for a UTF-8
 * terminal; with GBK or Raw the typed bytes are taken as the program's own.
 */
#include "cli/TerminalText.h"

#include <sys/stat.h>

#include "cli/CommandList.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Text.h"

namespace novel::cli {
namespace {

TerminalEncoding chosen = TerminalEncoding::Raw;

// Only the shape is checked: the lead byte's high bits give a length of 1 to 4, and each following
// byte must match 10xxxxxx. Example: 0xE4 0xB8 0xAD gives 0xE4>>4 == 14, so length 3 with two
// valid continuation bytes, and passes. 0xC4 0xE3 gives length 2, but 0xE3 & 0xC0 is 0xC0, so it
// fails.
bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        // A sequence cut off by the end of the string also counts as not UTF-8.
        if (length == 0 || i + length > bytes.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// True for any path stat can reach, directories included.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Text arguments are always converted. A NameOrFile argument is converted only when no file of
// that name exists, so an existing file keeps its exact bytes. Every other kind is left alone.
void Convert(std::string& argument, ArgumentKind kind) {
    if (kind == ArgumentKind::Text || (kind == ArgumentKind::NameOrFile && !FileExists(argument)))
        argument = FromTerminal(argument);
}

}  // namespace

std::optional<TerminalEncoding> ParseTerminalEncoding(std::string_view word) {
    if (EqualsNoCase(word, "utf-8") || EqualsNoCase(word, "utf8")) return TerminalEncoding::Utf8;
    if (EqualsNoCase(word, "gbk")) return TerminalEncoding::Gbk;
    if (EqualsNoCase(word, "raw")) return TerminalEncoding::Raw;
    return std::nullopt;
}

TerminalEncoding LocaleTerminalEncoding(const EnvironmentLookup& environment) {
    std::string locale;
    // The first variable that is set and not empty decides, so an empty LC_ALL falls through to
    // LC_CTYPE.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (auto value = environment(name); value && !value->empty()) {
            locale = *value;
            break;
        }
    }
    std::string lower;
    // ASCII-only lowercasing, so the result does not depend on the current C locale.
    for (char c : locale) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const std::size_t dot = lower.find('.');
    // Example: "zh_CN.UTF-8@euro" lowercases to "zh_cn.utf-8@euro", with the dot at 5 and '@' at
    // 11, so substr(6, 5) is "utf-8". Without '@', find gives npos, the length comes out huge and
    // substr stops at the end of the string.
    const std::string codeset =
        dot == std::string::npos ? std::string() : lower.substr(dot + 1, lower.find('@') - dot - 1);
    if (codeset == "utf-8" || codeset == "utf8") return TerminalEncoding::Utf8;
    if (codeset == "gbk" || codeset == "gb2312" || codeset == "euccn" || codeset == "euc-cn")
        return TerminalEncoding::Gbk;
    // Without a codeset, glibc's Chinese locales of the mainland speak GB2312.
    if (codeset.empty() && (lower.rfind("zh_cn", 0) == 0 || lower.rfind("zh_sg", 0) == 0))
        return TerminalEncoding::Gbk;
    return TerminalEncoding::Raw;  // C, POSIX, GB18030 (the program's own) and the rest
}

void UseTerminalEncoding(TerminalEncoding encoding) { chosen = encoding; }

std::string ToTerminal(std::string_view text) {
    switch (chosen) {
        case TerminalEncoding::Utf8:
            return Gb18030ToUtf8(text);
        case TerminalEncoding::Gbk:
            // GBK output goes through UTF-8 as an intermediate step, because only a UTF-8-to-GBK
            // routine is used here.
            return Utf8ToGbk(Gb18030ToUtf8(text));
        default:
            return std::string(text);
    }
}

std::string FromTerminal(std::string_view argument) {
    // An argument that fails IsUtf8 is assumed to already be in the program's encoding.
    if (chosen != TerminalEncoding::Utf8 || !IsUtf8(argument)) return std::string(argument);
    return Utf8ToGb18030(argument);
}

// Works on a copy because Convert rewrites its argument in place.
std::string NameOrFileFromTerminal(const std::string& argument) {
    std::string converted = argument;
    Convert(converted, ArgumentKind::NameOrFile);
    return converted;
}

void TakeArgumentsFromTerminal(std::vector<std::string>& args) {
    if (chosen != TerminalEncoding::Utf8) return;
    const CommandEntry* command = FindCommand(args);
    if (command == nullptr) return;
    // The command's words fill the first args; for example "shelf add" holds one space, so skip
    // becomes 2. This relies on the global options having already been removed from args.
    std::size_t skip = 1;
    for (char c : command->words) skip += c == ' ';
    bool optionsEnded = false;
    for (std::size_t i = skip; i < args.size(); ++i) {
        std::string& arg = args[i];
        // The first "--" is left in args, and every argument after it is treated as positional,
        // even one that starts with "--".
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Anything shorter than three bytes or not starting with "--" is positional, including "-"
        // and "-x".
        if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            Convert(arg, command->positional);
            continue;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        // "--name=value" has its value part converted and is rebuilt. "--name value" has the next
        // argument converted and i advanced, so that argument is not seen again as positional.
        // Unknown options and options without values stay as given.
        for (const CommandOption& option : command->options) {
            if (option.name != name || !option.takesValue) continue;
            if (eq != std::string::npos) {
                std::string value = arg.substr(eq + 1);
                Convert(value, option.kind);
                arg = name + "=" + value;
            } else if (i + 1 < args.size()) {
                Convert(args[++i], option.kind);
            }
        }
    }
}

}  // namespace novel::cli
