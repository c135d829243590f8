#include "convert/ScriptConverter.h"

#include <opencc/opencc.h>

#include <array>
#include <map>
#include <utility>

#include "runtime/core/Gbk.h"

namespace novel {
namespace {

struct ModeNames {
    ScriptMode mode;
    std::string_view name;
    std::string_view config;
};

// The phrase-aware configurations: the Taiwan ones with the Taiwan phrases
// (s2twp, tw2sp); Hong Kong has no phrase table of its own.
constexpr std::array kModes = {
    ModeNames{ScriptMode::S2t, "s2t", "s2t.json"},     ModeNames{ScriptMode::S2tw, "s2tw", "s2twp.json"},
    ModeNames{ScriptMode::S2hk, "s2hk", "s2hk.json"},  ModeNames{ScriptMode::T2s, "t2s", "t2s.json"},
    ModeNames{ScriptMode::Tw2s, "tw2s", "tw2sp.json"}, ModeNames{ScriptMode::Hk2s, "hk2s", "hk2s.json"},
};

const ModeNames& NamesOf(ScriptMode mode) {
    for (const ModeNames& names : kModes)
        if (names.mode == mode) return names;
    return kModes[0];
}

const opencc_t kNoHandle = reinterpret_cast<opencc_t>(-1);

}  // namespace

std::optional<ScriptMode> ScriptModeNamed(std::string_view name) {
    for (const ModeNames& names : kModes)
        if (names.name == name) return names.mode;
    return std::nullopt;
}

std::string_view ScriptModeName(ScriptMode mode) { return NamesOf(mode).name; }

std::string_view ScriptModeConfig(ScriptMode mode) { return NamesOf(mode).config; }

bool ToSimplified(ScriptMode mode) {
    return mode == ScriptMode::T2s || mode == ScriptMode::Tw2s || mode == ScriptMode::Hk2s;
}

ScriptConverter::~ScriptConverter() { opencc_close(handle_); }

std::optional<std::string> ScriptConverter::ConvertUtf8(std::string_view utf8) const {
    // OpenCC reads a text up to its first NUL: the pieces between NULs are
    // converted one by one and the NULs kept.
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 8);
    const std::lock_guard lock(mutex_);
    while (true) {
        const std::size_t nul = utf8.find('\0');
        const std::string_view piece = utf8.substr(0, nul);
        if (!piece.empty()) {
            char* converted = opencc_convert_utf8(handle_, piece.data(), piece.size());
            if (converted == nullptr) return std::nullopt;
            out += converted;
            opencc_convert_utf8_free(converted);
        }
        if (nul == std::string_view::npos) break;
        out += '\0';
        utf8.remove_prefix(nul + 1);
    }
    return out;
}

std::optional<Text> ScriptConverter::Convert(std::string_view gb18030) const {
    // Plain ASCII (markup, addresses) has nothing to convert.
    bool ascii = true;
    for (const char c : gb18030)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return Text(gb18030);
    std::optional<std::string> converted = ConvertUtf8(Gb18030ToUtf8(gb18030));
    if (!converted) return std::nullopt;
    return Utf8ToGb18030(*converted);
}

Text ScriptConverter::Shown(std::string_view gb18030) const {
    std::optional<Text> converted = Convert(gb18030);
    return converted ? std::move(*converted) : Text(gb18030);
}

OpenedConverter OpenScriptConverter(ScriptMode mode, const Path& configFolder) {
    const std::string config(ScriptModeConfig(mode));
    const std::string path = configFolder.empty() ? config : JoinPath(configFolder, config);
    OpenedConverter opened;
    const opencc_t handle = opencc_open(path.c_str());
    if (handle == kNoHandle || handle == nullptr) {
        const char* why = opencc_error();
        opened.error = "cannot open the conversion " + std::string(ScriptModeName(mode)) + " (" + path + ")";
        if (why != nullptr && *why != '\0') opened.error += ": " + std::string(why);
        return opened;
    }
    opened.converter.reset(new ScriptConverter(mode, handle));
    return opened;
}

const ScriptConverter* SharedConverter(ScriptMode mode, std::string* error) {
    static std::mutex mutex;
    // Kept to the end of the process: a worker still converting while the
    // program exits never meets a closed converter.
    static auto* opened = new std::map<ScriptMode, OpenedConverter>;
    const std::lock_guard lock(mutex);
    auto found = opened->find(mode);
    if (found == opened->end()) found = opened->emplace(mode, OpenScriptConverter(mode)).first;
    if (!found->second && error != nullptr) *error = found->second.error;
    return found->second.converter.get();
}

}  // namespace novel
