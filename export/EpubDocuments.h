#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace novel {

// The texts of an EPUB 3 book, all UTF-8. Each is built from escaped text
// only, so every document is well-formed whatever the site sent.

// `text` with the five XML specials escaped and the characters XML forbids
// (control characters, U+FFFE, U+FFFF) dropped.
std::string XmlEscaped(std::string_view utf8);

// "c00001.xhtml": the chapter's file, by its place in the contents, padded
// to the width of the largest number so that the files sort in order.
std::string ChapterFileName(std::size_t number, std::size_t count);

// A name-based UUID ("urn:uuid:...") from the book's address: the same
// book always gets the same identifier.
std::string BookIdentifier(std::string_view address);

// "2026-12-14T00:30:00Z".
std::string IsoUtcTime(std::int64_t secondsSince1970);

std::string ContainerXml();

// A chapter: its title as a heading, each non-blank line of the plain text
// a paragraph, without the indent the site wrote (the style sheet indents).
std::string ChapterXhtml(std::string_view title, std::string_view plainText);

// The book's style sheet ("style.css"): paragraphs indented by two
// characters, headings centred.
std::string StyleSheet();

// The cover. A picture the site gave (JPEG, PNG or GIF, told by its first
// bytes) is used as it is; without one a cover is drawn as SVG from the
// title and the author.
struct CoverImage {
    std::string fileName;   // "cover.jpg", "cover.svg", ...
    std::string mediaType;  // "image/jpeg", "image/svg+xml", ...
    std::string bytes;
};
CoverImage MakeCover(std::string_view title, std::string_view author, std::string siteImage);
// The cover's page, first in reading order: the picture alone.
std::string CoverXhtml(std::string_view title, std::string_view imageFile);

// The package document in three parts around the chapters' manifest items
// and spine references, so that it can be written a chapter at a time.
struct PackageMeta {
    std::string identifier;
    std::string title;
    std::string author;
    std::string modified;
    std::string coverFile;       // the cover picture's file name
    std::string coverMediaType;  // and its media type
};
std::string PackageHead(const PackageMeta& meta);
std::string PackageItem(std::string_view fileName);
std::string PackageSpineHead();
std::string PackageSpineItem(std::string_view fileName);
std::string PackageTail();

// The navigation document likewise, around one entry per chapter.
std::string NavHead(std::string_view bookTitle, std::string_view heading);
std::string NavEntry(std::string_view fileName, std::string_view title);
std::string NavTail();

// The NCX table of contents that EPUB 2 readers show, likewise: one
// navigation point per chapter, in reading order.
std::string NcxHead(std::string_view identifier, std::string_view bookTitle, std::string_view author);
std::string NcxEntry(std::string_view fileName, std::string_view title, std::size_t number);
std::string NcxTail();

}  // namespace novel
