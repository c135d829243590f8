/*
 * Turns a source file's JSON text into a checked Source with its patterns compiled, or into a
 * SourceError naming the file, the field's path and the reason. ParseSource first refuses text
 * nested too deep, then lets the JSON library parse it, then runs ReadTop, ReadList, ReadSearch,
 * ReadContents and ReadChapter in that order over one FieldReader. That reader writes into the
 * load's own error, so the first failure is the one reported; after it, every read returns an
 * empty value and the parse yields no source. The top fields come first because the encoding they
 * set decides how every later pattern and chapter marker is compiled. ReadSourceText and
 * LoadSourceFile add reading the file with a size cap.
 */
#include "reader/SourceFile.h"

#include <nlohmann/json.hpp>

#include "net/AddressResolve.h"
#include "reader/SourceSummary.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

using Json = nlohmann::json;

// The placeholder that stands for the typed keyword in a search path or body; KeyUses counts it
// and CheckSearchRequest looks for it.
constexpr std::string_view kKey = "{key}";

// Reads the fields of one JSON object, naming each by its path from the
// file's top ("search.single.pattern") in errors. The first error sticks;
// once there is one every further read is skipped.
class FieldReader {
public:
    // Keeps the source being filled, whose encoding Pattern needs, and the error the whole load
    // reports.
    FieldReader(const Source& source, SourceError& error) : source_(source), error_(error) {}

    // A failure is known only by a non-empty reason, so every Fail must give one.
    bool Failed() const { return !error_.reason.empty(); }

    // Only the first failure is kept; later calls leave field and reason unchanged, so the message
    // names the earliest wrong field in reading order.
    void Fail(const std::string& field, const std::string& reason) {
        if (Failed()) return;
        error_.field = field;
        error_.reason = reason;
    }

    // The member `name` of `object`; null (and an error when `required`)
    // when missing.
    const Json* Member(const Json& object, const std::string& path, const char* name, bool required) {
        // After a failure every lookup returns null, so the typed readers below fall back to their
        // empty defaults without further checks.
        if (Failed()) return nullptr;
        const auto it = object.find(name);
        // A JSON null counts as missing, so "next": null is the same as leaving next out.
        if (it == object.end() || it->is_null()) {
            if (required) Fail(Join(path, name), "missing");
            return nullptr;
        }
        return &*it;
    }

    const Json* Object(const Json& object, const std::string& path, const char* name, bool required) {
        const Json* member = Member(object, path, name, required);
        if (member != nullptr && !member->is_object()) {
            Fail(Join(path, name), "must be an object");
            return nullptr;
        }
        return member;
    }

    std::optional<std::string> String(const Json& object, const std::string& path, const char* name,
                                      bool required) {
        const Json* member = Member(object, path, name, required);
        if (member == nullptr) return std::nullopt;
        if (!member->is_string()) {
            Fail(Join(path, name), "must be a string");
            return std::nullopt;
        }
        return member->get<std::string>();
    }

    std::optional<int> Number(const Json& object, const std::string& path, const char* name, bool required) {
        const Json* member = Member(object, path, name, required);
        if (member == nullptr) return std::nullopt;
        // The range is checked on the long long value before get<int>, so a huge integer is
        // refused rather than narrowed; 300 fails here.
        if (!member->is_number_integer() || member->get<long long>() < 0 || member->get<long long>() > 99) {
            Fail(Join(path, name), "must be a whole number from 0 to 99");
            return std::nullopt;
        }
        return member->get<int>();
    }

    bool Flag(const Json& object, const std::string& path, const char* name) {
        const Json* member = Member(object, path, name, false);
        if (member == nullptr) return false;
        if (!member->is_boolean()) {
            Fail(Join(path, name), "must be true or false");
            return false;
        }
        return member->get<bool>();
    }

    // A length of time in whole seconds, up to a day; 0 when missing.
    int Seconds(const Json& object, const std::string& path, const char* name) {
        const Json* member = Member(object, path, name, false);
        if (member == nullptr) return 0;
        // The same bound as kMaxSearchInterval: 86400 passes, 86401 fails.
        if (!member->is_number_integer() || member->get<long long>() < 0 ||
            member->get<long long>() > kMaxSearchInterval) {
            Fail(Join(path, name),
                 "must be a whole number of seconds from 0 to " + std::to_string(kMaxSearchInterval));
            return 0;
        }
        return member->get<int>();
    }

    // A pattern: compiled as UTF-8 to check it (errors give offsets in the
    // file's text), then in the form the site's pages are matched in. An
    // empty or missing optional pattern stays empty.
    SourcePattern Pattern(const std::string& field, const std::string& text, int leastGroups) {
        SourcePattern pattern;
        // Skipped after a failure so a later field cannot replace the error. An empty text leaves
        // regex null, which is what Empty tests.
        if (Failed() || text.empty()) return pattern;
        // Compiled once, in the form the site's pages are matched in; an
        // error offset in a GBK form is given in the file's UTF-8 text.
        const Text compiledText = source_.MatchesUtf8() ? Text(text) : Utf8ToGbk(text);
        auto compiled = std::make_shared<const Regex>(
            compiledText, source_.MatchesUtf8() ? RegexMode::Utf8 : RegexMode::Bytes);
        if (!compiled->Valid()) {
            // For a GBK site the library's offset counts GBK bytes; converting the prefix before
            // it back to UTF-8 gives the offset in the file's text. For example, two Chinese
            // characters before the error are 4 GBK bytes and are reported as 6.
            const std::size_t offset =
                source_.MatchesUtf8()
                    ? compiled->ErrorOffset()
                    : GbkToUtf8(std::string_view(compiledText).substr(0, compiled->ErrorOffset())).size();
            Fail(field, "the pattern does not compile: " + compiled->ErrorMessage() + " at offset " +
                            std::to_string(offset));
            return pattern;
        }
        // leastGroups is 1 where a group is read out (list rows, next links, names) and 0 where
        // the pattern only cuts or finds text.
        if (compiled->GroupCount() < leastGroups) {
            Fail(field, "the pattern needs at least " + std::to_string(leastGroups) + " group" +
                            (leastGroups == 1 ? "" : "s") + ", it has " +
                            std::to_string(compiled->GroupCount()));
            return pattern;
        }
        // The text kept is the UTF-8 one from the file, not the GBK form that was compiled.
        pattern.text = text;
        pattern.regex = std::move(compiled);
        return pattern;
    }

    SourcePattern PatternField(const Json& object, const std::string& path, const char* name, bool required,
                               int leastGroups) {
        const auto text = String(object, path, name, required);
        // A required pattern written as "" fails here; without this, Pattern would treat it as an
        // empty optional one.
        if (required && text && text->empty()) Fail(Join(path, name), "must not be empty");
        return Pattern(Join(path, name), text.value_or(""), leastGroups);
    }

    // A group number of `pattern`: from `lowest` up to its group count.
    void Group(const std::string& field, int group, const SourcePattern& pattern, int lowest) {
        // Nothing to check against an empty pattern; a required one has already failed on its own.
        if (Failed() || pattern.Empty()) return;
        // lowest is 0 only where the whole match may be used (search.single.address), else 1. For
        // example, group 3 in a pattern with two groups fails.
        if (group < lowest || group > pattern.regex->GroupCount())
            Fail(field, "group " + std::to_string(group) + " is not in the pattern, which has " +
                            std::to_string(pattern.regex->GroupCount()) + " group" +
                            (pattern.regex->GroupCount() == 1 ? "" : "s"));
    }

    RowFields Fields(const Json& object, const std::string& path, const SourcePattern& pattern) {
        RowFields fields{};
        const Json* member = Member(object, path, "fields", true);
        if (member == nullptr) return fields;
        const std::string field = Join(path, "fields");
        // Exactly seven entries, one for each column that kRowColumns counts.
        if (!member->is_array() || member->size() != kRowColumns) {
            Fail(field, "must be a list of seven group numbers");
            return fields;
        }
        for (std::size_t i = 0; i < kRowColumns; ++i) {
            const Json& value = (*member)[i];
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 99) {
                Fail(field + "[" + std::to_string(i) + "]", "must be a whole number from 0 to 99");
                return fields;
            }
            fields[i] = value.get<int>();
            // A 0 leaves the column empty and is not checked against the pattern; any other number
            // must be one of the pattern's groups.
            if (fields[i] != 0) Group(field + "[" + std::to_string(i) + "]", fields[i], pattern, 1);
        }
        return fields;
    }

    std::vector<SourcePattern> PatternList(const Json& object, const std::string& path, const char* name) {
        std::vector<SourcePattern> patterns;
        const Json* member = Member(object, path, name, false);
        if (member == nullptr) return patterns;
        if (!member->is_array()) {
            Fail(Join(path, name), "must be a list of patterns");
            return patterns;
        }
        // The count is checked before anything is compiled, so an overlong list compiles nothing.
        if (member->size() > kMaxListedPatterns) {
            Fail(Join(path, name), "lists more than " + std::to_string(kMaxListedPatterns) + " patterns");
            return patterns;
        }
        for (std::size_t i = 0; i < member->size() && !Failed(); ++i) {
            const std::string field = Join(path, name) + "[" + std::to_string(i) + "]";
            // An empty entry is refused, since Pattern would leave it as an empty pattern in the
            // list.
            if (!(*member)[i].is_string() || (*member)[i].get<std::string>().empty()) {
                Fail(field, "must be a pattern");
                break;
            }
            // A group count of 0 is enough: these patterns need no group.
            patterns.push_back(Pattern(field, (*member)[i].get<std::string>(), 0));
        }
        return patterns;
    }

    // A top-level field has an empty path and is named alone ("name"); a nested one gets a dot
    // ("list.pattern").
    static std::string Join(const std::string& path, const char* name) {
        return path.empty() ? std::string(name) : path + "." + name;
    }

private:
    const Source& source_;
    SourceError& error_;
};

// How many times `text` holds {key}.
std::size_t KeyUses(std::string_view text) {
    // Counts do not overlap: each search restarts after the {key} just found, so "{key}{key}"
    // counts 2.
    std::size_t uses = 0;
    for (std::size_t at = text.find(kKey); at != std::string_view::npos;
         at = text.find(kKey, at + kKey.size()))
        ++uses;
    return uses;
}

// Whether the JSON text nests arrays and objects deeper than `most` (brackets
// inside strings do not count). Checked before the JSON library reads the
// text, which would build every level.
bool NestsDeeperThan(std::string_view json, int most) {
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < json.size(); ++at) {
        const char c = json[at];
        // Inside a string a backslash skips the next character, so \" does not end it and brackets
        // in strings never count.
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '\0') {
            break;  // the JSON library's text ends there too
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns at the first bracket past the limit; with most 2, "[[[" is refused at the
            // third bracket.
            if (++depth > most) return true;
        } else if (c == ']' || c == '}') {
            // Stray closers can take depth below zero; only opening brackets are limited.
            --depth;
        }
    }
    return false;
}

// A text of the file (UTF-8) as the site's pages are matched: GBK bytes for
// a GBK site, UTF-8 otherwise.
Text InMatchingEncoding(const Source& source, const std::string& text) {
    // Chapter markers are compared with raw page bytes on a GBK site, so they are converted once
    // here rather than on each page.
    return source.MatchesUtf8() ? Text(text) : Utf8ToGbk(text);
}

// "pace": {"perHost": N, "gap": [LOW, HIGH]}, each optional.
void ReadPace(FieldReader& in, const Json& object, SourcePace& pace) {
    // Set as soon as the object exists, even when both members are left out, so "pace": {} applies
    // the defaults in place of the settings' policy.
    pace.given = true;
    const auto whole = [](const Json& value, int least, int most) {
        return value.is_number_integer() && value.get<long long>() >= least && value.get<long long>() <= most;
    };
    if (const Json* perHost = in.Member(object, "pace", "perHost", false)) {
        if (!whole(*perHost, 1, kMaxPacePerHost))
            in.Fail("pace.perHost", "must be a whole number from 1 to " + std::to_string(kMaxPacePerHost));
        else
            pace.perHost = perHost->get<int>();
    }
    if (const Json* gap = in.Member(object, "pace", "gap", false)) {
        // Both ends are range-checked before the comparison reads them. [1500, 500] fails because
        // LOW is above HIGH; equal ends pass and give a fixed gap.
        if (!gap->is_array() || gap->size() != 2 || !whole((*gap)[0], 0, kMaxPaceGap) ||
            !whole((*gap)[1], 0, kMaxPaceGap) || (*gap)[0].get<int>() > (*gap)[1].get<int>())
            in.Fail("pace.gap", "must be [LOW, HIGH], milliseconds from 0 to " + std::to_string(kMaxPaceGap) +
                                    ", LOW not above HIGH");
        else {
            pace.gapLow = (*gap)[0].get<int>();
            pace.gapHigh = (*gap)[1].get<int>();
        }
    }
}

// Must run before the other readers: the encoding it sets decides how their patterns are compiled.
void ReadTop(FieldReader& in, const Json& top, Source& source) {
    // The name is stored in GBK, the program's text encoding. An empty name is stored too, but the
    // failure keeps load.source unset.
    if (const auto name = in.String(top, "", "name", true)) {
        if (name->empty()) in.Fail("name", "must not be empty");
        source.name = Utf8ToGbk(*name);
    }
    if (const auto base = in.String(top, "", "base", true)) {
        if (!IsWebAddress(*base))
            in.Fail("base", "must be an http:// or https:// address, not \"" + *base + "\"");
        else if (!IsSourceBase(*base))
            in.Fail("base", "must name a host and a port from 1 to 65535, not \"" + *base + "\"");
        source.base = *base;
        while (!source.base.empty() && source.base.back() == '/') source.base.pop_back();
    }
    if (const auto encoding = in.String(top, "", "encoding", false)) {
        // true admits "auto" here; keyEncoding passes false, where auto is not accepted.
        const auto known = SourceEncodingNamed(*encoding, true);
        if (!known) in.Fail("encoding", "must be gbk, gb18030, utf-8 or auto, not \"" + *encoding + "\"");
        source.encoding = known.value_or(SourceEncoding::Gbk);
    }
    if (const auto script = in.String(top, "", "script", false)) {
        if (*script != "simplified" && *script != "traditional")
            in.Fail("script", "must be simplified or traditional, not \"" + *script + "\"");
        source.script = *script == "traditional" ? SourceScript::Traditional : SourceScript::Simplified;
    }
    // Number already limits the value to 0..99, so this leaves 0, 1 and 2.
    if (const auto demo = in.Number(top, "", "demoSite", false)) {
        if (*demo > 2) in.Fail("demoSite", "must be 1 or 2");
        source.demoSite = *demo;
    }
    if (const auto links = in.String(top, "", "links", false)) {
        if (*links != "page" && *links != "book")
            in.Fail("links", "must be page or book, not \"" + *links + "\"");
        source.bookLinks = *links == "book";
    }
    if (const Json* headers = in.Member(top, "", "headers", false)) {
        if (!headers->is_array()) in.Fail("headers", "must be a list of \"Name: value\" lines");
        // Stops at the first failed line; each line kept gets CR LF so the headers can be sent as
        // they are stored.
        for (std::size_t i = 0; !in.Failed() && i < headers->size(); ++i) {
            const Json& line = (*headers)[i];
            const std::string field = "headers[" + std::to_string(i) + "]";
            if (!line.is_string()) {
                in.Fail(field, "must be a \"Name: value\" line");
                break;
            }
            const std::string text = line.get<std::string>();
            if (!IsHeaderLine(text))
                in.Fail(field, "must be one \"Name: value\" line, the name without blanks or control bytes");
            source.headers += text + "\r\n";
        }
    }
    if (const Json* pace = in.Object(top, "", "pace", false)) ReadPace(in, *pace, source.pace);
    if (const Json* categories = in.Member(top, "", "categories", false)) {
        if (!categories->is_array())
            in.Fail("categories", "must be a list");
        else if (categories->size() > kMaxCategories)
            in.Fail("categories", "holds more than eight categories");
        // Runs only when the list passed the checks above, since they fail the reader first.
        for (std::size_t i = 0; !in.Failed() && i < categories->size(); ++i) {
            const std::string path = "categories[" + std::to_string(i) + "]";
            const Json& item = (*categories)[i];
            if (!item.is_object()) {
                in.Fail(path, "must be an object");
                break;
            }
            SourceCategory category;
            // Read as UTF-8 and stored in GBK to be drawn on the tab; a missing caption or path
            // fails as required.
            category.caption = Utf8ToGbk(in.String(item, path, "caption", true).value_or(""));
            category.path = in.String(item, path, "path", true).value_or("");
            if (!in.Failed() && !IsSourcePath(category.path))
                in.Fail(path + ".path", "must start with \"/\" or be an http:// or https:// address");
            source.categories.push_back(std::move(category));
        }
    }
}

// The pattern must be read before fields, because Fields checks each group number against it.
void ReadList(FieldReader& in, const Json& top, Source& source) {
    const Json* list = in.Object(top, "", "list", true);
    if (list == nullptr) return;
    source.list.pattern = in.PatternField(*list, "list", "pattern", true, 1);
    source.list.fields = in.Fields(*list, "list", source.list.pattern);
    source.list.next = in.PatternField(*list, "list", "next", false, 1);
    source.list.clean = in.Flag(*list, "list", "clean");
}

// The names a search request's two fields are told by in errors.
struct RequestFields {
    const char* path;
    const char* body;
};

// A search's path (and for a POST its body): a path on the site or an
// address, {key} in one of them, and not too many times.
void CheckSearchRequest(FieldReader& in, const Text& path, const Text& method, const Text& body,
                        RequestFields names) {
    if (!in.Failed() && !IsSourcePath(path))
        in.Fail(names.path, "must start with \"/\" or be an http:// or https:// address");
    // Only a POST sends its body, so {key} in the body of a GET is neither counted nor found.
    const bool post = method == "POST";
    // The limit is on the total over path and body: {key} twice in each counts 4.
    if (!in.Failed() && KeyUses(path) + (post ? KeyUses(body) : 0) > kMaxKeyUses)
        in.Fail(post ? names.body : names.path,
                "holds {key} more than " + std::to_string(kMaxKeyUses) + " times");
    const bool keyInPath = path.find(kKey) != Text::npos;
    const bool keyInBody = post && body.find(kKey) != Text::npos;
    // At least one {key} must be in what is sent, or the keyword would never reach the site.
    if (!in.Failed() && !keyInPath && !keyInBody)
        in.Fail(post ? names.body : names.path,
                post ? "neither the path nor the body holds {key}" : "does not hold {key}");
}

void ReadSearch(FieldReader& in, const Json& top, Source& source) {
    const Json* search = in.Object(top, "", "search", true);
    if (search == nullptr) return;
    SourceSearch& out = source.search;
    out.path = in.String(*search, "search", "path", true).value_or("");
    if (const auto method = in.String(*search, "search", "method", false)) {
        // Upper-cased first, so "post" is read as POST.
        out.method = ToUpperAscii(*method);
        if (out.method != "GET" && out.method != "POST")
            in.Fail("search.method", "must be GET or POST, not \"" + *method + "\"");
    }
    out.body = in.String(*search, "search", "body", false).value_or("");
    CheckSearchRequest(in, out.path, out.method, out.body, {"search.path", "search.body"});
    // The search by author: optional, sent as the search by name is.
    out.authorPath = in.String(*search, "search", "authorPath", false).value_or("");
    out.authorBody = in.String(*search, "search", "authorBody", false).value_or("");
    // The author search is checked with the same method as the search by name, since it is sent
    // with it.
    if (!out.authorPath.empty())
        CheckSearchRequest(in, out.authorPath, out.method, out.authorBody,
                           {"search.authorPath", "search.authorBody"});
    else if (!in.Failed() && !out.authorBody.empty())
        in.Fail("search.authorBody", "needs search.authorPath");
    out.interval = in.Seconds(*search, "search", "interval");
    // The default follows the page encoding: GBK stays GBK, GB18030 stays GB18030, and UTF-8 and
    // auto send UTF-8.
    out.keyEncoding = source.encoding == SourceEncoding::Gbk ? SourceEncoding::Gbk : SourceEncoding::Utf8;
    if (source.encoding == SourceEncoding::Gb18030) out.keyEncoding = SourceEncoding::Gb18030;
    if (const auto key = in.String(*search, "search", "keyEncoding", false)) {
        const auto known = SourceEncodingNamed(*key, false);
        if (!known) in.Fail("search.keyEncoding", "must be gbk, gb18030 or utf-8, not \"" + *key + "\"");
        out.keyEncoding = known.value_or(SourceEncoding::Gbk);
    }
    out.pattern = in.PatternField(*search, "search", "pattern", true, 1);
    out.fields = in.Fields(*search, "search", out.pattern);
    out.next = in.PatternField(*search, "search", "next", false, 1);
    out.clean = in.Flag(*search, "search", "clean");
    if (const Json* single = in.Object(*search, "search", "single", false)) {
        out.single.pattern = in.PatternField(*single, "search.single", "pattern", true, 1);
        out.single.address = in.Number(*single, "search.single", "address", false).value_or(0);
        out.single.name = in.Number(*single, "search.single", "name", true).value_or(0);
        // The address may be group 0, the whole match, or left at 0 for the page's final address;
        // the name must be a group from 1 up.
        in.Group("search.single.address", out.single.address, out.single.pattern, 0);
        in.Group("search.single.name", out.single.name, out.single.pattern, 1);
    }
}

void ReadContents(FieldReader& in, const Json& top, Source& source) {
    const Json* contents = in.Object(top, "", "contents", true);
    if (contents == nullptr) return;
    SourceContents& out = source.contents;
    out.pattern = in.PatternField(*contents, "contents", "pattern", true, 1);
    // The defaults 1 and 2 are checked against the pattern like numbers the file gives, so a
    // one-group pattern needs title set.
    out.address = in.Number(*contents, "contents", "address", false).value_or(1);
    out.title = in.Number(*contents, "contents", "title", false).value_or(2);
    in.Group("contents.address", out.address, out.pattern, 1);
    in.Group("contents.title", out.title, out.pattern, 1);
    out.next = in.PatternField(*contents, "contents", "next", false, 1);
    out.clean = in.Flag(*contents, "contents", "clean");
    // A group count of 0 is enough: this pattern only cuts text out of addresses.
    out.addressClean = in.PatternField(*contents, "contents", "addressClean", false, 0);
    out.name = in.PatternField(*contents, "contents", "name", false, 1);
    out.author = in.PatternField(*contents, "contents", "author", false, 1);
    out.cover = in.PatternField(*contents, "contents", "cover", false, 1);
}

void ReadChapter(FieldReader& in, const Json& top, Source& source) {
    const Json* chapter = in.Object(top, "", "chapter", true);
    if (chapter == nullptr) return;
    SourceChapter& out = source.chapter;
    // A missing marker becomes an empty text, which the check below treats as absent.
    out.start = InMatchingEncoding(source, in.String(*chapter, "chapter", "start", false).value_or(""));
    out.end = InMatchingEncoding(source, in.String(*chapter, "chapter", "end", false).value_or(""));
    out.pattern = in.PatternField(*chapter, "chapter", "pattern", false, 1);
    // Either both markers or a pattern; checked only with no earlier failure, so an error in the
    // pattern itself is the one reported.
    if (!in.Failed() && out.pattern.Empty() && (out.start.empty() || out.end.empty()))
        in.Fail("chapter", "needs start and end, or a pattern");
    out.next = in.PatternField(*chapter, "chapter", "next", false, 1);
    out.remove = in.PatternList(*chapter, "chapter", "remove");
    out.placeholder = in.PatternList(*chapter, "chapter", "placeholder");
}

}  // namespace

// For example "a.json: list.pattern: missing"; an error about the whole file has no field:
// "a.json: cannot be read".
std::string SourceError::Message() const {
    return file + ": " + (field.empty() ? std::string() : field + ": ") + reason;
}

SourceLoad ParseSource(std::string_view json, const Path& file) {
    SourceLoad load;
    load.error.file = file;
    // The JSON library reports a syntax error by throwing; it is caught here
    // and nothing leaves this function but the result.
    if (NestsDeeperThan(json, kMaxSourceNesting)) {
        load.error.reason = "nested deeper than " + std::to_string(kMaxSourceNesting) + " levels";
        return load;
    }
    Json top;
    try {
        top = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..."
        if (const auto bracket = what.find("] "); bracket != std::string::npos) what.erase(0, bracket + 2);
        load.error.reason = "bad JSON: " + what;
        return load;
    }
    if (!top.is_object()) {
        load.error.reason = "bad JSON: the file must hold one object";
        return load;
    }
    Source source;
    // Set before the fields are read, so the source carries its file and stem when the parse
    // succeeds.
    source.file = file;
    source.stem = SourceStem(file);
    FieldReader in(source, load.error);
    ReadTop(in, top, source);
    ReadList(in, top, source);
    ReadSearch(in, top, source);
    ReadContents(in, top, source);
    ReadChapter(in, top, source);
    // On any failure load.source stays empty and load.error holds the first error; the partly
    // filled source is dropped.
    if (in.Failed()) return load;
    load.source = std::move(source);
    return load;
}

std::optional<Text> ReadSourceText(const Path& file, SourceError& error) {
    std::optional<Text> text = ReadWholeFile(file, kMaxSourceFileBytes);
    if (!text) {
        error = {file, "", "cannot be read"};
        return std::nullopt;
    }
    // A text longer than the cap is refused with its size reason rather than used in part.
    if (text->size() > kMaxSourceFileBytes) {
        // The cap is shown in MiB by shifting right 20 bits.
        error = {file, "", "larger than " + std::to_string(kMaxSourceFileBytes >> 20) + " MiB; skipped"};
        return std::nullopt;
    }
    return text;
}

// Reads and parses in one step; an error from either step comes back in the same load, naming the
// file.
SourceLoad LoadSourceFile(const Path& file) {
    SourceLoad load;
    const auto text = ReadSourceText(file, load.error);
    if (!text) return load;
    return ParseSource(*text, file);
}

}  // namespace novel
