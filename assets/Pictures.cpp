/*
 * Maps each picture id to its resource file name and fixed size through one constant table, and
 * reads the encoded bytes from the Qt resource system on demand. Lookups scan that table; the id
 * list returned by AllPictures is built from the same table at compile time, so both follow its
 * order. Resource registration happens once, before the first read, however many callers ask.
 */
#include "assets/Pictures.h"

#include <QFile>
#include <array>
#include <mutex>

// The resource file is compiled into this static library; registering it
// here means every program that asks for a picture has it, whether or not
// the linker kept the resource's own start-up code.
static void RegisterPictureResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(pictures); });
}

namespace novel::assets {
namespace {

struct Entry {
    PictureId id;
    std::string_view file;
    PictureSize size;
};

// Listed in the enum's declaration order, because AllPictures hands out ids in this table's order;
// each of the 27 ids appears once.
constexpr std::array kEntries{
    Entry{PictureId::Icon16, "icon-16.png", {16, 16}},
    Entry{PictureId::Icon32, "icon-32.png", {32, 32}},
    Entry{PictureId::Icon48, "icon-48.png", {48, 48}},
    Entry{PictureId::Icon128, "icon-128.png", {128, 128}},
    Entry{PictureId::MainBackground, "main-background.png", {702, 301}},
    Entry{PictureId::TabStrip, "tab-strip.png", {50, 39}},
    Entry{PictureId::CloseNormal, "close-normal.png", {39, 20}},
    Entry{PictureId::CloseHover, "close-hover.png", {39, 20}},
    Entry{PictureId::ClosePressed, "close-pressed.png", {39, 20}},
    Entry{PictureId::MaximizeNormal, "maximize-normal.png", {28, 20}},
    Entry{PictureId::MaximizeHover, "maximize-hover.png", {28, 20}},
    Entry{PictureId::MaximizePressed, "maximize-pressed.png", {28, 20}},
    Entry{PictureId::RestoreNormal, "restore-normal.png", {28, 20}},
    Entry{PictureId::RestoreHover, "restore-hover.png", {28, 20}},
    Entry{PictureId::RestorePressed, "restore-pressed.png", {28, 20}},
    Entry{PictureId::MinimizeNormal, "minimize-normal.png", {28, 20}},
    Entry{PictureId::MinimizeHover, "minimize-hover.png", {28, 20}},
    Entry{PictureId::MinimizePressed, "minimize-pressed.png", {28, 20}},
    Entry{PictureId::FrameImage, "frame.png", {32, 72}},
    Entry{PictureId::ButtonFaceNormal, "button-normal.png", {74, 27}},
    Entry{PictureId::ButtonFaceHover, "button-hover.png", {74, 27}},
    Entry{PictureId::ButtonFacePressed, "button-pressed.png", {74, 27}},
    Entry{PictureId::AdPlaceholder1, "ad-a1.png", {224, 56}},
    Entry{PictureId::AdPlaceholder2, "ad-a2.png", {224, 56}},
    Entry{PictureId::AdPlaceholder3, "ad-a3.png", {224, 56}},
    Entry{PictureId::Loading, "loading.gif", {40, 40}},
    Entry{PictureId::LoadingStrip, "loading-strip.png", {3000, 40}},
};

// Computed at compile time from kEntries, so the id list cannot drift from the table; the returned
// span points into this static array.
constexpr std::array kIds = [] {
    std::array<PictureId, kEntries.size()> ids{};
    for (std::size_t i = 0; i < kEntries.size(); ++i) ids[i] = kEntries[i].id;
    return ids;
}();

// A linear search over the entries; an id not in the table falls back to the first entry,
// Icon16's.
const Entry& EntryOf(PictureId id) {
    for (const Entry& e : kEntries)
        if (e.id == id) return e;
    return kEntries.front();
}

}  // namespace

std::span<const PictureId> AllPictures() { return kIds; }

std::string_view PictureFileName(PictureId id) { return EntryOf(id).file; }

PictureSize PictureSizeOf(PictureId id) { return EntryOf(id).size; }

std::string PictureBytes(PictureId id) {
    RegisterPictureResources();
    const std::string_view file = EntryOf(id).file;
    // The resource path is the fixed prefix plus the file name, e.g. ":/novel/pictures/frame.png"
    // for FrameImage.
    QFile resource(QStringLiteral(":/novel/pictures/") +
                   QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size())));
    // A resource that cannot be opened gives an empty string, and decoding that string then fails
    // in the callers.
    if (!resource.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = resource.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

PictureId CaptionButtonPicture(int button, int state, bool maximized) {
    // A state outside 1 to 3 gives CloseNormal before the button number is even looked at.
    if (state < 1 || state > 3) return PictureId::CloseNormal;
    const int offset = state - 1;
    PictureId first;
    switch (button) {
        case 1:
            first = PictureId::CloseNormal;
            break;
        case 2:
            first = maximized ? PictureId::RestoreNormal : PictureId::MaximizeNormal;
            break;
        case 3:
            first = PictureId::MinimizeNormal;
            break;
        default:
            return PictureId::CloseNormal;
    }
    // Relies on each Normal id being followed by its Hover and Pressed ids in the enum: button 2,
    // state 3, maximised gives RestoreNormal + 2, which is RestorePressed.
    return static_cast<PictureId>(static_cast<int>(first) + offset);
}

}  // namespace novel::assets
