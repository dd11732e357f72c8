#pragma once
// The layout of a packed frame as the page reads it: a header of kHeaderSize numbers, then
// kStride numbers per command. page/lumo-draw.js names the same offsets (LumoDraw.FRAME,
// LumoDraw.FIELD; the kinds are engine::DrawKind's, LumoDraw.KIND), and
// tests/web/page_contract_test.cjs checks that the three agree, name by name and in order.
namespace lumo::web::layout {

/// The frame's header: the canvas's size and the rectangle the frame is clipped to.
enum FrameField : int { kCanvasWidth, kCanvasHeight, kClipX, kClipY, kClipWidth, kClipHeight, kHeaderSize };

/// One command: its kind, the image's or the text's string id, the image's source rectangle,
/// the canvas transform (the box's top left at 0 0, y down), the box, the colour and the
/// font size.
enum CommandField : int {
    kKind,
    kString,
    kSourceX,
    kSourceY,
    kSourceWidth,
    kSourceHeight,
    kTransformA,
    kTransformB,
    kTransformC,
    kTransformD,
    kTransformE,
    kTransformF,
    kBoxWidth,
    kBoxHeight,
    kRed,
    kGreen,
    kBlue,
    kAlpha,
    kFontSize,
    kSpare,
    kStride
};

}  // namespace lumo::web::layout
