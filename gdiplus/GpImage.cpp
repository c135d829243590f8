/*
 * Wraps a decoded QImage for loading, saving, measuring and rotating pictures. Loading reads bytes
 * from a file or buffer, Decode turns them into a premultiplied ARGB QImage inside an ImageNative
 * with its pixel format and the reader's format name, and Adopt takes the result with its status.
 * Saving finds an encoder by format id and passes the image through Write to a QSaveFile or an
 * in-memory buffer. Getters report InvalidParameter and return zero or a default value when no
 * picture is held.
 */
#include "gdiplus/GpImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "gdiplus/ImageCodecs.h"
#include "gdiplus/Native.h"

namespace novel::gdiplus {
namespace {

Status Write(const QImage& image, QIODevice& device, const ImageCodecInfo& codec) {
    QImageWriter writer(&device, QByteArray::fromStdString(codec.writerFormat));
    // Formats without an alpha channel are written without it.
    const bool alpha = codec.writerFormat == "png" || codec.writerFormat == "tiff";
    const QImage out =
        alpha ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
    // Any writer failure, whatever its cause, is reported as Win32Error.
    return writer.write(out) ? Ok : Win32Error;
}

}  // namespace

bool GpImage::DisposeImage() { return Drop(); }

Status GpImage::Decode(std::string_view bytes, ImageNative*& out) const {
    // Cleared first so every failure path leaves out null.
    out = nullptr;
    if (bytes.empty()) return InvalidParameter;
    // fromRawData wraps the caller's bytes without copying; they stay valid because the reader
    // finishes inside this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Taken before read() so failures can be told apart: no recognised format gives
    // UnknownImageFormat, while a known format that still fails to decode gives OutOfMemory.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) return format.isEmpty() ? UnknownImageFormat : OutOfMemory;
    // Taken before the conversion below, since after it every image has an alpha channel and all
    // would report 32bppARGB.
    const PixelFormat pixelFormat = image.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return OutOfMemory;
    out = new ImageNative{std::make_shared<QImage>(std::move(image)), pixelFormat, format};
    return Ok;
}

bool GpImage::LoadImageFromFile(std::string_view path) {
    // Converts the GBK path to UTF-16 and defers to the other overload.
    return LoadImageFromFile(FromGbk(path).toStdU16String());
}

bool GpImage::LoadImageFromFile(std::u16string_view path) {
    QFile file(QString::fromUtf16(path.data(), static_cast<qsizetype>(path.size())));
    // Any open failure, not only a missing file, reports FileNotFound.
    if (!file.open(QIODevice::ReadOnly)) return Adopt(nullptr, FileNotFound);
    const QByteArray data = file.readAll();
    ImageNative* native = nullptr;
    const Status s =
        Decode(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), native);
    return Adopt(native, s);
}

bool GpImage::LoadImageFromStream(std::string_view bytes) {
    ImageNative* native = nullptr;
    const Status s = Decode(bytes, native);
    return Adopt(native, s);
}

bool GpImage::CloneImage(GpImage& clone) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    // Cloning into itself keeps the current picture and reports Ok.
    if (&clone == this) return Report(Ok);
    // copy() makes a deep pixel copy, so the clone and the original can change independently.
    auto* copy = new ImageNative{std::make_shared<QImage>(Native()->image->copy()), Native()->format,
                                 Native()->rawFormat};
    return clone.Adopt(copy, Ok);
}

bool GpImage::SaveImageToFile(std::string_view path, std::string_view formatId) const {
    const ImageCodecInfo* codec = FindEncoder(formatId);
    if (codec == nullptr) return false;
    if (Native() == nullptr) return Report(InvalidParameter);
    // Written beside the target and renamed over it, so a failed save never
    // leaves half a file behind.
    QSaveFile file(FromGbk(path));
    if (!file.open(QIODevice::WriteOnly)) return Report(Win32Error);
    const Status s = Write(*Native()->image, file, *codec);
    if (s != Ok) {
        file.cancelWriting();
        return Report(s);
    }
    return Report(file.commit() ? Ok : Win32Error);
}

bool GpImage::SaveImageToStream(Bytes& out, std::string_view formatId) const {
    const ImageCodecInfo* codec = FindEncoder(formatId);
    if (codec == nullptr) return false;
    if (Native() == nullptr) return Report(InvalidParameter);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const Status s = Write(*Native()->image, buffer, *codec);
    // out is only changed on success; on failure it keeps its prior contents.
    if (s == Ok) out.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return Report(s);
}

std::uint32_t GpImage::GetImageWidth() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? static_cast<std::uint32_t>(Native()->image->width()) : 0;
}

std::uint32_t GpImage::GetImageHeight() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? static_cast<std::uint32_t>(Native()->image->height()) : 0;
}

bool GpImage::GetImageDimension(float& width, float& height) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    width = static_cast<float>(Native()->image->width());
    height = static_cast<float>(Native()->image->height());
    return Report(Ok);
}

bool GpImage::GetImageBounds(RectF& bounds) const {
    if (Native() == nullptr) return Report(InvalidParameter);
    bounds = {0, 0, static_cast<float>(Native()->image->width()),
              static_cast<float>(Native()->image->height())};
    return Report(Ok);
}

float GpImage::GetImageHorizontalResolution() const {
    Report(Native() ? Ok : InvalidParameter);
    // Converts dots per metre to dots per inch: 3780 dots per metre times 0.0254 gives about 96
    // dpi.
    return Native() ? static_cast<float>(Native()->image->dotsPerMeterX() * 0.0254) : 0.0f;
}

float GpImage::GetImageVerticalResolution() const {
    Report(Native() ? Ok : InvalidParameter);
    return Native() ? static_cast<float>(Native()->image->dotsPerMeterY() * 0.0254) : 0.0f;
}

PixelFormat GpImage::GetImagePixelFormat() const {
    Report(Native() ? Ok : InvalidParameter);
    // PixelFormat32bppARGB is the fallback when no picture is held, reported with
    // InvalidParameter.
    return Native() ? Native()->format : PixelFormat32bppARGB;
}

std::string GpImage::GetImageRawFormat() const {
    Report(Native() ? Ok : InvalidParameter);
    // Maps the reader's format name to a format id through FormatIdOf.
    return Native() ? FormatIdOf(Native()->rawFormat.toStdString()) : std::string();
}

bool GpImage::ImageRotateFlip(std::int32_t rotateFlipType) {
    if (Native() == nullptr || rotateFlipType < 0 || rotateFlipType > 7) return Report(InvalidParameter);
    // Types 0..3 rotate by 0, 90, 180, 270 degrees clockwise; 4..7 do the
    // same and then flip horizontally.
    QImage& image = *Native()->image;
    QTransform turn;
    // rotateFlipType % 4 picks the quarter turns: type 6 gives 180 degrees, then the flip below.
    turn.rotate(90.0 * (rotateFlipType % 4));
    QImage out = image.transformed(turn);
    if (rotateFlipType >= 4) out = out.mirrored(true, false);
    *Native()->image = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Report(Ok);
}

}  // namespace novel::gdiplus
