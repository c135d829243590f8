/*
 * Maps the six script modes to their names and OpenCC configuration files, and wraps loaded
 * ScriptTables in a converter for GB18030 or UTF-8 text. Convert goes from GB18030 to UTF-8,
 * through the tables, and back to GB18030. OpenScriptConverter builds a converter from a
 * configuration path. SharedConverter keeps one opened converter, or its failure, per mode for the
 * rest of the process, behind a single mutex.
 */
#include "convert/ScriptConverter.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>

#include "convert/ScriptTables.h"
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
    // A mode not found in kModes falls back to the first entry, s2t.
    return kModes[0];
}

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

ScriptConverter::ScriptConverter(ScriptMode mode, std::unique_ptr<const ScriptTables> tables)
    : mode_(mode), tables_(std::move(tables)) {}

ScriptConverter::~ScriptConverter() = default;

std::optional<std::string> ScriptConverter::ConvertUtf8(std::string_view utf8) const {
    if (!IsValidUtf8(utf8)) return std::nullopt;
    std::string out;
    // Reserves an eighth more than the input (900 bytes for 800), since phrases may come out
    // longer than they went in.
    out.reserve(utf8.size() + utf8.size() / 8);
    tables_->Convert(utf8, out);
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
    // Text with no byte of 0x80 or above is returned unchanged, skipping both encoding round
    // trips.
    if (ascii) return Text(gb18030);
    std::optional<std::string> converted = ConvertUtf8(Gb18030ToUtf8(gb18030));
    // UTF-8 that fails validation after decoding gives nothing, and Shown turns that into the
    // original bytes.
    if (!converted) return std::nullopt;
    return Utf8ToGb18030(*converted);
}

Text ScriptConverter::Shown(std::string_view gb18030) const {
    std::optional<Text> converted = Convert(gb18030);
    return converted ? std::move(*converted) : Text(gb18030);
}

OpenedConverter OpenScriptConverter(ScriptMode mode, const Path& configFolder) {
    const std::string config(ScriptModeConfig(mode));
    // An empty folder passes the bare file name, leaving OpenCC to search its own data folder.
    const std::string path = configFolder.empty() ? config : JoinPath(configFolder, config);
    OpenedConverter opened;
    LoadedTables loaded = LoadScriptTables(path);
    if (!loaded.tables) {
        opened.error = "cannot open the conversion " + std::string(ScriptModeName(mode)) + " (" + path + ")";
        // The loader's reason, when it gives one, follows the mode and the path.
        if (!loaded.error.empty()) opened.error += ": " + loaded.error;
        return opened;
    }
    opened.converter.reset(new ScriptConverter(mode, std::move(loaded.tables)));
    return opened;
}

const ScriptConverter* SharedConverter(ScriptMode mode, std::string* error) {
    static std::mutex mutex;
    // Kept to the end of the process: a worker still converting while the
    // program exits never meets a closed converter.
    static auto* opened = new std::map<ScriptMode, OpenedConverter>;
    // The lock is held while a mode opens, so a second caller for the same mode waits instead of
    // opening it a second time.
    const std::lock_guard lock(mutex);
    auto found = opened->find(mode);
    // A failed open is stored as well, so later calls return null again without rereading the
    // dictionaries.
    if (found == opened->end()) found = opened->emplace(mode, OpenScriptConverter(mode)).first;
    // The reason is written only on failure, and only when the caller gave a place for it.
    if (!found->second && error != nullptr) *error = found->second.error;
    return found->second.converter.get();
}

}  // namespace novel
