#pragma once

#include <QBuffer>
#include <QImage>
#include <string>

// Small pictures made by the tests, encoded as PNG bytes.
inline std::string PngBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

inline std::string SolidPng(int width, int height, QRgb argb) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(argb);
    return PngBytes(image);
}
