/*
 * Maps each shown-script choice through one table to an optional conversion mode and a display
 * name, and turns the choice into the "convert" setting and back. A choice with a mode gets the
 * shared converter for that mode. ShownText, ShownRows and the page server all go through
 * ShownConverter, so a converter that cannot be opened leaves texts as they are and is reported on
 * stderr only once.
 */
#include "app/ShownScript.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/LocalPages.h"

namespace novel::app {
namespace {

constexpr const char* kSettingKey = "convert";

struct ScriptChoice {
    ShownScript script;
    std::optional<ScriptMode> mode;
    std::string_view name;
};
// Sized by kShownScripts, one row per choice; Off is first because ChoiceOf falls back to row 0.
constexpr std::array<ScriptChoice, kShownScripts.size()> kChoices = {{
    {ShownScript::Off, std::nullopt, texts::kScriptOff},
    {ShownScript::Traditional, ScriptMode::S2t, texts::kScriptTraditional},
    {ShownScript::Taiwan, ScriptMode::S2tw, texts::kScriptTaiwan},
    {ShownScript::HongKong, ScriptMode::S2hk, texts::kScriptHongKong},
    {ShownScript::Simplified, ScriptMode::T2s, texts::kScriptSimplified},
}};

const ScriptChoice& ChoiceOf(ShownScript script) {
    for (const ScriptChoice& choice : kChoices)
        if (choice.script == script) return choice;
    // A value with no row counts as Off: no mode and the Off name.
    return kChoices[0];
}

}  // namespace

std::optional<ScriptMode> ModeOf(ShownScript script) { return ChoiceOf(script).mode; }

std::string_view ShownScriptName(ShownScript script) { return ChoiceOf(script).name; }

ShownScript ReadShownScript(const Path& programFolder) {
    const auto values = ReadSettingValues(programFolder);
    const auto it = values.find(kSettingKey);
    if (it == values.end()) return ShownScript::Off;
    // Matched by the mode's name, so "s2tw" gives Taiwan; Off has no mode and is skipped, so "off"
    // or any unknown value reaches the final Off.
    for (const ShownScript script : kShownScripts) {
        const std::optional<ScriptMode> mode = ModeOf(script);
        if (mode && ScriptModeName(*mode) == it->second) return script;
    }
    return ShownScript::Off;
}

bool KeepShownScript(const Path& programFolder, ShownScript script) {
    const std::optional<ScriptMode> mode = ModeOf(script);
    // Off is stored as "off", which the read loop never matches, so it reads back as Off.
    return WriteSetting(programFolder, kSettingKey, mode ? ScriptModeName(*mode) : "off");
}

const ScriptConverter* ShownConverter(ShownScript script) {
    const std::optional<ScriptMode> mode = ModeOf(script);
    if (!mode) return nullptr;
    std::string error;
    const ScriptConverter* converter = SharedConverter(*mode, &error);
    // Told once, whichever thread (a worker preparing it, or the UI thread
    // showing a page) meets the failure first.
    static std::atomic<bool> told{false};
    // exchange returns the old flag, so only the first failing caller prints; every caller still
    // gets null.
    if (converter == nullptr && !told.exchange(true)) {
        std::fprintf(stderr, "novel-reader: %s; texts are shown as they are\n", error.c_str());
    }
    return converter;
}

Text ShownText(ShownScript script, std::string_view text) {
    const ScriptConverter* converter = ShownConverter(script);
    return converter != nullptr ? converter->Shown(text) : Text(text);
}

void ServeShownPages(const ShownScript& script, const Path& htmlFolder) {
    // The choice is captured by reference and read for each page, so a later change applies to the
    // next page served; the referenced object must outlive the serving.
    gui::ServeLocalPages(htmlFolder, [&script](Text page) {
        // Off: the page's bytes as they are, not even looked at.
        if (script == ShownScript::Off) return page;
        return ShownText(script, page);
    });
}

NovelRows ShownRows(ShownScript script, const NovelRows& rows) {
    const ScriptConverter* converter = ShownConverter(script);
    if (converter == nullptr) return rows;
    NovelRows shown = rows;
    for (NovelRow& row : shown)
        ForEachField(row, [&](Text& field) {
            // Compared by address, so only the row's own address field keeps the site's bytes.
            if (&field != &row.address) field = converter->Shown(field);
        });
    return shown;
}

}  // namespace novel::app
