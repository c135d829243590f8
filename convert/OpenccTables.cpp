// Reading a configuration's dictionaries through OpenCC's C++ interface,
// the one place of the program that meets it: whatever it throws is caught
// here and told as a result.
#include <algorithm>
#include <exception>
#include <list>
#include <opencc/Config.hpp>
#include <opencc/Conversion.hpp>
#include <opencc/ConversionChain.hpp>
#include <opencc/Converter.hpp>
#include <opencc/DictGroup.hpp>
#include <opencc/Exception.hpp>
#include <opencc/Lexicon.hpp>
#include <opencc/MaxMatchSegmentation.hpp>

#include "convert/ScriptTables.h"

namespace novel {
namespace {

// The dictionaries a lookup in `dict` consults, in the order it does: a
// group asks its members in turn and takes the first that knows a prefix.
void AddMembers(const opencc::DictPtr& dict, std::vector<opencc::DictPtr>& out) {
    if (const auto group = std::dynamic_pointer_cast<opencc::DictGroup>(dict)) {
        for (const opencc::DictPtr& member : group->GetDicts()) AddMembers(member, out);
        return;
    }
    out.push_back(dict);
}

using Members = std::vector<opencc::DictPtr>;

// `members` as one table; false, with the reason, when a key or a phrase is
// no UTF-8 or there are too many to number.
bool Fill(const Members& members, PhraseTable& table, std::string& error) {
    if (members.size() > 200) {
        error = "a dictionary group of " + std::to_string(members.size()) + " dictionaries";
        return false;
    }
    for (std::size_t number = 0; number < members.size(); ++number) {
        const opencc::LexiconPtr lexicon = members[number]->GetLexicon();
        for (const std::unique_ptr<opencc::DictEntry>& entry : *lexicon) {
            const std::string key = entry->Key();
            const std::string value = entry->GetDefault();
            if (!IsValidUtf8(key) || !IsValidUtf8(value)) {
                error = "a dictionary entry that is not UTF-8";
                return false;
            }
            if (!table.Add(static_cast<unsigned>(number), key, value)) {
                error = "dictionaries too large";
                return false;
            }
        }
    }
    return true;
}

bool StartsWith(const Members& whole, const Members& start) {
    return start.size() <= whole.size() && std::equal(start.begin(), start.end(), whole.begin());
}

LoadedTables Load(const std::string& config) {
    LoadedTables loaded;
    opencc::Config reader;
    const opencc::ConverterPtr converter = reader.NewFromFile(config);
    const auto segmentation =
        std::dynamic_pointer_cast<opencc::MaxMatchSegmentation>(converter->GetSegmentation());
    if (!segmentation) {
        loaded.error = "a segmentation other than maximum matching";
        return loaded;
    }
    // The lookups: the segmentation's first, then each step's.
    std::vector<Members> lookups(1);
    AddMembers(segmentation->GetDict(), lookups[0]);
    for (const opencc::ConversionPtr& conversion : converter->GetConversionChain()->GetConversions())
        AddMembers(conversion->GetDict(), lookups.emplace_back());
    // One table for each group no other group begins with (OpenCC reads a
    // dictionary file once per configuration, so the same file is the same
    // object), made longest first.
    std::vector<std::size_t> order(lookups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lookups[a].size() > lookups[b].size(); });
    auto tables = std::make_unique<ScriptTables>();
    std::vector<TableUse> uses(lookups.size());
    std::vector<std::size_t> made;  // the lookup each table was made for
    for (const std::size_t lookup : order) {
        std::size_t table = 0;
        while (table < made.size() && !StartsWith(lookups[made[table]], lookups[lookup])) ++table;
        if (table == made.size()) {
            made.push_back(lookup);
            if (!Fill(lookups[lookup], tables->tables.emplace_back(), loaded.error)) return loaded;
        }
        uses[lookup] = TableUse{table, static_cast<unsigned>(lookups[lookup].size())};
    }
    tables->segmentation = uses[0];
    tables->steps.assign(uses.begin() + 1, uses.end());
    loaded.tables = std::move(tables);
    return loaded;
}

}  // namespace

LoadedTables LoadScriptTables(const std::string& config) {
    try {
        return Load(config);
    } catch (const opencc::Exception& e) {
        LoadedTables failed;
        failed.error = e.what();
        return failed;
    } catch (const std::exception& e) {
        LoadedTables failed;
        failed.error = e.what();
        return failed;
    } catch (...) {
        LoadedTables failed;
        failed.error = "OpenCC failed";
        return failed;
    }
}

}  // namespace novel
