#pragma once

#include "scene/Fur.h"

#include <QImage>

#include <vector>

namespace scene {

// Pictures that stand in for several fur shells at once, for drawing fur
// with fewer layers. Every picture is premultiplied RGBA with its whole
// chain of smaller levels (halved by a 2 × 2 box, as mipmaps are made), and
// each level is the layers laid over one another at that level: what the
// separate shells, each filtered on its own, add up to on screen.
namespace FurTextures {

using Levels = std::vector<QImage>;

// The picture and its halvings down to 1 × 1, in RGBA8888_Premultiplied.
Levels mipChain(const QImage& image);

// The layers `from` … `to` − 1 of the stack laid over one another, bottom
// first: what the stack shows seen face-on. Empty when a layer has no picture.
Levels merged(const Fur& fur, int from, int to);

// For every layer j, layers j … n − 1 laid over one another: what a point
// shows that only the layers from j up reach.
std::vector<Levels> suffixes(const Fur& fur);

// The stack in `count` groups of neighbouring layers (the lower groups no
// larger than the upper ones): group g holds layers [first(g), first(g + 1)).
int firstOfGroup(int layers, int count, int group);
// Where group g is drawn: the mean of its layers' t = (i + 1) / n.
float groupT(int layers, int count, int group);

} // namespace FurTextures

} // namespace scene
