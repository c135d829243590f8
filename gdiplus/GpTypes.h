#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace novel::gdiplus {

// The native objects behind the wrappers' handles (defined in Native.h).
struct ImageNative;
struct GraphicsNative;
struct PenNative;
struct BrushNative;
struct FontFamilyNative;
struct FontNative;
struct FontCollectionNative;
struct PathNative;
struct ImageAttributesNative;
struct StringFormatNative;

// A graphics handle as the skin passes it around: the drawing target of a
// canvas, a bitmap or a window surface.
using GraphicsHandle = GraphicsNative*;

// Status numbers of the drawing calls, kept with the values callers compare
// against (0 is success).
enum Status : std::int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// The status of the most recent drawing call on this thread. Every wrapper
// method overwrites it; callers read it after a call returned false. It is
// per thread so that a worker that happens to draw (or measure) can never
// change what the UI thread reads back after its own call.
inline thread_local Status LastStatus = Ok;

using Argb = std::uint32_t;  // 0xAARRGGBB
// Encoded pictures travel as byte strings, the way the embedded pictures are
// stored.
using Bytes = std::string;

struct Rect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct RectF {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

struct PointF {
    float x = 0, y = 0;
};

struct SizeF {
    float width = 0, height = 0;
};

enum Unit : std::int32_t {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

enum FontStyle : std::int32_t {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum SmoothingMode : std::int32_t {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode : std::int32_t {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint : std::int32_t {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum CompositingQuality : std::int32_t {
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum CompositingMode : std::int32_t {
    CompositingModeSourceOver = 0,
    CompositingModeSourceCopy = 1,
};

enum CombineMode : std::int32_t {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

enum FillMode : std::int32_t {
    FillModeAlternate = 0,
    FillModeWinding = 1,
};

enum WrapMode : std::int32_t {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};

enum BrushType : std::int32_t {
    BrushTypeSolidColor = 0,
    BrushTypeLinearGradient = 4,
};

enum StringAlignment : std::int32_t {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};

enum StringFormatFlags : std::int32_t {
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

// Pixel formats a bitmap can be made in.
enum PixelFormat : std::int32_t {
    PixelFormat24bppRGB = 0x21808,
    PixelFormat32bppRGB = 0x22009,
    PixelFormat32bppARGB = 0x26200A,
    PixelFormat32bppPARGB = 0xE200B,
};

// 5 x 5 colour matrix applied to [r g b a 1] as a row vector (values 0..1).
using ColorMatrix = std::array<std::array<float, 5>, 5>;

inline ColorMatrix IdentityColorMatrix() {
    ColorMatrix m{};
    for (int i = 0; i < 5; ++i) m[i][i] = 1.0f;
    return m;
}

// Image format ids (as text, the way they are compared).
inline constexpr const char* kImageFormatBmp = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatJpeg = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatPng = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatGif = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kImageFormatTiff = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";

// Sets LastStatus and says whether it is Ok; the tail of every method.
inline bool Report(Status s) {
    LastStatus = s;
    return s == Ok;
}

}  // namespace novel::gdiplus
