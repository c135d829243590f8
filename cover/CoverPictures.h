#pragma once

#include <QImage>
#include <QSize>
#include <string_view>

namespace novel::cover {

// The most pixels a cover picture may have: a site's cover has a few
// hundred thousand; a picture past this is refused before it is decoded.
inline constexpr qint64 kMaxCoverPixels = 4096LL * 4096LL;

// The kept picture (PNG, JPEG, WebP or GIF, whole: store/CoverImage.h)
// decoded with Qt's readers and scaled to fit within `fit`, keeping its
// shape (an invalid `fit`: at its own size); a null image for anything else, a picture too large, or one that
// does not decode. Safe on any thread.
QImage DecodeCover(std::string_view bytes, QSize fit);

// The drawn cover (export/CoverDesign.h) at `size`, for a book whose name
// and author are program texts (GBK). Safe on any thread once a
// QGuiApplication runs.
QImage DrawCover(std::string_view name, std::string_view author, QSize size);

// The kept picture scaled to fit `fit`, else the drawn cover at `fit`.
QImage BookCover(std::string_view keptImage, std::string_view name, std::string_view author, QSize fit);

}  // namespace novel::cover
