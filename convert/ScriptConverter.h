#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// Which way a text is converted between simplified and traditional
// characters. Each mode is one of OpenCC's phrase-aware configurations, so
// that 头发 becomes 頭髮 and not 頭發; the Taiwan modes take the Taiwan
// phrases too (软件 → 軟體).
enum class ScriptMode { S2t, S2tw, S2hk, T2s, Tw2s, Hk2s };

// "s2t", "s2tw", "s2hk", "t2s", "tw2s", "hk2s" (lower case); nothing for
// any other word.
std::optional<ScriptMode> ScriptModeNamed(std::string_view name);
std::string_view ScriptModeName(ScriptMode mode);
// The configuration file OpenCC reads for the mode ("s2twp.json", ...).
std::string_view ScriptModeConfig(ScriptMode mode);
// Whether the mode writes simplified characters.
bool ToSimplified(ScriptMode mode);

class ScriptConverter;
struct OpenedConverter;
struct ScriptTables;

// Opens the mode's configuration from `configFolder` (empty: where OpenCC
// keeps its data, /usr/share/opencc). Opening reads every dictionary of the
// mode through OpenCC into the converter's own tables and costs up to a
// hundred milliseconds: see SharedConverter.
OpenedConverter OpenScriptConverter(ScriptMode mode, const Path& configFolder = {});

// One mode's converter, opened once and used for every text after. It
// converts as OpenCC does with the same configuration, character for
// character, from tables read out of OpenCC's dictionaries (OpenCC's own
// lookups cost several milliseconds a chapter). Texts go in and come out as
// the program's GB18030 bytes (or as UTF-8); GB18030 holds every character
// a conversion can write, so none is lost. Safe to use from several threads
// at once.
class ScriptConverter {
public:
    ~ScriptConverter();
    ScriptConverter(const ScriptConverter&) = delete;
    ScriptConverter& operator=(const ScriptConverter&) = delete;

    ScriptMode Mode() const { return mode_; }

    // The text converted; nothing when it is not UTF-8.
    std::optional<Text> Convert(std::string_view gb18030) const;
    std::optional<std::string> ConvertUtf8(std::string_view utf8) const;
    // The text converted, or as it is when the conversion fails: for what
    // is only shown.
    Text Shown(std::string_view gb18030) const;

private:
    friend OpenedConverter OpenScriptConverter(ScriptMode mode, const Path& configFolder);
    ScriptConverter(ScriptMode mode, std::unique_ptr<const ScriptTables> tables);

    ScriptMode mode_;
    std::unique_ptr<const ScriptTables> tables_;
};

// A converter, or why there is none (OpenCC's own message, naming the
// file it could not read, or what is wrong with a dictionary).
struct OpenedConverter {
    std::unique_ptr<ScriptConverter> converter;
    std::string error;

    explicit operator bool() const { return converter != nullptr; }
};

// The program's one converter of the mode, opened on first use and kept for
// the rest of the run; null when it cannot be opened, with the reason in
// `*error` (the failure is remembered too, and not retried).
const ScriptConverter* SharedConverter(ScriptMode mode, std::string* error = nullptr);

}  // namespace novel
