/*
 * Keeps a full-text index of stored chapters. Each chapter's HTML becomes one-paragraph-a-line
 * UTF-8 text in the FTS5 table chapter_text, whose rowid is the chapter's rowid.
 * IndexWaitingChapters works through the chapters_unindexed queue: it drops the old index row,
 * adds the new text, then dequeues the chapter. FindText runs queries of three or more characters
 * as one quoted phrase. Shorter queries become an OR of the index terms that begin with them, or a
 * scan of every text when there are too many such terms. Each hit finds the words again in its
 * row's text to build a marked GB18030 snippet.
 */
#include "store/TextIndex.h"

#include <algorithm>
#include <optional>

#include "export/PlainText.h"
#include "runtime/core/Gbk.h"
#include "store/Sqlite.h"

namespace novel {
namespace {

// More pieces than this starting with a short query are not worth an OR of
// them all: such words are common and a scan meets them soon.
constexpr std::size_t kMostShortPieces = 256;
// Characters of the line shown before and after the first hit.
constexpr std::size_t kSnippetBefore = 16;
constexpr std::size_t kSnippetAfter = 24;
constexpr std::string_view kEllipsis = "\xA1\xAD";  // … in GB18030
// The last code point: no three-character piece sorts after "words" + it.
constexpr std::string_view kLastCharacter = "\xF4\x8F\xBF\xBF";

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the characters by counting the bytes that start one: two three-byte characters (6 bytes)
// count as 2.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuation(c); }));
}

// `at` moved back by up to `count` characters, never before `floor`.
std::size_t BackBy(std::string_view text, std::size_t at, std::size_t count, std::size_t floor) {
    // Each step goes back one byte and then past any continuation bytes, so `at` always lands on a
    // character start. With at = 10, count = 16 and floor = 4, it stops at 4 even though
    // characters remain.
    while (count > 0 && at > floor) {
        --at;
        while (at > floor && IsContinuation(text[at])) --at;
        --count;
    }
    return at;
}

// The mirror of BackBy: each step passes one character's bytes and stops at `ceiling`, which
// Snippet sets to the line end.
std::size_t ForwardBy(std::string_view text, std::size_t at, std::size_t count, std::size_t ceiling) {
    while (count > 0 && at < ceiling) {
        ++at;
        while (at < ceiling && IsContinuation(text[at])) ++at;
        --count;
    }
    return at;
}

// The words as the index holds them: UTF-8 without the blanks around them.
// Nothing when they are empty or span a line break (hits never do).
std::string QueryWords(const Text& words) {
    // The index holds UTF-8 text, so the query is converted before trimming. Only spaces and tabs
    // are trimmed from either end.
    std::string utf8 = Gb18030ToUtf8(words);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!utf8.empty() && blank(utf8.back())) utf8.pop_back();
    std::size_t from = 0;
    while (from < utf8.size() && blank(utf8[from])) ++from;
    utf8.erase(0, from);
    // Indexed text keeps one paragraph per line, so words with a line break in them can never
    // match; the empty result makes FindText return no hits.
    if (utf8.find_first_of("\r\n") != std::string::npos) return {};
    return utf8;
}

// An FTS5 string: every character inside double quotes means itself.
std::string QuotedPhrase(std::string_view utf8) {
    // A double quote is doubled inside the phrase: a"b becomes "a""b".
    std::string phrase = "\"";
    for (const char c : utf8) {
        phrase += c;
        if (c == '"') phrase += '"';
    }
    return phrase + "\"";
}

// The line around the first hit of `words` in `text`, the words marked.
Text Snippet(std::string_view text, std::string_view words, const TextQuery& query) {
    // The search is by bytes on UTF-8 text, matching how ScannedHits and the index found the row.
    const std::size_t hit = text.find(words);
    if (hit == std::string_view::npos) return {};
    // The hit's line runs from just after the previous break (or the start of the text) to the
    // next break (or the end). The min turns npos into the text's size.
    const std::size_t lineStart =
        text.rfind('\n', hit) == std::string_view::npos ? 0 : text.rfind('\n', hit) + 1;
    const std::size_t lineEnd = std::min(text.find('\n', hit), text.size());
    const std::size_t hitEnd = hit + words.size();
    // Up to 16 characters before and 24 after, without leaving the hit's line.
    const std::size_t from = BackBy(text, hit, kSnippetBefore, lineStart);
    const std::size_t to = ForwardBy(text, hitEnd, kSnippetAfter, lineEnd);
    Text snippet;
    // The ellipsis appears only on a side where the line was cut short.
    if (from > lineStart) snippet += kEllipsis;
    snippet += Utf8ToGb18030(text.substr(from, hit - from));
    snippet += query.markOpen;
    snippet += Utf8ToGb18030(words);
    snippet += query.markClose;
    snippet += Utf8ToGb18030(text.substr(hitEnd, to - hitEnd));
    if (to < lineEnd) snippet += kEllipsis;
    return snippet;
}

// The LEFT JOIN keeps hits whose book has no row in books, leaving bookName empty. The index row
// is joined to its chapter through the shared rowid.
constexpr std::string_view kHitColumns =
    "SELECT c.book, b.name, c.address, c.title, t.text FROM chapter_text t"
    " JOIN chapters c ON c.rowid = t.rowid LEFT JOIN books b ON b.address = c.book";

TextHit HitOf(const Statement& row, std::string_view words, const TextQuery& query) {
    return TextHit{row.ColumnText(0), row.ColumnText(1), row.ColumnText(2), row.ColumnText(3),
                   Snippet(row.ColumnView(4), words, query)};
}

std::vector<TextHit> MatchedHits(sqlite3* db, const std::string& match, std::string_view words,
                                 const TextQuery& query) {
    // `?2 = x''` passes every row when the book is bound empty, so one statement serves both the
    // all-books search and the one-book search. Ordering by rowid gives the order the chapters
    // were stored in.
    Statement select(db, std::string(kHitColumns) +
                             " WHERE t.chapter_text MATCH ?1 AND (?2 = x'' OR c.book = ?2)"
                             " ORDER BY t.rowid LIMIT ?3");
    std::vector<TextHit> hits;
    select.BindText(1, match)
        .Bind(2, std::string_view(query.book))
        .Bind(3, static_cast<std::int64_t>(query.limit));
    while (select.Step() == SQLITE_ROW) hits.push_back(HitOf(select, words, query));
    return hits;
}

// Every indexed text in turn, until `limit` hold the words.
std::vector<TextHit> ScannedHits(sqlite3* db, std::string_view words, const TextQuery& query) {
    Statement select(db, std::string(kHitColumns) + " WHERE (?1 = x'' OR c.book = ?1) ORDER BY t.rowid");
    std::vector<TextHit> hits;
    select.Bind(1, std::string_view(query.book));
    // Rows are read only until `limit` chapters hold the words, so a search for common words stops
    // early.
    while (hits.size() < query.limit && select.Step() == SQLITE_ROW) {
        if (select.ColumnView(4).find(words) != std::string_view::npos)
            hits.push_back(HitOf(select, words, query));
    }
    return hits;
}

// The index's pieces that start with `words` (one or two characters), or
// nothing when there are more than kMostShortPieces.
std::optional<std::vector<std::string>> PiecesStartingWith(sqlite3* db, std::string_view words) {
    // An fts5vocab table in the temp schema lists the index's terms. IF NOT EXISTS creates it once
    // per connection and reuses it after that.
    ExecuteSql(db,
               "CREATE VIRTUAL TABLE IF NOT EXISTS temp.chapter_text_pieces"
               " USING fts5vocab(main, chapter_text, row)");
    Statement select(db,
                     "SELECT term FROM temp.chapter_text_pieces WHERE term >= ?1 AND term <= ?2 LIMIT ?3");
    std::string last(words);
    // The upper bound pads the words to three characters with the highest code point. One
    // character gets two of them and two characters get one, so every term beginning with the
    // words sorts inside the range.
    for (std::size_t n = CharacterCount(words); n < 3; ++n) last += kLastCharacter;
    // Asking for one row past kMostShortPieces shows whether there are too many without reading
    // them all.
    select.BindText(1, words).BindText(2, last).Bind(3, static_cast<std::int64_t>(kMostShortPieces + 1));
    std::vector<std::string> pieces;
    while (select.Step() == SQLITE_ROW) {
        std::string piece(select.ColumnView(0));
        // Only terms whose bytes begin with the words are kept.
        if (piece.compare(0, words.size(), words) == 0) pieces.push_back(std::move(piece));
    }
    if (pieces.size() > kMostShortPieces) return std::nullopt;
    return pieces;
}

}  // namespace

std::string SearchableText(std::string_view gb18030Html) {
    const std::string plain = ChapterPlainText(gb18030Html);
    std::string text;
    text.reserve(plain.size() + 2);
    // Using `<=` lets a last line with no trailing break be taken too. Empty lines are dropped,
    // and each kept line gets its own break.
    for (std::size_t from = 0; from <= plain.size();) {
        const std::size_t to = std::min(plain.find('\n', from), plain.size());
        const std::string_view line = WithoutIndent(std::string_view(plain).substr(from, to - from));
        if (!line.empty()) {
            text += line;
            text += '\n';
        }
        from = to + 1;
    }
    // With the extra break, "a\n\nb" becomes "a\nb\n\n".
    return text + "\n";
}

// Reads the batch first and writes after the select's block closes, so the rows it walks are not
// changed while it is still stepping them.
int IndexWaitingChapters(sqlite3* db, std::size_t count, std::string_view address) {
    struct Waiting {
        std::int64_t chapter = 0;
        // LEFT JOIN gives NULL text when the chapter row was deleted after being queued; such a
        // chapter is only removed from the index.
        std::optional<Text> html;  // none: the chapter is gone
    };
    std::vector<Waiting> waiting;
    {
        Statement select(db,
                         "SELECT u.chapter, c.text FROM chapters_unindexed u"
                         " LEFT JOIN chapters c ON c.rowid = u.chapter WHERE ?2 = x''"
                         " OR u.chapter = (SELECT rowid FROM chapters WHERE address = ?2)"
                         " ORDER BY u.chapter LIMIT ?1");
        // A failed prepare returns its code before anything changes.
        if (!select.Valid()) return select.PrepareCode();
        // An empty address selects the oldest `count` queued chapters; a non-empty one selects
        // only that chapter's queue entry.
        select.Bind(1, static_cast<std::int64_t>(count)).Bind(2, address);
        while (select.Step() == SQLITE_ROW)
            waiting.push_back(
                {select.ColumnInt(0), select.IsNull(1) ? std::nullopt : std::optional(select.ColumnText(1))});
    }
    Statement forget(db, "DELETE FROM chapter_text WHERE rowid = ?1");
    Statement add(db, "INSERT INTO chapter_text(rowid, text) VALUES(?1, ?2)");
    Statement done(db, "DELETE FROM chapters_unindexed WHERE chapter = ?1");
    // For each chapter: delete its old index row, add the new text, then dequeue it. The first
    // step that fails stops the loop and returns its code. Earlier chapters' changes stay in the
    // caller's transaction.
    for (const Waiting& chapter : waiting) {
        forget.Bind(1, chapter.chapter);
        int code = forget.Step();
        // Reset lets each of the three statements be bound again for the next chapter.
        forget.Reset();
        if (code == SQLITE_DONE && chapter.html) {
            add.Bind(1, chapter.chapter).BindText(2, SearchableText(*chapter.html));
            code = add.Step();
            add.Reset();
        }
        if (code == SQLITE_DONE) {
            done.Bind(1, chapter.chapter);
            code = done.Step();
            done.Reset();
        }
        if (code != SQLITE_DONE) return code;
    }
    return SQLITE_OK;
}

// Either count is 0 when its query fails.
IndexProgress IndexState(sqlite3* db) {
    return {QueryInt(db, "SELECT count(*) FROM chapters_unindexed").value_or(0),
            QueryInt(db, "SELECT count(*) FROM chapters").value_or(0)};
}

std::vector<TextHit> FindText(sqlite3* db, const TextQuery& query) {
    const std::string words = QueryWords(query.words);
    // Empty words, or a limit of 0, give no hits without touching the database.
    if (words.empty() || query.limit == 0) return {};
    if (CharacterCount(words) >= 3) return MatchedHits(db, QuotedPhrase(words), words, query);
    const auto pieces = PiecesStartingWith(db, words);
    // More than kMostShortPieces terms: scanning the texts finds such common words sooner than a
    // huge OR.
    if (!pieces) return ScannedHits(db, words, query);
    // Every character of an indexed text starts a term, so no terms means no chapter holds the
    // words.
    if (pieces->empty()) return {};
    std::string match;
    // For words "ab" and terms abc and abd the match is "abc" OR "abd". Each hit's snippet is
    // still built around "ab".
    for (const std::string& piece : *pieces) {
        if (!match.empty()) match += " OR ";
        match += QuotedPhrase(piece);
    }
    return MatchedHits(db, match, words, query);
}

}  // namespace novel
