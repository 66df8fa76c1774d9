#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace scene {

// Softens hard outlines in a finished frame, in the manner of FXAA: where
// brightness or coverage changes sharply between neighbours, the pixel is
// blended along the edge. Works on premultiplied ARGB32, so edges against a
// clear background soften their alpha too. Only inside `boxes` (the frame's
// hard-edged parts); cheap enough for the processor at a window's size.
namespace EdgeSmoothing {

void apply(QImage& frame, const std::vector<QRect>& boxes);

} // namespace EdgeSmoothing

} // namespace scene
