/*
 * Turns a draw list into OpenGL calls on whatever framebuffer is bound. render() walks the items
 * in list order, picks a shader variant, a mesh fineness and, for fur, a way to draw the stack,
 * then draws, touching blend, depth and culling state only where it differs. Programs, mesh
 * buffers and textures are built on first use and cached; at the end of each frame dropUnused()
 * frees the meshes and textures that frame did not touch. The GL work needs a current context:
 * initialize() must succeed before render() draws anything, and releaseResources() must run while
 * that context still exists.
 */
#include "scene/Renderer.h"

#include "scene/FurTextures.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace scene {

namespace {

// Further directional lights are left out of the picture. The number of lights must also fit the
// four bits Variant::key() gives it, so 15 is the highest value that works there.
constexpr int kMaxLights = 8;
// Instanced fur draws at most this many merged layers of one stack.
constexpr int kMaxFurGroups = 16;

// Shader variants are made per lighting model, light count and texture use,
// so the software rasteriser never runs code a material does not need (and
// loops over the lights unroll). Lambert lighting is done per vertex (soft
// fur shells show no difference); Blinn per fragment for crisp highlights.
// Colour is lit in linear light; the sRGB curves are close polynomial fits
// (well within one 8-bit step).
//
// Two variants draw a whole stack of fur shells at once, each layer as the
// texture of several shells laid over one another (FurTextures):
// FUR_GROUPS draws the stack as a few shells of merged layers, one instance
// each; FUR_DEPTH draws it in one pass over the outermost shell, finding per
// pixel which layers the view passes through in front of what is already
// drawn there (the scene's depth, copied after the opaque parts), and takes
// the picture of exactly those layers laid over one another.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform mat3 uUvTransform;
uniform vec3 uAmbient;
#if LIGHTS > 0
uniform vec3 uLightDir[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
#if FUR_GROUPS || FUR_DEPTH
uniform vec2 uShells[16]; // scale about the origin, droop
flat out float vLayer;
#endif
#if FUR_DEPTH
out vec3 vLocal;
#endif
out vec3 vNormal;
out vec2 vUv;
out vec3 vLightFront;
out vec3 vLightBack;
#if VERTEX_LIT
uniform vec3 uViewDir;
uniform float uShininess;
out vec3 vSpecular;
#endif
void main() {
    vec3 n = normalize(uNormalMat * aNormal);
    vNormal = n;
    vUv = (uUvTransform * vec3(aUv, 1.0)).xy;
    vec3 pos = aPos;
#if FUR_GROUPS || FUR_DEPTH
    vec2 shell = uShells[gl_InstanceID];
    pos = aPos * shell.x + vec3(0.0, shell.y, 0.0);
    vLayer = float(gl_InstanceID);
#endif
#if FUR_DEPTH
    vLocal = pos;
#endif
    vLightFront = uAmbient;
    vLightBack = uAmbient;
#if LIGHTING == 1 && LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        float d = dot(n, -uLightDir[i]);
        vLightFront += uLightColor[i] * max(d, 0.0);
        vLightBack += uLightColor[i] * max(-d, 0.0);
    }
#endif
#if VERTEX_LIT
    vSpecular = vec3(0.0);
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l = -uLightDir[i];
        float nl = max(dot(n, l), 0.0);
        vLightFront += uLightColor[i] * nl;
        vSpecular += uLightColor[i] * (nl > 0.0 ? pow(max(dot(n, normalize(l - uViewDir)), 0.0), uShininess) : 0.0);
    }
#endif
#endif
#if FUR_GROUPS || FUR_DEPTH
    // Lit in linear light and shown in sRGB, a colour c becomes
    // srgb(L·linear(c)), which is c·L^(1/2.2) within an 8-bit step or two:
    // the fur's texels are then only scaled, never converted.
    vLightFront = pow(vLightFront, vec3(1.0 / 2.2));
    vLightBack = pow(vLightBack, vec3(1.0 / 2.2));
#endif
    gl_Position = uViewProj * uModel * vec4(pos, 1.0);
}
)";

// The colour written is premultiplied, as render()'s blend functions expect. With FUR_DEPTH, layer
// i sits at t = (i + 1) / n and a binary search finds the first one seen. With 8 layers of which 5
// to 7 are seen, lo and hi go from 0 and 7 to 4 and 7 (layer 3 unseen), 4 and 5 (layer 5 seen),
// then 5 and 5 (layer 4 unseen), and slice 5 is sampled. The search needs the nesting render()
// checks for before it chooses this variant.
const char* kFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vLightFront;
in vec3 vLightBack;
out vec4 fragColor;
uniform vec4 uDiffuse;
uniform vec3 uAmbient;
#if LIGHTS > 0
uniform vec3 uLightDir[LIGHTS];
uniform vec3 uLightColor[LIGHTS];
#endif
uniform vec3 uSpecular;
uniform float uShininess;
uniform vec3 uEmission;
uniform float uOpacity;
uniform vec3 uViewDir;
#if VERTEX_LIT
in vec3 vSpecular;
#endif
#if HAS_TEX
uniform sampler2D uTex;
#endif
#if HAS_MULTIPLY
uniform sampler2D uMultiply;
#endif
#if FUR_GROUPS || FUR_DEPTH
flat in float vLayer;
uniform sampler2DArray uLayers;
#endif
#if FUR_DEPTH
in vec3 vLocal;
uniform sampler2D uSceneDepth;
uniform vec3 uCoreView;    // the view, in the geometry's space, normalised
uniform float uDepthStep;  // window depth per unit along it
uniform float uCoreRadius;
uniform int uLayerCount;
uniform float uFurLength;
// Does the view through this pixel pass through layer t (grown by 1 + L·t
// and dropped by L·t / 4 about the origin) in front of the depth `scene`?
bool seesLayer(float t, float scene) {
    vec3 w = vLocal - vec3(0.0, -0.25 * uFurLength * t, 0.0);
    float r = uCoreRadius * (1.0 + uFurLength * t);
    float b = dot(w, uCoreView);
    float disc = b * b - (dot(w, w) - r * r);
    if (disc < 0.0) return false;
    float front = -b - sqrt(disc);
    return gl_FragCoord.z + front * uDepthStep <= scene;
}
#endif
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
#if FUR_DEPTH
    // The layers are nested, so those seen form a run up to the top one:
    // find its first.
    float scene = texelFetch(uSceneDepth, ivec2(gl_FragCoord.xy), 0).r;
    float n = float(uLayerCount);
    if (!seesLayer(1.0, scene)) discard;
    int lo = 0;
    int hi = uLayerCount - 1;
    // Over the part's own surface every layer is seen: no search.
    if (seesLayer(1.0 / n, scene))
        hi = 0;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (seesLayer(float(mid + 1) / n, scene))
            hi = mid;
        else
            lo = mid + 1;
    }
    vec4 t = texture(uLayers, vec3(vUv, float(lo)));
#elif FUR_GROUPS
    vec4 t = texture(uLayers, vec3(vUv, vLayer));
#endif
#if FUR_GROUPS || FUR_DEPTH
    if (t.a * uOpacity < 0.002) discard;
    vec3 lit = min(t.rgb * (gl_FrontFacing ? vLightFront : vLightBack), vec3(t.a));
    fragColor = vec4(lit, t.a) * clamp(uOpacity, 0.0, 1.0);
    return;
#elif HAS_TEX
    vec4 t = texture(uTex, vUv);
    // Nothing to draw where the texture is empty (most of a fur shell).
    if (t.a * uOpacity < 0.002) discard;
    base = vec4(toLinear(t.rgb / t.a), t.a);
#endif
    vec3 light = vec3(1.0);
    vec3 spec = vec3(0.0);
#if VERTEX_LIT
    light = vLightFront;
    spec = vSpecular;
#elif LIGHTING == 1
    light = gl_FrontFacing ? vLightFront : vLightBack;
#elif LIGHTING == 2
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    light = uAmbient;
#if LIGHTS > 0
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 l = -uLightDir[i];
        float nl = max(dot(n, l), 0.0);
        light += uLightColor[i] * nl;
        vec3 h = normalize(l - uViewDir);
        spec += uLightColor[i] * (nl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) : 0.0);
    }
#endif
#endif
    vec3 colour = base.rgb * light + uSpecular * spec + uEmission;
#if HAS_MULTIPLY
    colour *= toLinear(texture(uMultiply, vUv).rgb);
#endif
    float a = clamp(base.a * uOpacity, 0.0, 1.0);
    fragColor = vec4(toSrgb(colour) * a, a);
}
)";

// Works out the colour in linear light. An invalid colour counts as white, so callers that want
// black for it must replace it first, as render() does for the specular colour.
glm::vec3 linear(const QColor& c, float scale = 1.0f)
{
    const QColor v = c.isValid() ? c : QColor(Qt::white);
    return glm::vec3(srgbToLinear(v.redF()), srgbToLinear(v.greenF()), srgbToLinear(v.blueF())) * scale;
}

// The columns are the images of the unit axes, so the longest is the greatest stretch along an
// axis: a scale of (1, 2, 0.5) followed by a rotation gives 2.
float maxScale(const glm::mat4& m)
{
    const glm::mat3 w(m);
    return std::max({glm::length(w[0]), glm::length(w[1]), glm::length(w[2])});
}

} // namespace

// The choices that decide which shader source is compiled, turned into #defines by programFor(). A
// new choice needs its own bits in key() as well, or two different programs would share a slot.
struct Renderer::Variant {
    // The shaders compare this number with 1 and 2, so those tests and the enum's values must
    // agree.
    int lighting = 0; // LightingModel
    int lights = 0;
    bool texture = false;
    bool multiply = false;
    bool furGroups = false;
    bool furDepth = false;
    bool vertexLit = false;

    int key() const
    {
        // Two bits for lighting, four for the lights, then one per flag. Lighting 2 with 3 lights
        // and a texture gives 2 + 12 + 64 = 78.
        return lighting | lights << 2 | int(texture) << 6 | int(multiply) << 7 | int(furGroups) << 8 | int(furDepth) << 9
            | int(vertexLit) << 10;
    }
};

// Uniforms a variant does not have end up at location -1, which OpenGL ignores when set. That lets
// render() set the same uniforms for all variants without asking which exist.
struct Renderer::Program {
    std::unique_ptr<QOpenGLShaderProgram> program;
    int model = -1, normal = -1, uv = -1, diffuse = -1, spec = -1, shine = -1, emission = -1, opacity = -1;
    int viewProj = -1, ambient = -1, lightDir = -1, lightColor = -1, viewDir = -1;
    int tex = -1, multiply = -1;
    int shells = -1, layers = -1, sceneDepth = -1, coreView = -1, depthStep = -1, coreRadius = -1, layerCount = -1,
        furLength = -1;
    // Starts at 0 while the first frame is numbered 1, so a new program always gets its shared
    // uniforms.
    quint64 frame = 0; // the frame whose shared uniforms it holds
};

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    // Resources need the context; the owner releases them while it is current.
    if (QOpenGLContext::currentContext() && m_ready)
        releaseResources();
}

bool Renderer::isSoftware() const
{
    const QString name = m_rendererName.toLower();
    return name.contains(QLatin1String("llvmpipe")) || name.contains(QLatin1String("softpipe"))
        || name.contains(QLatin1String("swrast")) || name.contains(QLatin1String("swiftshader"))
        || name.contains(QLatin1String("software"));
}

// Compiles a variant at its first use. A failed build leaves a slot without a program, so it is
// reported as null from then on and not compiled again each frame; releaseResources() clears the
// slots.
Renderer::Program* Renderer::programFor(const Variant& v)
{
    auto& slot = m_programs[v.key()];
    if (slot)
        return slot->program ? slot.get() : nullptr;
    slot = std::make_unique<Program>();
    const auto flag = [](const char* name, int value) {
        return QByteArray("#define ") + name + ' ' + QByteArray::number(value) + '\n';
    };
    // GLSL wants #version before anything else, so it heads the defines and the shader sources
    // leave it out.
    const QByteArray defines = QByteArrayLiteral("#version 330 core\n") + flag("LIGHTING", v.lighting)
        + flag("LIGHTS", v.lights) + flag("HAS_TEX", v.texture) + flag("HAS_MULTIPLY", v.multiply)
        + flag("FUR_GROUPS", v.furGroups) + flag("FUR_DEPTH", v.furDepth) + flag("VERTEX_LIT", v.vertexLit);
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
    p.lightDir = program->uniformLocation("uLightDir");
    p.lightColor = program->uniformLocation("uLightColor");
    p.viewDir = program->uniformLocation("uViewDir");
    p.tex = program->uniformLocation("uTex");
    p.multiply = program->uniformLocation("uMultiply");
    p.shells = program->uniformLocation("uShells");
    p.layers = program->uniformLocation("uLayers");
    p.sceneDepth = program->uniformLocation("uSceneDepth");
    p.coreView = program->uniformLocation("uCoreView");
    p.depthStep = program->uniformLocation("uDepthStep");
    p.coreRadius = program->uniformLocation("uCoreRadius");
    p.layerCount = program->uniformLocation("uLayerCount");
    p.furLength = program->uniformLocation("uFurLength");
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
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
        m_rendererName = QString::fromLatin1(name);
    // The plainest variant proves the shaders build here; the rest follow on use.
    m_ready = programFor(Variant{}) != nullptr;
    return m_ready;
}

// Meshes are cached by address, with a weak pointer to tell whether the address still belongs to
// the same mesh. The contents are uploaded once, so a change made to a cached mesh in place is not
// seen; a new mesh object is. Normals and texture coordinates must be as many as the positions.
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
        // Eight floats a vertex, interleaved: position at byte 0, normal at byte 12, texture
        // coordinates at byte 24, and 32 bytes to the next vertex.
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.ibo);
    // The vertex array records the index buffer binding, so this happens while it is bound, and
    // the buffer stays bound until the vertex array is released.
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

// Gives the texture for an image, uploading it on first sight. QImage changes its cache key when
// its pixels are edited, so an edited image gets a new texture and the old one goes in
// dropUnused(). A new texture is left bound on the active unit, a cached one is not, so callers
// bind the result themselves.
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
    // The length is in pixels of four bytes. It must return to 0 below, because furLayersFor()
    // uploads tightly packed rows and does not set it.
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

namespace {

// A stack's pictures by identity: new noise or a new colour is a new key.
std::vector<qint64> furKey(const Fur& fur, int kind)
{
    // The kind comes first, so the one-pass slices (0) and each number of merged layers get
    // separate entries for the same fur. A layer without an image counts as 0 and keeps the place
    // of the layers after it.
    std::vector<qint64> key{kind};
    for (const auto& m : fur.layers)
        key.push_back(m && m->diffuseIsImage() ? m->diffuseImage().cacheKey() : 0);
    return key;
}

void setFurSampling(QOpenGLExtraFunctions& gl, GLenum target, bool repeat)
{
    // One level at a time, half the work of blending two; leaning to the
    // coarser level keeps the noise as soft as the blend of two.
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, 0.5f);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
}

} // namespace

// Returns an array texture with one slice per picture. With groups 0, slice i stands for layer i
// and the layers outside it, which is how the FUR_DEPTH shader picks it; with groups above 0,
// slice g runs from one group's first layer up to the next group's. The result is 0 when the
// slices do not make a full set, and render() then skips the item.
unsigned Renderer::furLayersFor(const Fur& fur, int groups)
{
    const auto key = furKey(fur, groups);
    if (auto it = m_furTextures.find(key); it != m_furTextures.end()) {
        it->second.used = true;
        return it->second.id;
    }
    Texture t;
    t.used = true;
    std::vector<FurTextures::Levels> slices;
    if (groups <= 0) {
        slices = FurTextures::suffixes(fur);
    } else {
        for (int g = 0; g < groups; ++g)
            slices.push_back(FurTextures::merged(fur, FurTextures::firstOfGroup(fur.count(), groups, g),
                                                 FurTextures::firstOfGroup(fur.count(), groups, g + 1)));
    }
    // An array texture needs the same number of mip levels in every slice. The levels are indexed
    // together below, so a shorter slice would be read past its end.
    const bool complete = !slices.empty() && std::all_of(slices.begin(), slices.end(), [&](const auto& levels) {
        return !levels.empty() && levels.size() == slices.front().size();
    });
    if (complete) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D_ARRAY, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const std::size_t levels = slices.front().size();
        for (std::size_t level = 0; level < levels; ++level) {
            const QImage& first = slices.front()[level];
            const int bytes = int(first.sizeInBytes());
            QByteArray data;
            data.reserve(bytes * int(slices.size()));
            // Slices are laid end to end, the order glTexImage3D reads them in. The byte count
            // comes from the first slice, so all slices must have the same size at a level.
            for (const auto& slice : slices)
                data.append(reinterpret_cast<const char*>(slice[level].constBits()), bytes);
            glTexImage3D(GL_TEXTURE_2D_ARRAY, GLint(level), GL_RGBA8, first.width(), first.height(), GLsizei(slices.size()),
                         0, GL_RGBA, GL_UNSIGNED_BYTE, data.constData());
        }
        // Tells OpenGL where the chain ends; a chain stopping short of 1 × 1 would otherwise count
        // as incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
        setFurSampling(*this, GL_TEXTURE_2D_ARRAY, fur.layers.front()->wrapRepeat);
    }
    // An id of 0 is stored as well, so a stack that could not be made is not tried again in each
    // frame that draws it.
    m_furTextures[key] = t;
    return t.id;
}

// Frees what the frame just drawn did not ask for and clears the marks for the next one. An entry
// therefore lives only as long as every render uses it: a part left out of one frame is uploaded
// again when it returns.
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
    for (auto it = m_furTextures.begin(); it != m_furTextures.end();) {
        if (!it->second.used) {
            if (it->second.id)
                glDeleteTextures(1, &it->second.id);
            it = m_furTextures.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

void Renderer::render(const Scene& scene, QSize pixelSize, const RenderQuality& quality)
{
    if (pixelSize.isEmpty())
        return;
    const float aspect = float(pixelSize.width()) / float(pixelSize.height());
    render(DrawList::build(scene, aspect, quality.everyFurLayer), scene.background, pixelSize, quality);
}

// Draws into the framebuffer bound by the caller. The list must have been built for the same
// aspect ratio, and its order is kept, so what lies behind a blended item has to come before it.
// Without a successful initialize() nothing is drawn and the counters stay 0.
void Renderer::render(const DrawList& list, QColor background, QSize pixelSize, const RenderQuality& quality)
{
    m_lastDrawCalls = 0;
    m_lastTriangles = 0;
    if (!m_ready || pixelSize.isEmpty())
        return;
    const quint64 frame = ++m_frame;
    const QColor bg = background.isValid() ? background : QColor(0, 0, 0, 0);
    glViewport(0, 0, pixelSize.width(), pixelSize.height());
    // The clear colour is premultiplied like the shaders' output: red at half alpha is stored as
    // (0.5, 0, 0, 0.5).
    glClearColor(float(bg.redF() * bg.alphaF()), float(bg.greenF() * bg.alphaF()), float(bg.blueF() * bg.alphaF()),
                 float(bg.alphaF()));
    // glClear() obeys the depth mask, so writing must be on or the old depth would survive.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The scene's depth can be copied for the fur only from a plain framebuffer.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const bool depthReadable = sampleBuffers == 0;
    // Turns true once m_depthTexture holds the depth of what has been drawn so far; an item that
    // writes depth turns it back.
    bool depthCopied = false;

    glm::vec3 ambient(0);
    std::vector<glm::vec3> dirs, colours;
    for (const auto& l : list.lights) {
        if (l.type == LightType::Ambient)
            ambient += l.color;
        else if (dirs.size() < kMaxLights) {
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
        // A negative layer marks an item that stands for a whole stack; other items are drawn as
        // ordinary surfaces.
        const Fur* fur = item.layer < 0 ? item.fur : nullptr;
        // A stack on a sphere wide enough that its fur grows faster than it
        // droops is nested, outer layers in front of inner ones: one pass
        // over the outermost shell draws it. Other stacks are drawn in
        // merged layers, as many as their fur depth on screen asks for.
        const auto core = item.geometry->core();
        // With fur of length L on a sphere of radius R, layer t reaches R·L·t further out and
        // sinks by L·t / 4, so from a radius of 0.25 upwards the growth is at least as great as
        // the drop. The depth copy is needed too, which rules out multisampled framebuffers.
        const bool onePass = fur && depthReadable && item.geometry->kind() == GeometryKind::Sphere && core
            && core->radius >= 0.25f;
        Variant v;
        v.lighting = int(fur ? LightingModel::Lambert : m.lightingModel);
        // Constant materials share one program whatever the number of lights, as their shader
        // never reads them.
        v.lights = v.lighting == int(LightingModel::Constant) ? 0 : int(dirs.size());
        v.texture = !fur && m.diffuseIsImage();
        v.multiply = !fur && !m.multiplyImage.isNull();
        v.furGroups = fur && !onePass;
        v.furDepth = onePass;
        // A surface under fur shows through only a little: when frames must
        // be cheap, it is lit per vertex.
        v.vertexLit = !quality.everyFurLayer && !fur && !item.node->fur.empty() && m.lightingModel == LightingModel::Blinn;
        Program* p = programFor(v);
        if (!p)
            continue;

        std::vector<glm::vec2> shells; // scale and droop of each instance
        if (fur) {
            if (onePass) {
                shells.emplace_back(fur->scaleOf(fur->count() - 1), fur->droopOf(fur->count() - 1));
            } else {
                // The fur's depth is the greater of its growth and its droop.
                const float reach = std::max(fur->length * (core ? core->radius : item.geometry->boundingRadius()),
                                             0.25f * fur->length);
                const float depth = reach * maxScale(item.world) * pixelsPerUnit;
                // Fur 10 pixels deep gets 5 layers at 2 pixels each and 3 at 4 pixels (2.5 rounded
                // up). The count stays within the real layers and the 16 entries of uShells.
                const int groups = std::clamp(int(std::lround(depth / std::max(quality.furPixelsPerLayer, 0.1f))), 1,
                                              std::min(fur->count(), kMaxFurGroups));
                for (int g = 0; g < groups; ++g) {
                    const float t = FurTextures::groupT(fur->count(), groups, g);
                    // Scale and droop grow together with t: for a length of 0.4 and t = 0.5 the
                    // shell is 1.2 times as large and 0.05 lower.
                    shells.emplace_back(1 + t * fur->length, -0.25f * fur->length * t);
                }
            }
        }

        MeshPtr mesh = item.geometry->mesh();
        if (const int segments = item.geometry->detailSegments()) {
            // Fewest segments whose silhouette stays within a fraction of a
            // pixel of the true curve: small parts need far fewer triangles
            // (and a software rasteriser pays for every one). Soft,
            // see-through layers (fur shells) hide a coarser outline, and so
            // does the fur over a surface.
            const float extent = fur ? fur->scaleOf(fur->count() - 1) : 1.0f;
            const float radiusPx = item.geometry->boundingRadius() * extent * maxScale(item.world) * pixelsPerUnit;
            const float tolerance = item.blended || v.vertexLit ? quality.softOutlinePixels : 0.33f;
            // A circle cut into n segments strays by r·(1 − cos(π / n)) from the curve, which is
            // solved here for n. A radius of 50 pixels and a tolerance of 0.33 need about 27.3
            // segments. A radius within the tolerance takes 3 and avoids an acos() outside its
            // range.
            const float needed = radiusPx > tolerance ? float(M_PI) / std::acos(1 - tolerance / radiusPx) : 3;
            int divisor = 1;
            // Halves as long as enough segments remain: from 96 to 48, but not to 24 when 27.3 are
            // needed. The divisor ends as 1, 2, 4 or 8.
            while (divisor < 8 && float(segments) / float(divisor * 2) >= needed)
                divisor *= 2;
            mesh = item.geometry->meshAtDivisor(divisor);
        }
        MeshBuffers* buffers = buffersFor(mesh);
        if (!buffers || buffers->count == 0)
            continue;
        unsigned furTexture = 0;
        if (fur) {
            // The count passed here must be the number of shells, since instance g samples slice
            // g.
            furTexture = furLayersFor(*fur, onePass ? 0 : int(shells.size()));
            if (!furTexture)
                continue;
        }
        if (onePass && !depthCopied) {
            copySceneDepth(pixelSize);
            depthCopied = true;
        }

        if (p != bound) {
            p->program->bind();
            bound = p;
            // Uniforms belong to the program and outlast a switch to another, so the values common
            // to a frame are sent once per program and frame.
            if (p->frame != frame) {
                p->frame = frame;
                glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3fv(p->ambient, 1, glm::value_ptr(ambient));
                if (!dirs.empty() && v.lights > 0) {
                    glUniform3fv(p->lightDir, GLsizei(dirs.size()), glm::value_ptr(dirs[0]));
                    glUniform3fv(p->lightColor, GLsizei(colours.size()), glm::value_ptr(colours[0]));
                }
                glUniform3fv(p->viewDir, 1, glm::value_ptr(list.viewDirection));
                // Texture units are fixed: 0 the image, 1 the multiply image, 2 the fur slices, 3
                // the depth copy. The glActiveTexture() calls below must keep to the same numbers.
                glUniform1i(p->tex, 0);
                glUniform1i(p->multiply, 1);
                glUniform1i(p->layers, 2);
                glUniform1i(p->sceneDepth, 3);
            }
        }
        const int wantBlend = !item.blended ? 0 : (m.blendMode == BlendMode::Add ? 2 : 1);
        if (wantBlend != blend) {
            if (wantBlend == 0) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
                // Colours are premultiplied, so the source factor is 1. Adding sums the colours
                // but still combines alpha as for layers, so two halves give 0.75 and alpha stays
                // within 1.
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

        const glm::mat3 linearPart(item.world);
        // Normals need the inverse transpose to stay at right angles to a surface under uneven
        // scale: stretching x by 2 multiplies the normal's x by 0.5. The shader normalises the
        // result.
        const glm::mat3 normalMat = glm::transpose(glm::inverse(linearPart));
        glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(item.world));
        glUniformMatrix3fv(p->normal, 1, GL_FALSE, glm::value_ptr(normalMat));
        glUniformMatrix3fv(p->uv, 1, GL_FALSE, glm::value_ptr(m.contentsTransform));
        const QColor d = m.diffuseColor();
        glUniform4f(p->diffuse, srgbToLinear(d.redF()), srgbToLinear(d.greenF()), srgbToLinear(d.blueF()), d.alphaF());
        if (v.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textureFor(m.diffuseImage(), m.wrapRepeat));
        }
        if (v.multiply) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, textureFor(m.multiplyImage, m.wrapRepeat));
        }
        if (fur) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D_ARRAY, furTexture);
            glUniform2fv(p->shells, GLsizei(shells.size()), glm::value_ptr(shells[0]));
        }
        if (onePass) {
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, m_depthTexture);
            // The view in the geometry's own space, and how window depth
            // grows along it.
            const glm::vec3 view = glm::inverse(linearPart) * list.viewDirection;
            const float len = glm::length(view);
            // The direction is normalised in the geometry's space, so the distances the shader
            // finds are in that space; the depth step is measured along the same vector and so
            // allows for the item's scale.
            const glm::vec3 dir = len > 1e-9f ? view / len : glm::vec3(0, 0, -1);
            // A w of 0 transforms a direction, leaving out translation. Window depth runs from 0
            // to 1 where clip space runs from -1 to 1, hence the factor 0.5. Nothing divides by w,
            // so the step is constant along the ray, as in a parallel projection.
            const glm::vec4 step = viewProj * item.world * glm::vec4(dir, 0);
            glUniform3fv(p->coreView, 1, glm::value_ptr(dir));
            glUniform1f(p->depthStep, 0.5f * step.z);
            glUniform1f(p->coreRadius, core->radius);
            glUniform1i(p->layerCount, fur->count());
            glUniform1f(p->furLength, fur->length);
        }
        // Fur slices or a depth copy made for the next item bind on the active unit; unit 0 is
        // bound anew by each item that samples from it.
        glActiveTexture(GL_TEXTURE0);
        // linear() would turn an invalid colour white; a see-through black gives no highlight.
        const QColor s = m.specular.isValid() ? m.specular : QColor(0, 0, 0, 0);
        glUniform3fv(p->spec, 1, glm::value_ptr(linear(s, float(s.alphaF()))));
        // Shininess 0..1 maps to a Blinn exponent.
        glUniform1f(p->shine, std::clamp(m.shininess, 0.0f, 1.0f) * 128.0f + 1.0f);
        glUniform3fv(p->emission, 1,
                     glm::value_ptr(linear(m.emission, std::max(m.emissionIntensity, 0.0f) * float(m.emission.alphaF()))));
        // Despite its name, transparency works as opacity here: 1 shows the item in full, 0 hides
        // it.
        glUniform1f(p->opacity, item.opacity * std::clamp(m.transparency, 0.0f, 1.0f));
        glBindVertexArray(buffers->vao);
        if (fur)
            glDrawElementsInstanced(GL_TRIANGLES, buffers->count, GL_UNSIGNED_INT, nullptr, GLsizei(shells.size()));
        else
            glDrawElements(GL_TRIANGLES, buffers->count, GL_UNSIGNED_INT, nullptr);
        if (m.writesToDepthBuffer)
            depthCopied = false; // the copy no longer holds everything drawn
        ++m_lastDrawCalls;
        // Counts each instance; items without fur have no shells and count once.
        m_lastTriangles += buffers->count / 3 * std::max(int(shells.size()), 1);
    }
    glBindVertexArray(0);
    if (bound)
        bound->program->release();
    // The next clear and other users of the context find depth writing on, and blending and
    // culling off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    dropUnused();
}

// Copies the depth drawn so far into a texture of its own, since sampling the framebuffer's own
// depth while drawing to it is undefined. The framebuffer must not be multisampled.
void Renderer::copySceneDepth(QSize size)
{
    // From the framebuffer being drawn (bound for reading too).
    if (!m_depthTexture) {
        glGenTextures(1, &m_depthTexture);
        glBindTexture(GL_TEXTURE_2D, m_depthTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Plain depth values are wanted, not the result of a comparison, because the shader reads
        // this through an ordinary sampler2D.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    glBindTexture(GL_TEXTURE_2D, m_depthTexture);
    // A new size allocates storage; the same size overwrites what is there.
    if (m_depthSize != size) {
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 0, 0, size.width(), size.height(), 0);
        m_depthSize = size;
    } else {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.width(), size.height());
    }
}

// Afterwards the renderer is as before initialize() and can be set up again. The caches are
// emptied together with the GL objects, so no stale id can be handed out.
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
    for (auto& [key, t] : m_furTextures)
        if (t.id)
            glDeleteTextures(1, &t.id);
    m_furTextures.clear();
    if (m_depthTexture)
        glDeleteTextures(1, &m_depthTexture);
    m_depthTexture = 0;
    m_depthSize = QSize();
    m_programs.clear();
    m_ready = false;
}

} // namespace scene
