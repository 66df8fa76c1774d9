#pragma once

#include "scene/Geometry.h"
#include "scene/Node.h"

#include <QColor>
#include <QImage>

#include <glm/glm.hpp>

namespace scene {

// A burst or stream of small textured particles born on the surface of a
// node's geometry. The particles live in the scene's space (they do not
// follow the node once born) and face the viewer along z.
class ParticleEmitter {
public:
    struct Config {
        QImage image;                 // one particle; white tinted by `color`
        double birthRate = 100;       // particles per second
        double emissionDuration = 1;  // seconds of emission
        bool loops = false;           // emit again after each duration
        double lifeSpan = 1, lifeSpanVariation = 0;
        double size = 0.05, sizeVariation = 0;
        double velocity = 1, velocityVariation = 0;
        double spreadingAngle = 0;    // degrees around +y; 180 is every direction
        QColor color = Qt::white;
        BlendMode blend = BlendMode::Add;
        glm::vec3 acceleration{0.0f};
        GeometryPtr shape;            // where particles are born; the node's origin when null
        unsigned seed = 1;
    };

    // Starts the emitter on `node`; its particles hang under the node's
    // topmost ancestor and go away by themselves once the last has died.
    // Returns the node that draws them (nothing when `node` has no parent).
    static NodePtr attach(const NodePtr& node, const Config& config);
};

} // namespace scene
