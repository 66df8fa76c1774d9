/*
 * Stores a material's diffuse contents and decides from them whether drawing needs blending;
 * images are scanned once when set, so needsBlending only reads a flag.
 */
#include "scene/Material.h"

namespace scene {

std::shared_ptr<Material> Material::make()
{
    return std::shared_ptr<Material>(new Material());
}

void Material::setDiffuse(const QColor& colour)
{
    // An invalid colour becomes white. Clearing the image below lets the colour take effect, since
    // an image wins.
    m_diffuseColor = colour.isValid() ? colour : QColor(255, 255, 255);
    m_diffuseImage = QImage();
}

void Material::setDiffuse(const QImage& image)
{
    m_diffuseImage = image;
    // An image format with alpha whose pixels are all opaque still draws opaque.
    m_imageTranslucent = false;
    if (image.hasAlphaChannel()) {
        // ARGB32 gives one QRgb per pixel, which the cast below relies on.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !m_imageTranslucent; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) < 255) {
                    m_imageTranslucent = true;
                    break;
                }
        }
    }
}

bool Material::needsBlending() const
{
    if (blendMode == BlendMode::Add || transparency < 1.0f)
        return true;
    if (diffuseIsImage())
        return m_imageTranslucent;
    return m_diffuseColor.alphaF() < 1.0f;
}

} // namespace scene
