#pragma once

#include "platform/Result.h"

#include <QString>

// Cuts the person out of a photo: OpenCV's face and body detectors find the
// person's box, GrabCut separates the person inside it, and the mask
// becomes the alpha of a PNG. Weaker than a trained segmentation model: it
// keeps a box-shaped guess of one person.
class Cutout {
public:
    static constexpr int kWorkSide = 800;  // GrabCut runs on a picture this large at most
    static constexpr int kLeastCoverage = 4; // of 255: less is no person

    static Result<QString> run(const QString& path);
};
