/*
 * Label faces: SetLabelFace fills a LabelFace from a Create's arguments. DrawLabelFace rebuilds a
 * canvas and draws the text plainly or with a glow, then the optional frame. LabelControl's Render
 * and setters redraw the whole face onto the entry's canvas.
 */
#include "skin/controls/LabelFace.h"

#include "assets/Pictures.h"
#include "skin/PictureDrawing.h"
#include "skin/TextDrawing.h"
#include "skin/controls/DrawSkinText.h"

namespace novel::skin {

void SetLabelFace(LabelFace& face, std::string_view text, std::int32_t effect, const LabelLetters& letters) {
    // A default-constructed LabelFace supplies each omitted value, so the defaults live in one
    // place.
    const LabelFace defaults;
    face.text = Text(text);
    face.fontStyle = letters.fontStyle.value_or(defaults.fontStyle);
    face.fontSize = letters.fontSize.value_or(defaults.fontSize);
    face.fontName = Text(letters.fontName);
    // Any effect other than kGlowingText is stored as kPlainText; for example, 2 becomes 0.
    face.effect = effect == kGlowingText ? kGlowingText : kPlainText;
    face.glowColour = letters.glowColour.value_or(defaults.glowColour);
    face.glowWidth = letters.glowWidth.value_or(defaults.glowWidth);
    face.glowScale = letters.glowScale.value_or(defaults.glowScale);
}

void DrawLabelFace(SkinCanvas& canvas, std::int32_t width, std::int32_t height, const LabelFace& face) {
    canvas.ReleaseSurface();
    canvas.CreateSurface(width, height);
    const gdiplus::GraphicsHandle graphics = canvas.GraphicsHandle();
    RectF layout = MakeRectF(0, 0, static_cast<float>(width), static_cast<float>(height));
    if (face.effect == kGlowingText) {
        // A copy is passed, so the face's own font name stays as given.
        Text name = face.fontName;  // the routine writes back the name it used
        DrawGlowText(graphics, face.text,
                     {.rect = &layout,
                      .fontName = &name,
                      .colour = face.colour,
                      .style = face.fontStyle,
                      .size = face.fontSize,
                      .haloColour = face.glowColour,
                      .glowWidth = face.glowWidth,
                      .glowScale = static_cast<float>(face.glowScale)});
    } else {
        DrawSkinText(graphics, face.text, &layout, face.colour, face.fontStyle, face.fontSize, face.fontName);
    }
    // The frame is drawn after the text, so it lies over the letters.
    if (face.frame != 0) DrawControlFrame(graphics, width, height);
}

void DrawControlFrame(gdiplus::GraphicsHandle graphics, std::int32_t width, std::int32_t height) {
    // The first rectangle sits inside the second, giving borders of 13−8=5 left and top,
    // (8+16)−(13+2)=9 right and (8+56)−(13+39)=12 at the bottom.
    DrawNineGrid(graphics, assets::PictureBytes(assets::PictureId::FrameImage), MakeRect(0, 0, width, height),
                 MakeRect(13, 13, 2, 39), MakeRect(8, 8, 16, 56), 100);
}

void LabelControl::Render() {
    if (!IsAlive()) return;
    DrawLabelFace(Entry()->Canvas, FaceWidth(), FaceHeight(), face_);
    HandleEvent(kEventRendered, 0, 0);
}

bool LabelControl::SetFrame(std::int32_t frame) {
    return ChangeAndRender([&] { face_.frame = frame; });
}

bool LabelControl::SetText(std::string_view text) {
    return ChangeAndRender([&] { face_.text = Text(text); });
}

}  // namespace novel::skin
