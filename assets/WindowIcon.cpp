/*
 * Builds the window icon by decoding the four embedded icon sizes into one QIcon; a size that
 * fails to decode is left out, so the icon may hold fewer images.
 */
#include "assets/WindowIcon.h"

#include <QPixmap>

#include "assets/Pictures.h"

namespace novel::assets {

QIcon WindowIcon() {
    QIcon icon;
    for (PictureId id : {PictureId::Icon16, PictureId::Icon32, PictureId::Icon48, PictureId::Icon128}) {
        const std::string bytes = PictureBytes(id);
        QPixmap pixmap;
        if (pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()),
                                "PNG"))
            icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace novel::assets
