#pragma once

#include <QColor>
#include <QImage>

#include <glm/glm.hpp>

#include <memory>

namespace scene {

enum class LightingModel { Constant, Lambert, Blinn };
enum class BlendMode { Alpha, Add };

// A surface description. Materials are shared by identity: a list of them is
// recoloured in place and every geometry that uses one follows.
class Material {
public:
    static std::shared_ptr<Material> make();

    // Diffuse contents: a colour or an image (the image wins when set).
    void setDiffuse(const QColor& colour);
    void setDiffuse(const QImage& image);
    bool diffuseIsImage() const { return !m_diffuseImage.isNull(); }
    QColor diffuseColor() const { return m_diffuseColor; }
    const QImage& diffuseImage() const { return m_diffuseImage; }
    // Repeat wrap and a texture-coordinate transform (scale, offset) for the image.
    bool wrapRepeat = false;
    glm::mat3 contentsTransform{1.0f};

    // Specular: the colour's alpha is its strength.
    QColor specular{255, 255, 255, 0};
    float shininess = 1.0f;
    QColor emission{0, 0, 0};
    float emissionIntensity = 1.0f;
    // Multiplies the lit colour (white when null).
    QImage multiplyImage;
    // 1 is opaque.
    float transparency = 1.0f;
    LightingModel lightingModel = LightingModel::Blinn;
    bool doubleSided = false;
    bool writesToDepthBuffer = true;
    BlendMode blendMode = BlendMode::Alpha;

    // True when drawing this material needs blending (before node opacity).
    bool needsBlending() const;

private:
    Material() = default;
    QColor m_diffuseColor{255, 255, 255};
    QImage m_diffuseImage;
    bool m_imageTranslucent = false;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace scene
