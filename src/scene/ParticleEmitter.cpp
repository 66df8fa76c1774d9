/*
 * Emits particles by running an action on a helper node. attach() hangs that node under the
 * topmost ancestor and gives it an Emission, whose step() adds new particles, moves and ages the
 * old ones, and rebuilds one mesh of quads holding them all. The emitting node is only watched
 * through a weak pointer, so it may vanish while its particles live on. Once emission is over and
 * the last particle has died, the helper node leaves the tree.
 */
#include "scene/ParticleEmitter.h"

#include "scene/Material.h"
#include "scene/Mesh.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace scene {

namespace {

struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float size;
    double life;
};

// Multiplying paints the colour over see-through pixels too, so the image's own alpha is cut back
// in afterwards. A null image becomes an 8 × 8 white square, giving plain coloured particles.
QImage tinted(const QImage& image, const QColor& color)
{
    QImage out = (image.isNull() ? QImage(8, 8, QImage::Format_ARGB32_Premultiplied) : image)
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        out.fill(Qt::white);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, image.isNull() ? out : image);
    return out;
}

class Emission : public Action {
public:
    Emission(std::weak_ptr<Node> source, ParticleEmitter::Config config)
        : m_source(std::move(source))
        , m_config(std::move(config))
        , m_random(m_config.seed)
    {
        m_material = Material::make();
        m_material->setDiffuse(tinted(m_config.image, m_config.color));
        m_material->lightingModel = LightingModel::Constant;
        m_material->blendMode = m_config.blend;
        // Particles leave no depth behind, so that overlapping quads do not cut holes in each
        // other whatever their order in the mesh.
        m_material->writesToDepthBuffer = false;
        m_material->doubleSided = true;
    }

    // New particles are moved in the same step they are born in. Velocity changes before position,
    // so the new speed already counts for this step.
    bool step(Node& node, double dt) override
    {
        spawn(dt);
        const glm::vec3 a = m_config.acceleration;
        for (Particle& p : m_particles) {
            p.velocity += a * float(dt);
            p.position += p.velocity * float(dt);
            p.life -= dt;
        }
        m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                         [](const Particle& p) { return p.life <= 0; }),
                          m_particles.end());
        rebuild(node);
        const bool emitting = m_config.loops || m_time < m_config.emissionDuration;
        if (!emitting && m_particles.empty()) {
            node.removeFromParent();
            return false;
        }
        return true;
    }

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    double varied(double value, double variation) { return value + uniform(-variation, variation); }

    void spawn(double dt)
    {
        auto source = m_source.lock();
        double window = dt;
        // Only the part of the step inside the emission time counts: with a duration of 1 s, 0.95
        // s gone and a step of 0.1 s, 0.05 s is left.
        if (!m_config.loops)
            window = std::max(0.0, std::min(dt, m_config.emissionDuration - m_time));
        // Time runs on even without a source, so a limited emission still comes to its end.
        m_time += dt;
        if (!source || window <= 0)
            return;
        // Fractions are carried over: at 100 per second and steps of 0.016 s, 1.6 are owed, one is
        // born and 0.6 waits for the next step.
        m_owed += m_config.birthRate * window;
        const glm::mat4 world = source->worldTransform();
        const Mesh* mesh = m_config.shape && m_config.shape->mesh() ? m_config.shape->mesh().get() : nullptr;
        // A uniform cosine spreads directions evenly over the cone's cap; 60° gives cosines from
        // 0.5 to 1, and 180° covers the whole sphere.
        const double spread = std::clamp(m_config.spreadingAngle, 0.0, 180.0) * M_PI / 180.0;
        while (m_owed >= 1) {
            m_owed -= 1;
            glm::vec3 local(0.0f);
            if (mesh && !mesh->positions.empty())
                local = mesh->positions[std::size_t(uniform(0, double(mesh->positions.size()))) % mesh->positions.size()];
            // A direction within the spreading cone around +y.
            const double cosTheta = uniform(std::cos(spread), 1.0);
            const double sinTheta = std::sqrt(std::max(0.0, 1 - cosTheta * cosTheta));
            const double phi = uniform(0, 2 * M_PI);
            const glm::vec3 dir(float(sinTheta * std::cos(phi)), float(cosTheta), float(sinTheta * std::sin(phi)));
            Particle p;
            p.position = glm::vec3(world * glm::vec4(local, 1.0f));
            // Lower limits keep wide variations from giving negative speeds, sizes or lives.
            p.velocity = dir * float(std::max(0.0, varied(m_config.velocity, m_config.velocityVariation)));
            p.size = float(std::max(0.001, varied(m_config.size, m_config.sizeVariation)));
            p.life = std::max(0.01, varied(m_config.lifeSpan, m_config.lifeSpanVariation));
            m_particles.push_back(p);
        }
    }

    void rebuild(Node& node)
    {
        if (m_particles.empty()) {
            node.geometry.reset();
            return;
        }
        Mesh mesh;
        mesh.positions.reserve(m_particles.size() * 4);
        for (const Particle& p : m_particles) {
            const float h = p.size / 2;
            const auto base = std::uint32_t(mesh.positions.size());
            // Image rows start at the top, so v is 1 at the lower corners and 0 at the upper.
            for (auto [dx, dy, u, v] : {std::array<float, 4>{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}}) {
                mesh.positions.push_back(p.position + glm::vec3(dx * h, dy * h, 0));
                mesh.normals.emplace_back(0, 0, 1);
                mesh.uvs.emplace_back(u, v);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                mesh.indices.push_back(base + i);
        }
        auto geometry = Geometry::custom(std::move(mesh));
        geometry->setMaterials({m_material});
        node.geometry = geometry;
    }

    std::weak_ptr<Node> m_source;
    // Declared before m_random, which is seeded from it: members are initialised in this order.
    ParticleEmitter::Config m_config;
    std::mt19937 m_random;
    MaterialPtr m_material;
    std::vector<Particle> m_particles;
    double m_time = 0;
    double m_owed = 0;
};

} // namespace

NodePtr ParticleEmitter::attach(const NodePtr& node, const Config& config)
{
    if (!node || !node->parent())
        return {};
    Node* top = node.get();
    while (top->parent())
        top = top->parent();
    NodePtr particles = Node::make(QStringLiteral("particles"));
    particles->renderingOrder = node->renderingOrder + 1;
    top->addChild(particles);
    particles->runAction(std::make_shared<Emission>(node, config));
    return particles;
}

} // namespace scene
