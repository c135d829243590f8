/*
 * Gives each demo book one built-in cover picture, chosen by its id modulo the number of pictures,
 * and builds the cover address from that picture's file extension. DemoCoverOf withholds the
 * picture of the catalog's second book while its address stays, so that address answers 404.
 */
#include "demo/DemoCovers.h"

namespace novel::demo {
namespace {

const DemoCoverPicture& PictureFor(const DemoBook& book) {
    const auto& pictures = DemoCoverPictures();
    return pictures[static_cast<std::size_t>(book.id) % pictures.size()];
}

// Returns the text after the last dot. A name without a dot yields the whole name, since npos + 1
// wraps to 0.
std::string_view Extension(std::string_view fileName) { return fileName.substr(fileName.rfind('.') + 1); }

}  // namespace

std::string DemoCoverPath(const DemoCatalog&, const DemoBook& book) {
    return "/fengmian/" + std::to_string(book.id) + "." + std::string(Extension(PictureFor(book).fileName));
}

const DemoCoverPicture* DemoCoverOf(const DemoCatalog& catalog, const DemoBook& book) {
    const auto& books = catalog.Books();
    if (books.size() > 1 && books[1].id == book.id) return nullptr;
    return &PictureFor(book);
}

}  // namespace novel::demo
