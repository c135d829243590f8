/*
 * Supplies the help text: one fixed string that describes the commands with their arguments and
 * exit codes, the global options with their environment variables and settings.ini keys, how texts
 * meet the terminal's encoding, and what the exit statuses mean.
 */
#include "cli/Commands.h"

namespace novel::cli {

// Returns a pointer to a string literal, which has static storage duration, so callers may keep it
// and must not free it. main prints it with fputs: to standard output for --help or -h, and to
// standard error when no command is given. Because fputs adds no line feed, the text ends with its
// own line feed before the closing delimiter.
const char* UsageText() {
    // The raw string keeps every byte as typed. The backslash sequences in the extract description
    // print as two characters each, the same escapes AppendEscaped writes, and the text starts at
    // "Usage:" because it directly follows the opening delimiter. The move description holds
    // non-ASCII characters, and main prints this text without ToTerminal, so those bytes reach the
    // terminal in the source file's encoding whatever --output-encoding says.
    return R"(Usage: novel-cli [global options] COMMAND [arguments]

Commands:
  fetch URL [--method M] [--header LINE]... [--body TEXT] [--proxy HOST:PORT]
            [--sent-headers FILE] [--response-headers FILE]
      Fetches URL with the reader's HTTP routine and writes the body bytes of
      any complete response, whatever its status (a 404 page is printed and
      exits 0). A URL that starts with "/" is a path on the configured site.
      --header adds LINE (CR LF is appended); --sent-headers writes the header
      block as it was sent; --response-headers the response's header block.
  extract PATTERN [FILE]
      Runs PATTERN over FILE (standard input when absent or "-") byte for
      byte; one line per match, groups separated by TAB, with backslash, TAB,
      LF and CR written as \\, \t, \n, \r. The run may take a second plus
      a millisecond for every kilobyte of FILE; then it stops.
  encode TEXT
      Percent-encodes the bytes of TEXT as the search address does.
  notice [--url URL | --file FILE]
      Decodes a notice document (by default "/1_2.txt" on the notice server)
      and prints latest_version=, message=, image_ad_1= to image_ad_3= and
      text_ad= lines.
  notice --encipher FILE
      Prints the hex document (no line feed) for the plain GBK notice in FILE.
  list N
      The rows of category tab N (2 to 9): name, address, latest chapter,
      author, words, updated, status, escaped as for extract.
  search KEYWORD [--all] [--author]
      The rows a search for KEYWORD gives (the result table, or the single
      row built from a novel's own page). A keyword in traditional
      characters is sent in simplified ones to a simplified site (the
      source's "script"), and the other way round. --author searches by
      author (the source's search.authorPath). A search within the source's
      search.interval of its last one (kept in the program folder) is
      refused with exit 2. With --all every usable source is asked at once
      (at most 15 s): one row per book and source, the source's name as an
      eighth field, each book's rows together; a source that fails, is
      inside its interval or cannot search by author is named on standard
      error. Exit 0 when any source gave rows, 1 when those that answered
      gave none, 2 when none answered.
  toc NAME URL [--offline]
      Opens a book: writes html/zebko.html in the program folder and prints
      each chapter's absolute address and title. With --store the contents
      are kept; when the site fails, the kept contents are written and
      printed (exit 0, the failure on standard error). --offline (with
      --store) never asks the site.
  chapter TITLE URL [--book URL] [--convert MODE] [--refetch]
      Writes html/xs_zj.html in the program folder for that chapter. With
      --store the chapter comes from the store when it is there (no request);
      otherwise it is fetched and stored unless it is a stand-in page.
      --refetch (with --store) fetches a stored chapter again, stores it and
      indexes its new text for find. --book
      names the book (default: the book whose stored contents list the chapter,
      else the chapter's folder). --convert writes the page in other
      characters (the store keeps the site's): s2t, s2tw (Taiwan) or s2hk
      (Hong Kong) traditional, or t2s, tw2s, hk2s simplified.
  download BOOK_ADDRESS [--name NAME] [--author AUTHOR] [--from N] [--to M]
           [--jobs N] [--gap MIN-MAX]
      With --store: stores every chapter of the book (chapters N to M,
      1-based, inclusive) that is not stored yet, through the polite per-host
      scheduler (--jobs requests at once to the site, --gap milliseconds
      between their starts); run again, it fetches only what is missing.
      Records the name and author. Progress on standard error; exit 0 when
      every chapter is stored, 1 when some failed (listed on standard error:
      stand-in pages are not stored and count as failed).
  export BOOK_ADDRESS --format epub|txt [--encoding utf-8|gbk] [--name NAME]
         [--author AUTHOR] [--convert MODE] --out FILE
      With --store: writes the stored book as EPUB 3 or TXT; chapters not
      stored are fetched first, or listed as missing when they cannot be.
      Name and author: the options, else the store, else the book's
      contents page (the source's contents.name and contents.author), else
      the bookshelf. --convert MODE (s2t, s2tw, s2hk, t2s, tw2s, hk2s, as
      for chapter) writes the name, author, titles and text in those
      characters. FILE is a new file or a regular file, which is replaced
      and keeps its permissions; a symbolic link is not followed and, like a
      FIFO or a device node, is refused.
      Exit 0 complete, 1 written with chapters missing, 2 nothing written.
  updates [--jobs N] [--gap MIN-MAX]
      With --store: fetches the contents of every bookshelf book again and
      prints per book its name, a TAB, the number of new chapters (addresses
      the stored contents did not list), a TAB, the first new one's title.
  find TEXT [--book ADDRESS] [--limit N]
      With --store: the stored chapters whose text holds TEXT (any
      substring, as typed: quotes, * or OR are plain characters), in the
      order they were stored, at most N (default 50), only those of one
      book with --book. Prints per chapter the book's name (its address
      when the store has none), the chapter's address, its title and the
      line around the first hit with TEXT between the marks U+3010 and
      U+3011, TAB-separated. Chapters stored since the last search are
      indexed first (progress on standard error). Exit 1 when nothing is
      found.
  import FILE.txt [--name NAME] [--author AUTHOR] [--pattern REGEX]
      With --store: imports a TXT book into the store and onto the
      bookshelf under an address of its own (local:...). Its encoding is
      found (a byte order mark, else UTF-8 when valid, else GB18030); its
      chapters start at heading lines (chapter, volume and part numbers in
      Chinese or Arabic numerals, prologues, extras, afterwords, or lines
      REGEX matches from their start), the text before the first kept as a
      preface; a book without headings is cut every 10,000 characters at
      a paragraph end. Prints each chapter's local address and title, then
      the book's address.
      A file that is empty, not text or over 4 GiB is refused (exit 2) and
      nothing is kept.
  store stats
      With --store: prints the books, stored chapters and bytes of the store.
  shelf add F1 F2 F3 F4 F5 F6 F7 | shelf list | shelf remove ADDRESS
      Appends a record to MyBook.xs in the program folder (a book whose
      address F2 is already there is not added again: said on standard
      error, exit 0), lists them, or removes the book at ADDRESS (exit 1
      when it is not there).
  shelf list --long [--sort read|name|author|new]
      A line per shelf book, TAB-separated: name, address, author, the
      place's chapter number and title, chapters in the kept contents,
      progress in percent, new chapters, when last read (ISO 8601, UTC)
      and its group; with --store, else those are empty. The book read
      last first, books never read after; --sort orders by name, author or
      most new chapters instead.
  shelf group ADDRESS NAME
      With --store: puts the book in the shelf group NAME; an empty NAME
      takes it out of its group.
  cover ADDRESS --out FILE.png
      With --store: writes the book's cover as PNG: the picture kept for it
      (asked for once from the address its contents page names, when the
      book is downloaded or opened), else one drawn from its name and
      author, as an EPUB's.
  source list
      The installed sources, one a line: name, TAB, the file it came from.
  source check [NAME|FILE] [--keyword WORD]
      Tries a source (by default the chosen one) step by step: the first
      category page, a search (for WORD, else the first listed book's name),
      the first listed book's contents and its first chapter. Prints for
      each step the address, the fetch's outcome and HTTP status, the
      encoding the page was read in, the number of matches and the first
      match's fields (for the contents also what its name, author and cover
      patterns find); stops at the first step that fails, names it and says
      why on standard error, and exits 1.
  source check --all [--keyword WORD]
      Checks every installed source the same way, quietly, and prints a
      table: source, then for category, search, contents and chapter "ok"
      with the matches found, "failed" or "-" (not reached), then the time
      taken. Exit 1 when any failed, each named with its reason on standard
      error. Each source's outcome is kept in source-uses.txt in the program
      folder; the window's source menu marks the sources whose last use failed.
  source add FILE [--replace]
      Checks the source FILE (every error named as source list names it) and
      copies it into sources/ in the program folder, named after FILE. A
      source of the same name (or a file of the same name there) is refused,
      exit 1, unless --replace, which puts this one in its place.
  position BOOK_ADDRESS [CHAPTER_ADDRESS [SHARE]]
      With --store: prints the reader's place in the book as the reader
      window keeps it: the chapter's address, its title, the share of the
      page read (0 to 1) and when it was saved (UTC), TAB-separated. With
      CHAPTER_ADDRESS (and SHARE, default 0) sets it first; a chapter the
      book's kept contents do not list is refused (exit 1). Exit 1 when no
      place is kept.
  move BOOK_ADDRESS --to SOURCE [--address NEW_BOOK_ADDRESS]
      With --store: moves the book to the source SOURCE. Without --address
      the book's name (from the store, else the bookshelf) is searched there
      and the one book of the same name and author taken; when there are
      several or none, the rows found are printed and the exit is 1. The
      store keeps the stored chapters (those the new contents list under the
      same title are read from the store, not fetched), the place moves to
      the chapter of the same title, else of the same number, and the
      bookshelf's record takes the new address. Prints "第N章 title → 第M章
      title" (N, M the chapters' rows in the old and new contents); "→ 目录"
      when no chapter matches: reading then starts at the contents.
  demo-site [--port N] [--chapters N] [--rows N]
      Serves the demo library on 127.0.0.1 until interrupted; prints the
      base addresses of its two sites, a line each. They listen on the ports
      their sources name (8080, 8081), on others when those are taken;
      --port takes exactly port N for the first. --chapters sizes the big
      book, --rows the list pages.
  sync --url URL --user USER [--remote-folder DIR]
      With --store: keeps the bookshelf, the store's reading places and the
      reading settings in step with the WebDAV folder URL/DIR (https://, or
      http:// on loopback), password from NOVEL_SYNC_PASSWORD. Prints each
      document sent and each change received, then "in step"; exit 2 with
      the reason ("401 wrong user or password", "connection refused") when
      it could not sync. See docs/sync.md.

Global options (also NOVEL_SITE, NOVEL_SOURCE, NOVEL_NOTICE_SERVER, NOVEL_FOLDER, NOVEL_KEY,
NOVEL_MAX_BODY, NOVEL_FETCH_DEADLINE, or site=, source=, notice-server=, key=,
max-body=, fetch-deadline= in settings.ini in the program folder):
  --source NAME|FILE       the site source: a name "source list" shows (a
                           file's stem or its name) or a JSON file (default:
                           the built-in source)
  --site BASE              the novel site, in place of the source's base
                           (default: the embedded demo library)
  --notice-server HOST:PORT  the notice server (default: the demo library)
  --folder DIR             the program folder (holds settings.ini); default:
                           beside the program if it is not installed and can
                           write there, else $XDG_DATA_HOME/lanzhou-reader
                           (~/.local/share/lanzhou-reader)
  --key KEY                the notice cipher key
  --max-body MIB           the largest page a fetch keeps, 1 to 4096 (default 128)
  --fetch-deadline SECONDS how long one fetch may take in all, redirects
                           included, 1 to 86400 (default 120)
  --store FILE             read through the chapter store FILE ("off": none)
  --prefetch N             chapters the reader fetches ahead, 0 to 100 (default 3)
  --placeholder-limit N    fewest characters of a chapter worth storing (200)
  --host-requests N        requests at once to one host, 1 to 16 (default 2)
  --request-gap MS|LO-HI   gap between request starts to a host (500-1500)
  --output-encoding utf-8|gbk|raw
                           how texts are printed and text arguments read
                           (default: the locale's, see below)
  --help                   this text
  --version                the version of the program

Texts (rows, titles, names, messages) are printed in the locale's encoding
(LC_ALL, else LC_CTYPE, else LANG): with a UTF-8 locale (zh_CN.UTF-8,
C.UTF-8) in UTF-8, and text arguments (a search keyword, a book or chapter
name, --name, --author, --keyword, the fields of shelf add) are read as
UTF-8; with a GBK locale (zh_CN.GBK, zh_CN) in GBK, a character GBK lacks
printed as "?"; with no locale (C, POSIX, unset) or a GB18030 one they are
passed through as bytes in the program's encoding, GB18030: GBK bytes for
the built-in source and any GBK site, nothing converted. --output-encoding
decides instead of the locale. File names, addresses, patterns, the body
fetch prints and the rows extract prints are bytes, never converted.
Messages and progress on standard error are in English, in the same
encoding.
Exit status: 0 done; 1 nothing matched (extract, list, search: the page
came but holds no rows) or the document is not a notice (notice); 2 bad
arguments or the work could not be done, with the reason and the address on
standard error: the site could not be reached, refused, timed out, passed the
deadline, sent a page over --max-body or an oversized header block, or
redirected too often; for list, search, toc, chapter and notice also an HTTP
error status (400 and up). toc and chapter then leave the pages already
written as they were; fetch prints nothing. 3 extract stopped at the engine's
match limit or at its time limit for the page (rows before it shown).
)";
}

}  // namespace novel::cli
