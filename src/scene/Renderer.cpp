#include "scene/Renderer.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Shader variants are made per lighting model and texture use, so the
// software rasteriser never runs code a material does not need. Lambert
// lighting is done per vertex (soft fur shells show no difference); Blinn
// per fragment for crisp highlights. Colour is lit in linear light; the
// sRGB curves are close polynomial fits (well within one 8-bit step).
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat3 uUvTransform;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[8];
uniform vec3 uLightColor[8];
out vec3 vNormal;
out vec2 vUv;
out vec3 vLightFront;
out vec3 vLightBack;
void main() {
    vec3 n = normalize(uNormalMat * aNormal);
    vNormal = n;
    vUv = (uUvTransform * vec3(aUv, 1.0)).xy;
    vLightFront = uAmbient;
    vLightBack = uAmbient;
#if LIGHTING == 1
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        float d = dot(n, -uLightDir[i]);
        vLightFront += uLightColor[i] * max(d, 0.0);
        vLightBack += uLightColor[i] * max(-d, 0.0);
    }
#endif
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vLightFront;
in vec3 vLightBack;
out vec4 fragColor;
uniform vec4 uDiffuse;
uniform sampler2D uTex;
uniform sampler2D uMultiply;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[8];
uniform vec3 uLightColor[8];
uniform vec3 uSpecular;
uniform float uShininess;
uniform vec3 uEmission;
uniform float uOpacity;
uniform vec3 uViewDir;
vec3 toLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);
}
void main() {
    vec4 base = uDiffuse;
#if HAS_TEX
    vec4 t = texture(uTex, vUv);
    // Nothing to draw where the texture is empty (most of a fur shell).
    if (t.a * uOpacity < 0.002) discard;
    base = vec4(toLinear(t.rgb / t.a), t.a);
#endif
    vec3 colour = base.rgb;
#if LIGHTING == 1
    colour *= gl_FrontFacing ? vLightFront : vLightBack;
#elif LIGHTING == 2
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 diffuse = uAmbient;
    vec3 spec = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 l = -uLightDir[i];
        float nl = max(dot(n, l), 0.0);
        diffuse += uLightColor[i] * nl;
        vec3 h = normalize(l - uViewDir);
        spec += uLightColor[i] * (nl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) : 0.0);
    }
    colour = base.rgb * diffuse + uSpecular * spec;
#endif
    colour += uEmission;
#if HAS_MULTIPLY
    colour *= toLinear(texture(uMultiply, vUv).rgb);
#endif
    float a = clamp(base.a * uOpacity, 0.0, 1.0);
    fragColor = vec4(toSrgb(colour) * a, a);
}
)";

glm::vec3 linear(const QColor& c, float scale = 1.0f)
{
    const QColor v = c.isValid() ? c : QColor(Qt::white);
    return glm::vec3(srgbToLinear(v.redF()), srgbToLinear(v.greenF()), srgbToLinear(v.blueF())) * scale;
}

} // namespace

struct Renderer::Program {
    std::unique_ptr<QOpenGLShaderProgram> program;
    int model = -1, normal = -1, uv = -1, diffuse = -1, spec = -1, shine = -1, emission = -1, opacity = -1;
    int viewProj = -1, ambient = -1, lightCount = -1, lightDir = -1, lightColor = -1, viewDir = -1;
    int tex = -1, multiply = -1;
    quint64 frame = 0; // the frame whose shared uniforms it holds
};

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    // Resources need the context; the owner releases them while it is current.
    if (QOpenGLContext::currentContext() && m_ready)
        releaseResources();
}

Renderer::Program* Renderer::programFor(int lighting, bool texture, bool multiply)
{
    lighting = std::clamp(lighting, 0, 2);
    auto& slot = m_programs[lighting * 4 + (texture ? 2 : 0) + (multiply ? 1 : 0)];
    if (slot)
        return slot->program ? slot.get() : nullptr;
    slot = std::make_unique<Program>();
    const QByteArray defines = QByteArrayLiteral("#version 330 core\n#define LIGHTING ") + QByteArray::number(lighting)
        + "\n#define HAS_TEX " + (texture ? "1" : "0") + "\n#define HAS_MULTIPLY " + (multiply ? "1" : "0") + "\n";
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, defines + kVertex)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, defines + kFragment) || !program->link()) {
        m_error = program->log();
        return nullptr;
    }
    Program& p = *slot;
    p.model = program->uniformLocation("uModel");
    p.normal = program->uniformLocation("uNormalMat");
    p.uv = program->uniformLocation("uUvTransform");
    p.diffuse = program->uniformLocation("uDiffuse");
    p.spec = program->uniformLocation("uSpecular");
    p.shine = program->uniformLocation("uShininess");
    p.emission = program->uniformLocation("uEmission");
    p.opacity = program->uniformLocation("uOpacity");
    p.viewProj = program->uniformLocation("uViewProj");
    p.ambient = program->uniformLocation("uAmbient");
    p.lightCount = program->uniformLocation("uLightCount");
    p.lightDir = program->uniformLocation("uLightDir");
    p.lightColor = program->uniformLocation("uLightColor");
    p.viewDir = program->uniformLocation("uViewDir");
    p.tex = program->uniformLocation("uTex");
    p.multiply = program->uniformLocation("uMultiply");
    p.program = std::move(program);
    return &p;
}

bool Renderer::initialize()
{
    if (m_ready)
        return true;
    if (!QOpenGLContext::currentContext()) {
        m_error = QStringLiteral("no current OpenGL context");
        return false;
    }
    initializeOpenGLFunctions();
    // The plainest variant proves the shaders build here; the rest follow on use.
    m_ready = programFor(0, false, false) != nullptr;
    return m_ready;
}

Renderer::MeshBuffers* Renderer::buffersFor(const MeshPtr& mesh)
{
    auto it = m_meshes.find(mesh.get());
    if (it != m_meshes.end() && it->second.owner.lock() == mesh) {
        it->second.used = true;
        return &it->second;
    }
    if (it != m_meshes.end()) {
        // The address was reused by a new mesh.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        m_meshes.erase(it);
    }
    MeshBuffers b;
    b.owner = mesh;
    b.used = true;
    b.count = int(mesh->indices.size());
    std::vector<float> data;
    data.reserve(mesh->positions.size() * 8);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const auto& p = mesh->positions[i];
        const auto& n = mesh->normals[i];
        const auto& t = mesh->uvs[i];
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices.size() * sizeof(std::uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return &(m_meshes[mesh.get()] = b);
}

unsigned Renderer::textureFor(const QImage& image, bool repeat)
{
    // The wrap mode belongs to the texture, so one image drawn both ways is two textures.
    const qint64 key = image.cacheKey() * 2 + (repeat ? 1 : 0);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        it->second.used = true;
        return it->second.id;
    }
    // Premultiplied texels filter without dark fringes at strand edges.
    const QImage texels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Texture t;
    t.used = true;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(texels.bytesPerLine() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texels.width(), texels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.constBits());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    m_textures[key] = t;
    return t.id;
}

void Renderer::dropUnused()
{
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (!it->second.used || it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = m_meshes.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (!it->second.used) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Renderer::render(const Scene& scene, QSize pixelSize)
{
    m_lastDrawCalls = 0;
    m_lastTriangles = 0;
    if (!m_ready || pixelSize.isEmpty())
        return;
    static quint64 frames = 0;
    const quint64 frame = ++frames;
    const QColor bg = scene.background.isValid() ? scene.background : QColor(0, 0, 0, 0);
    glViewport(0, 0, pixelSize.width(), pixelSize.height());
    glClearColor(float(bg.redF() * bg.alphaF()), float(bg.greenF() * bg.alphaF()), float(bg.blueF() * bg.alphaF()),
                 float(bg.alphaF()));
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    const DrawList list = DrawList::build(scene, float(pixelSize.width()) / float(pixelSize.height()));
    glm::vec3 ambient(0);
    std::vector<glm::vec3> dirs, colours;
    for (const auto& l : list.lights) {
        if (l.type == LightType::Ambient)
            ambient += l.color;
        else if (dirs.size() < 8) {
            dirs.push_back(l.direction);
            colours.push_back(l.color);
        }
    }
    const glm::mat4 viewProj = list.projection * list.view;
    // Pixels per scene unit, for picking how finely to draw each primitive.
    const float pixelsPerUnit = std::abs(list.projection[1][1]) * float(pixelSize.height()) / 2;

    // Only state that changes is set again: every call costs on a software rasteriser.
    int blend = -1, depthWrite = -1, cull = -1;
    Program* bound = nullptr;
    for (const DrawItem& item : list.items) {
        const Material& m = *item.material;
        const bool textured = m.diffuseIsImage();
        const bool multiply = !m.multiplyImage.isNull();
        Program* p = programFor(int(m.lightingModel), textured, multiply);
        if (!p)
            continue;
        MeshPtr mesh = item.geometry->mesh();
        if (const int segments = item.geometry->detailSegments()) {
            // Fewest segments whose silhouette stays within a fraction of a
            // pixel of the true curve: small parts need far fewer triangles.
            // Soft, see-through layers (fur shells) hide a coarser outline.
            const glm::mat3 w(item.world);
            const float scale = std::max({glm::length(w[0]), glm::length(w[1]), glm::length(w[2])});
            const float radiusPx = item.geometry->boundingRadius() * scale * pixelsPerUnit;
            const float tolerance = item.blended ? 1.0f : 0.33f;
            const float needed = radiusPx > tolerance ? float(M_PI) / std::acos(1 - tolerance / radiusPx) : 3;
            int divisor = 1;
            while (divisor < 8 && float(segments) / float(divisor * 2) >= needed)
                divisor *= 2;
            mesh = item.geometry->meshAtDivisor(divisor);
        }
        MeshBuffers* buffers = buffersFor(mesh);
        if (!buffers || buffers->count == 0)
            continue;

        if (p != bound) {
            p->program->bind();
            bound = p;
            if (p->frame != frame) {
                p->frame = frame;
                glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3fv(p->ambient, 1, glm::value_ptr(ambient));
                glUniform1i(p->lightCount, int(dirs.size()));
                if (!dirs.empty()) {
                    glUniform3fv(p->lightDir, GLsizei(dirs.size()), glm::value_ptr(dirs[0]));
                    glUniform3fv(p->lightColor, GLsizei(colours.size()), glm::value_ptr(colours[0]));
                }
                glUniform3fv(p->viewDir, 1, glm::value_ptr(list.viewDirection));
                glUniform1i(p->tex, 0);
                glUniform1i(p->multiply, 1);
            }
        }
        const int wantBlend = !item.blended ? 0 : (m.blendMode == BlendMode::Add ? 2 : 1);
        if (wantBlend != blend) {
            if (wantBlend == 0) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                if (wantBlend == 2)
                    glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            blend = wantBlend;
        }
        if (int(m.writesToDepthBuffer) != depthWrite) {
            depthWrite = int(m.writesToDepthBuffer);
            glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
        }
        if (int(!m.doubleSided) != cull) {
            cull = int(!m.doubleSided);
            if (cull) {
                glEnable(GL_CULL_FACE);
                glCullFace(GL_BACK);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }

        const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.world)));
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.world));
        glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniformMatrix3fv(p->uv, 1, GL_FALSE, glm::value_ptr(m.contentsTransform));
        const QColor d = m.diffuseColor();
        glUniform4f(p->diffuse, srgbToLinear(d.redF()), srgbToLinear(d.greenF()), srgbToLinear(d.blueF()), d.alphaF());
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(m.diffuseImage(), m.wrapRepeat));
        }
        if (multiply) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, textureFor(m.multiplyImage, m.wrapRepeat));
            glActiveTexture(GL_TEXTURE0);
        }
        const QColor s = m.specular.isValid() ? m.specular : QColor(0, 0, 0, 0);
        glUniform3fv(p->spec, 1, glm::value_ptr(linear(s, float(s.alphaF()))));
        // Shininess 0..1 maps to a Blinn exponent.
        glUniform1f(p->shine, std::clamp(m.shininess, 0.0f, 1.0f) * 128.0f + 1.0f);
        glUniform3fv(p->emission, 1,
                     glm::value_ptr(linear(m.emission, std::max(m.emissionIntensity, 0.0f) * float(m.emission.alphaF()))));
        glUniform1f(p->opacity, item.opacity * std::clamp(m.transparency, 0.0f, 1.0f));
        glBindVertexArray(buffers->vao);
        glDrawElements(GL_TRIANGLES, buffers->count, GL_UNSIGNED_INT, nullptr);
        ++m_lastDrawCalls;
        m_lastTriangles += buffers->count / 3;
    }
    glBindVertexArray(0);
    if (bound)
        bound->program->release();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    dropUnused();
}

void Renderer::releaseResources()
{
    if (!QOpenGLContext::currentContext())
        return;
    for (auto& [key, b] : m_meshes) {
        glDeleteVertexArrays(1, &b.vao);
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
    }
    m_meshes.clear();
    for (auto& [key, t] : m_textures)
        glDeleteTextures(1, &t.id);
    m_textures.clear();
    for (auto& p : m_programs)
        p.reset();
    m_ready = false;
}

} // namespace scene
