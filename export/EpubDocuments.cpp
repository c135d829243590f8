/*
 * Builds each document of the EPUB as a UTF-8 string, with every caller text passed through
 * XmlEscaped. The package, navigation and NCX documents come as a head, per-chapter pieces and a
 * tail, so a writer can emit them chapter by chapter. Their pieces agree on ids through ItemId
 * applied to the names ChapterFileName gives. The book identifier and the modification stamp
 * depend only on their inputs. MakeCover chooses between the site's picture and a DrawnCover SVG.
 */
#include "export/EpubDocuments.h"

#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "export/CoverDesign.h"
#include "export/PlainText.h"
#include "runtime/core/Escape.h"

namespace novel {
namespace {

// The item id of a chapter file: its name without the extension.
std::string_view ItemId(std::string_view fileName) { return fileName.substr(0, fileName.rfind('.')); }

// Opening shared by every XHTML page; it ends inside title so each caller appends its own escaped
// title and closes the head.
constexpr std::string_view kXhtmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xml:lang=\"zh\" lang=\"zh\">\n<head>\n<meta charset=\"UTF-8\"/>\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n<title>";

// The drawn cover (CoverDesign.h) as SVG.
std::string DrawnCover(std::string_view title, std::string_view author) {
    const CoverDesign design = DesignCover(title, author);
    const auto number = [](int value) { return std::to_string(value); };
    // The page is 600 by 800, matching kWidth and kHeight, and x 300 with text-anchor middle
    // centres each line.
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"600\" height=\"800\" "
        "viewBox=\"0 0 600 800\">\n<title>";
    out += XmlEscaped(title);
    out += "</title>\n<rect width=\"600\" height=\"800\" fill=\"" + HexColour(design.cloth) + "\"/>\n";
    // The frame sits kFrameInset in from each edge: with 36 that gives a 528 by 728 rectangle.
    out += "<rect x=\"" + number(CoverDesign::kFrameInset) + "\" y=\"" + number(CoverDesign::kFrameInset) +
           "\" width=\"" + number(CoverDesign::kWidth - 2 * CoverDesign::kFrameInset) + "\" height=\"" +
           number(CoverDesign::kHeight - 2 * CoverDesign::kFrameInset) + "\" fill=\"none\" stroke=\"" +
           HexColour(design.frame) + "\" stroke-width=\"" + number(CoverDesign::kFrameStroke) + "\"/>\n";
    out += "<text x=\"300\" y=\"" + number(CoverDesign::kTitleTop) + "\" font-family=\"serif\" font-size=\"" +
           number(CoverDesign::kTitleSize) + "\" fill=\"" + HexColour(design.titleInk) +
           "\" text-anchor=\"middle\">";
    // One text element holds all title lines. The first tspan keeps the kTitleTop baseline and
    // each later one drops by kTitleStep, so five lines end at 240 + 4*72 = 528.
    for (std::size_t i = 0; i < design.titleLines.size(); ++i)
        out += "<tspan x=\"300\" dy=\"" + (i == 0 ? std::string("0") : number(CoverDesign::kTitleStep)) +
               "\">" + XmlEscaped(design.titleLines[i]) + "</tspan>";
    out += "</text>\n";
    // No author element is written at all when the design has no author line.
    if (!design.authorLine.empty()) {
        out += "<text x=\"300\" y=\"" + number(CoverDesign::kAuthorTop) +
               "\" font-family=\"serif\" font-size=\"" + number(CoverDesign::kAuthorSize) + "\" fill=\"" +
               HexColour(design.authorInk) + "\" text-anchor=\"middle\">";
        out += XmlEscaped(design.authorLine);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

// FNV-1a, 64 bits, from a given start: two of them make the 128 bits of a UUID.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    // Each byte is XORed in before the multiply, which is the FNV-1a order.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

}  // namespace

std::string XmlEscaped(std::string_view utf8) { return Escaped(utf8, EscapeRules::Xml10); }

// Width starts at 5 and grows by one for each power of ten that count reaches from 100000, capped
// at 20. Count 42 gives "c00007.xhtml" for number 7, and count 100000 gives "c000007.xhtml". The
// width depends on count alone, so every name in a book has the same length.
std::string ChapterFileName(std::size_t number, std::size_t count) {
    int width = 5;
    for (std::size_t limit = 100000; count >= limit && width < 20; limit *= 10) ++width;
    char name[40];
    std::snprintf(name, sizeof name, "c%0*zu.xhtml", width, number);
    return name;
}

std::string BookIdentifier(std::string_view address) {
    // The second hash starts from the first one's result mixed with a fixed constant, so the two
    // 64-bit halves differ for the same address.
    std::uint64_t high = Fnv1a(address, 0xCBF29CE484222325ULL);
    std::uint64_t low = Fnv1a(address, high ^ 0x9E3779B97F4A7C15ULL);
    // Sets the version nibble, the first digit of the third group, to 8, and the top two bits of
    // low to 10, so the fourth group starts with 8, 9, a or b.
    high = (high & ~0xF000ULL) | 0x8000ULL;            // version 8: a custom, name-based UUID
    low = (low & ~(0xC0ULL << 56)) | (0x80ULL << 56);  // the RFC variant
    char text[64];
    std::snprintf(text, sizeof text, "urn:uuid:%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

std::string IsoUtcTime(std::int64_t secondsSince1970) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm utc{};
    // Breaks the seconds into UTC fields, so the stamp does not depend on the local time zone; 0
    // becomes "1970-01-01T00:00:00Z".
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Points readers at OEBPS/content.opf, the path under which the package document must be stored.
std::string ContainerXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "<rootfiles>\n"
           "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
           "</rootfiles>\n"
           "</container>\n";
}

std::string ChapterXhtml(std::string_view title, std::string_view plainText) {
    const std::string heading = XmlEscaped(title);
    std::string out;
    // Reserves room for the text, a quarter more for escapes and paragraph tags, and 512 bytes for
    // the fixed markup, which limits reallocation.
    out.reserve(plainText.size() + plainText.size() / 4 + 512);
    out += kXhtmlHead;
    out += heading;
    out += "</title>\n</head>\n<body>\n<section epub:type=\"chapter\">\n<h2>";
    out += heading;
    out += "</h2>\n";
    // Splits on newlines, and lines that are empty after WithoutIndent make no paragraph. A
    // trailing newline ends the loop, because from then equals the size, so no empty piece follows
    // it.
    std::size_t from = 0;
    while (from < plainText.size()) {
        std::size_t to = plainText.find('\n', from);
        if (to == std::string_view::npos) to = plainText.size();
        if (const std::string_view paragraph = WithoutIndent(plainText.substr(from, to - from));
            !paragraph.empty()) {
            out += "<p>";
            out += XmlEscaped(paragraph);
            out += "</p>\n";
        }
        from = to + 1;
    }
    out += "</section>\n</body>\n</html>\n";
    return out;
}

// The metadata's cover meta names the manifest id cover-image. The manifest is left open after the
// fixed items, so PackageItem lines can follow until PackageSpineHead closes it.
std::string PackageHead(const PackageMeta& meta) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" "
           "xml:lang=\"zh\">\n"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<dc:identifier id=\"book-id\">" +
           XmlEscaped(meta.identifier) + "</dc:identifier>\n<dc:title>" + XmlEscaped(meta.title) +
           "</dc:title>\n" +
           (meta.author.empty() ? "" : "<dc:creator>" + XmlEscaped(meta.author) + "</dc:creator>\n") +
           "<dc:language>zh</dc:language>\n"
           "<meta property=\"dcterms:modified\">" +
           meta.modified +
           "</meta>\n"
           // EPUB 2 readers find the cover by this.
           "<meta name=\"cover\" content=\"cover-image\"/>\n"
           "</metadata>\n"
           "<manifest>\n"
           "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n"
           "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
           "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n"
           "<item id=\"cover-image\" href=\"" +
           meta.coverFile + "\" media-type=\"" + meta.coverMediaType +
           "\" properties=\"cover-image\"/>\n"
           "<item id=\"cover\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>\n";
}

// Id and href come from the same name: "c00001.xhtml" gives id c00001, which PackageSpineItem then
// refers to.
std::string PackageItem(std::string_view fileName) {
    std::string out = "<item id=\"";
    out += ItemId(fileName);
    out += "\" href=\"";
    out += fileName;
    out += "\" media-type=\"application/xhtml+xml\"/>\n";
    return out;
}

// Closes the manifest and starts the spine with the cover page, so the cover comes first in
// reading order, before any chapter.
std::string PackageSpineHead() { return "</manifest>\n<spine toc=\"ncx\">\n<itemref idref=\"cover\"/>\n"; }

std::string PackageSpineItem(std::string_view fileName) {
    std::string out = "<itemref idref=\"";
    out += ItemId(fileName);
    out += "\"/>\n";
    return out;
}

std::string PackageTail() { return "</spine>\n</package>\n"; }

// The book title goes in the page's title element and heading in the visible h1; the list stays
// open for NavEntry items.
std::string NavHead(std::string_view bookTitle, std::string_view heading) {
    std::string out(kXhtmlHead);
    out += XmlEscaped(bookTitle);
    out += "</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>";
    out += XmlEscaped(heading);
    out += "</h1>\n<ol>\n";
    return out;
}

std::string NavEntry(std::string_view fileName, std::string_view title) {
    std::string out = "<li><a href=\"";
    out += fileName;
    out += "\">";
    out += XmlEscaped(title);
    out += "</a></li>\n";
    return out;
}

std::string NavTail() { return "</ol>\n</nav>\n</body>\n</html>\n"; }

std::string StyleSheet() {
    return "body { margin: 0 0.5em; line-height: 1.6; }\n"
           "h1, h2 { text-align: center; font-weight: bold; margin: 1em 0; }\n"
           "p { text-indent: 2em; margin: 0.3em 0; }\n"
           "nav ol { list-style-type: none; padding: 0; }\n"
           "body.cover { margin: 0; padding: 0; text-align: center; }\n"
           "div.cover { height: 100%; text-align: center; }\n"
           "div.cover img { height: 100%; max-width: 100%; }\n";
}

// Only the first eight bytes are examined, and a shorter or empty picture simply fails the longer
// prefix checks. A picture whose start matches none of the three prefixes is replaced by a drawn
// SVG.
CoverImage MakeCover(std::string_view title, std::string_view author, std::string siteImage) {
    const std::string_view head = std::string_view(siteImage).substr(0, 8);
    if (head.substr(0, 3) == "\xFF\xD8\xFF") return {"cover.jpg", "image/jpeg", std::move(siteImage)};
    if (head == "\x89PNG\r\n\x1A\n") return {"cover.png", "image/png", std::move(siteImage)};
    if (head.substr(0, 4) == "GIF8") return {"cover.gif", "image/gif", std::move(siteImage)};
    return {"cover.svg", "image/svg+xml", DrawnCover(title, author)};
}

std::string CoverXhtml(std::string_view title, std::string_view imageFile) {
    std::string out(kXhtmlHead);
    out += XmlEscaped(title);
    out += "</title>\n</head>\n<body class=\"cover\">\n<div class=\"cover\"><img src=\"";
    out += imageFile;
    out += "\" alt=\"";
    out += XmlEscaped(title);
    out += "\"/></div>\n</body>\n</html>\n";
    return out;
}

// Leaves navMap open for NcxEntry points; the depth is 1 because every entry sits at a single
// level.
std::string NcxHead(std::string_view identifier, std::string_view bookTitle, std::string_view author) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" xml:lang=\"zh\">\n"
        "<head>\n<meta name=\"dtb:uid\" content=\"";
    out += XmlEscaped(identifier);
    out +=
        "\"/>\n<meta name=\"dtb:depth\" content=\"1\"/>\n"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
        "<meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n</head>\n<docTitle><text>";
    out += XmlEscaped(bookTitle);
    out += "</text></docTitle>\n";
    if (!author.empty()) {
        out += "<docAuthor><text>";
        out += XmlEscaped(author);
        out += "</text></docAuthor>\n";
    }
    out += "<navMap>\n";
    return out;
}

// The navPoint id is "p" plus the item id, for example pc00001, and playOrder is the chapter's
// number.
std::string NcxEntry(std::string_view fileName, std::string_view title, std::size_t number) {
    const std::string order = std::to_string(number);
    std::string out = "<navPoint id=\"p";
    out += ItemId(fileName);
    out += "\" playOrder=\"" + order + "\"><navLabel><text>";
    out += XmlEscaped(title);
    out += "</text></navLabel><content src=\"";
    out += fileName;
    out += "\"/></navPoint>\n";
    return out;
}

std::string NcxTail() { return "</navMap>\n</ncx>\n"; }

}  // namespace novel
