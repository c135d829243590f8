#include "export/EpubDocuments.h"

#include <cstdio>
#include <ctime>

#include "runtime/core/Escape.h"

namespace novel {
namespace {

// The item id of a chapter file: its name without the extension.
std::string_view ItemId(std::string_view fileName) { return fileName.substr(0, fileName.rfind('.')); }

constexpr std::string_view kXhtmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xml:lang=\"zh\" lang=\"zh\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>";

// FNV-1a, 64 bits, from a given start: two of them make the 128 bits of a UUID.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

}  // namespace

std::string XmlEscaped(std::string_view utf8) { return Escaped(utf8, EscapeRules::Xml10); }

std::string ChapterFileName(std::size_t number, std::size_t count) {
    int width = 5;
    for (std::size_t limit = 100000; count >= limit && width < 20; limit *= 10) ++width;
    char name[40];
    std::snprintf(name, sizeof name, "c%0*zu.xhtml", width, number);
    return name;
}

std::string BookIdentifier(std::string_view address) {
    std::uint64_t high = Fnv1a(address, 0xCBF29CE484222325ULL);
    std::uint64_t low = Fnv1a(address, high ^ 0x9E3779B97F4A7C15ULL);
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
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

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
    out.reserve(plainText.size() + plainText.size() / 4 + 512);
    out += kXhtmlHead;
    out += heading;
    out += "</title>\n</head>\n<body>\n<section epub:type=\"chapter\">\n<h2>";
    out += heading;
    out += "</h2>\n";
    std::size_t from = 0;
    while (from < plainText.size()) {
        std::size_t to = plainText.find('\n', from);
        if (to == std::string_view::npos) to = plainText.size();
        if (to > from) {
            out += "<p>";
            out += XmlEscaped(plainText.substr(from, to - from));
            out += "</p>\n";
        }
        from = to + 1;
    }
    out += "</section>\n</body>\n</html>\n";
    return out;
}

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
           "</metadata>\n"
           "<manifest>\n"
           "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n";
}

std::string PackageItem(std::string_view fileName) {
    std::string out = "<item id=\"";
    out += ItemId(fileName);
    out += "\" href=\"";
    out += fileName;
    out += "\" media-type=\"application/xhtml+xml\"/>\n";
    return out;
}

std::string PackageSpineHead() { return "</manifest>\n<spine>\n"; }

std::string PackageSpineItem(std::string_view fileName) {
    std::string out = "<itemref idref=\"";
    out += ItemId(fileName);
    out += "\"/>\n";
    return out;
}

std::string PackageTail() { return "</spine>\n</package>\n"; }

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

}  // namespace novel
