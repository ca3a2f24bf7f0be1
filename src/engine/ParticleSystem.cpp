/*
 * Simulates and draws a pool of textured square particles emitted from a node. A config read from
 * a property-list dictionary, or built in code as the fire preset does, describes how particles
 * are born; initParticle turns it into start values and per-second changes. update ages, advances
 * and removes particles, then emits new ones by accumulated time, and draw turns each particle
 * into two triangles for a single renderer call. For the Free and Relative position types, the
 * start position recorded at emission lets drawing undo the emitter's later movement. All systems
 * share one random generator.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;
// Cache key for the generated soft dot, so it is built once and reused by every system.
constexpr const char* kDefaultTextureKey = "particle_soft_dot";

// GL blend factors as written in particle descriptions.
constexpr int kGlOne = 1;
constexpr int kGlOneMinusSrcAlpha = 771;

// Particles draw from their own generator: how many they draw depends on the
// frame rate, and the battle's generator must not depend on it.
uint32_t particleRandomState = 0x2545F491u;

// A linear congruential step modulo 2^32; the top 24 bits divided by 2^24 give a value in [0, 1),
// never 1.
float particleRandom01() {
    uint32_t& state = particleRandomState;
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

float minus1To1() { return particleRandom01() * 2 - 1; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Each channel varies on its own: base 0.9 with variance 0.2 lands in [0.7, 1.1) and is clamped to
// [0.7, 1].
Color4F varied(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * minus1To1()), clamp01(base.g + var.g * minus1To1()),
            clamp01(base.b + var.b * minus1To1()), clamp01(base.a + var.a * minus1To1())};
}

// Clamping before scaling saturates out-of-range colours; 0.5 gives 127.5, which lround makes 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }

// Keys are the prefix followed by Red, Green, Blue and Alpha, and each falls back on its own
// channel of fallback.
Color4F readColor(const PlistValue& dict, const std::string& prefix, const Color4F& fallback) {
    auto channel = [&](const char* name, float f) { return static_cast<float>(dict[prefix + name].asNumber(f)); };
    return {channel("Red", fallback.r), channel("Green", fallback.g), channel("Blue", fallback.b),
            channel("Alpha", fallback.a)};
}

} // namespace

// --- settings -------------------------------------------------------------------

ParticleEmitterConfig ParticleEmitterConfig::fromPropertyList(const PlistValue& dict) {
    // Starts from the config's defaults; each key passes its own fallback to asNumber.
    ParticleEmitterConfig c;
    auto num = [&](const char* key, float fallback) { return static_cast<float>(dict[key].asNumber(fallback)); };
    // Two spellings of the acceleration variances are found in the wild.
    auto num2 = [&](const char* key, const char* other, float fallback) {
        // The first spelling wins whenever that key is present; only a missing key falls through
        // to the second.
        return dict[key].isNone() ? num(other, fallback) : num(key, fallback);
    };

    // Only an emitterType of 1 selects radius mode; any other value, or none, gives gravity mode.
    c.mode = static_cast<int>(num("emitterType", 0)) == 1 ? Mode::Radius : Mode::Gravity;
    c.maxParticles = std::max(0, static_cast<int>(num("maxParticles", 0)));
    c.duration = num("duration", kForever);
    c.life = num("particleLifespan", 0);
    c.lifeVar = num("particleLifespanVariance", 0);
    // Emits a full pool once per mean lifespan: 200 particles living 2 s give 100 per second. A
    // lifespan of 0 or less gives no emission instead of a division by zero.
    c.emissionRate = c.life > 0 ? c.maxParticles / c.life : 0;
    c.angle = num("angle", 0);
    c.angleVar = num("angleVariance", 0);
    c.sourcePosition = {num("sourcePositionx", 0), num("sourcePositiony", 0)};
    c.positionVar = {num("sourcePositionVariancex", 0), num("sourcePositionVariancey", 0)};
    c.startSize = num("startParticleSize", 0);
    c.startSizeVar = num("startParticleSizeVariance", 0);
    // kSameAsStart is a sentinel that initParticle tests for; it keeps each particle's size
    // constant.
    c.endSize = num("finishParticleSize", kSameAsStart);
    c.endSizeVar = num("finishParticleSizeVariance", 0);
    c.startColor = readColor(dict, "startColor", {1, 1, 1, 1});
    c.startColorVar = readColor(dict, "startColorVariance", {0, 0, 0, 0});
    c.endColor = readColor(dict, "finishColor", {1, 1, 1, 1});
    c.endColorVar = readColor(dict, "finishColorVariance", {0, 0, 0, 0});
    c.startSpin = num("rotationStart", 0);
    c.startSpinVar = num("rotationStartVariance", 0);
    c.endSpin = num("rotationEnd", 0);
    c.endSpinVar = num("rotationEndVariance", 0);

    c.gravity = {num("gravityx", 0), num("gravityy", 0)};
    c.speed = num("speed", 0);
    c.speedVar = num("speedVariance", 0);
    c.radialAccel = num("radialAcceleration", 0);
    c.radialAccelVar = num2("radialAccelVariance", "radialAccelerationVariance", 0);
    c.tangentialAccel = num("tangentialAcceleration", 0);
    c.tangentialAccelVar = num2("tangentialAccelVariance", "tangentialAccelerationVariance", 0);
    c.rotationIsDir = dict["rotationIsDir"].asBool(false);

    // Radius mode starts particles at maxRadius and moves them toward minRadius; a missing
    // minRadius keeps the radius fixed.
    c.startRadius = num("maxRadius", 0);
    c.startRadiusVar = num("maxRadiusVariance", 0);
    c.endRadius = num("minRadius", kSameAsStart);
    c.endRadiusVar = num("minRadiusVariance", 0);
    c.rotatePerSecond = num("rotatePerSecond", 0);
    c.rotatePerSecondVar = num("rotatePerSecondVariance", 0);

    // Source-alpha/one is additive; everything else blends normally (one/one-minus-source-alpha
    // becomes premultiplied blending once the texture is known to be premultiplied).
    int dst = static_cast<int>(num("blendFuncDestination", kGlOneMinusSrcAlpha));
    // Only the destination factor decides here; loadTexture may later change Normal to
    // Premultiplied, once the source factor and the texture are known too.
    c.blend = dst == kGlOne ? BlendMode::Additive : BlendMode::Normal;
    return c;
}

// --- creation -------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    // initWithTotalParticles installs defaults and the soft dot first; the file then replaces the
    // config, pool size included.
    if (!system->initWithTotalParticles(0) || !system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

// Because the generator is shared, this seed affects particles born afterwards in every system.
void ParticleSystem::seedRandom(uint32_t seed) { particleRandomState = seed; }

ParticleSystem* ParticleSystem::createWithTotalParticles(int maxParticles) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(maxParticles)) { delete system; return nullptr; }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithTotalParticles(int maxParticles) {
    // Resets the config to its defaults, so calling this again discards a loaded description.
    config_ = ParticleEmitterConfig();
    config_.maxParticles = std::max(0, maxParticles);
    texture_ = getDefaultTexture();
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(plistFile);
    auto text = fullPath.empty() ? std::nullopt : files->getStringFromFile(fullPath);
    if (!text) {
        log("particle file not found [" + plistFile + "]");
        return false;
    }
    std::string error;
    auto root = parsePropertyList(*text, &error);
    if (!root || root->type() != PlistValue::Type::Dict) {
        log("particle file not readable [" + plistFile + "]: " + (error.empty() ? "no dictionary" : error));
        return false;
    }
    // Set before initWithDictionary so that loadTexture's messages can name the file.
    sourceFile_ = plistFile;
    return initWithDictionary(*root, std::filesystem::path(fullPath).parent_path().string());
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& textureFolder) {
    setConfig(ParticleEmitterConfig::fromPropertyList(dict));
    // The description places the emitter.
    setPosition(config_.sourcePosition);
    // Zeroed after the node is moved there, because initParticle adds sourcePosition to every
    // spawn point and the offset would otherwise count twice.
    config_.sourcePosition = Vec2();
    // Must run after setConfig: it may set config_.blend to Premultiplied, and a later setConfig
    // would overwrite that.
    loadTexture(dict, textureFolder, static_cast<int>(dict["blendFuncSource"].asNumber(770)),
                static_cast<int>(dict["blendFuncDestination"].asNumber(kGlOneMinusSrcAlpha)));
    resetSystem();
    return true;
}

void ParticleSystem::loadTexture(const PlistValue& dict, const std::string& textureFolder, int blendSource,
                                 int blendDestination) {
    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = Director::getInstance()->getTextureCache();
    std::string name = dict["textureFileName"].asString();
    Texture* texture = nullptr;
    if (!name.empty()) {
        // The name joined to the description's folder is tried first, then the name as given; an
        // empty folder skips the first try.
        std::string beside = textureFolder.empty() ? "" : (std::filesystem::path(textureFolder) / name).string();
        if (!beside.empty() && files->isFileExist(beside)) texture = cache->addImage(beside);
        else if (files->isFileExist(name)) texture = cache->addImage(name);
    }
    if (!texture) {
        const std::string from = sourceFile_.empty() ? std::string("a particle description") : "[" + sourceFile_ + "]";
        if (!dict["textureImageData"].asString().empty())
            log("embedded particle texture of " + from + " is not read; the soft dot is used");
        else if (!name.empty())
            log("particle texture not found [" + name + "] for " + from + "; the soft dot is used");
        texture = getDefaultTexture();
    }
    texture_ = texture;
    // Premultiplied blending requires all three: source one, destination one-minus-source-alpha,
    // and a texture that reports premultiplied alpha.
    if (blendSource == kGlOne && blendDestination == kGlOneMinusSrcAlpha && texture->hasPremultipliedAlpha())
        config_.blend = BlendMode::Premultiplied;
}

Texture* ParticleSystem::getDefaultTexture() {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (Texture* texture = cache->getTextureForKey(kDefaultTextureKey)) return texture;
    // White, with alpha falling off smoothly from the centre to the rim.
    constexpr int kSize = 32;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Maps each pixel centre into [-1, 1]: in a 32-pixel row, x = 0 gives -0.96875 and x =
            // 31 gives 0.96875.
            float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
            float edge = clamp01(1 - std::sqrt(dx * dx + dy * dy));
            // edge is 1 at the centre and 0 from the inscribed circle outward, so the corners are
            // transparent; e²(3 − 2e) maps edge 0.5 to 0.5, byte 128. Only alpha is written, so
            // RGB stay 255.
            rgba[(static_cast<size_t>(y) * kSize + x) * 4 + 3] = toByte(edge * edge * (3 - 2 * edge));
        }
    Texture* texture = Texture::createWithPixels(kSize, kSize, rgba.data(), kDefaultTextureKey);
    cache->addTexture(kDefaultTextureKey, texture);
    return texture;
}

void ParticleSystem::setConfig(const ParticleEmitterConfig& config) {
    config_ = config;
    // Goes through setTotalParticles, so a negative count becomes 0 and surplus live particles are
    // dropped.
    setTotalParticles(config.maxParticles);
}

void ParticleSystem::setTotalParticles(int count) {
    config_.maxParticles = std::max(0, count);
    // Shrinking drops particles from the end of the list; the reserve keeps pushes up to the limit
    // from reallocating.
    if (particles_.size() > static_cast<size_t>(config_.maxParticles)) particles_.resize(static_cast<size_t>(config_.maxParticles));
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
}

void ParticleSystem::onEnter() {
    // Scheduled on entry: a cleanup (removal from the tree) drops the update.
    if (!getScheduler()->hasUpdate(this)) scheduleUpdate();
    Node::onEnter();
}

// --- running ----------------------------------------------------------------------

void ParticleSystem::stopSystem() {
    active_ = false;
    // Setting elapsed to the duration marks the run as over; live particles keep ageing in update
    // until they die.
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Unlike stopSystem, this discards every live particle at once.
    particles_.clear();
}

void ParticleSystem::initParticle(Particle& p) {
    const ParticleEmitterConfig& c = config_;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * minus1To1());
    p.pos = {c.sourcePosition.x + c.positionVar.x * minus1To1(), c.sourcePosition.y + c.positionVar.y * minus1To1()};

    const float life = p.timeToLive;
    // Spreads a total change over the particle's own life, so the end value is reached as it dies;
    // alpha 0.9 to 0 over 1.6 s gives -0.5625 per second. A zero life gives a rate of 0.
    auto perSecond = [life](float change) { return life > 0 ? change / life : 0.0f; };

    p.color = varied(c.startColor, c.startColorVar);
    Color4F end = varied(c.endColor, c.endColorVar);
    p.deltaColor = {perSecond(end.r - p.color.r), perSecond(end.g - p.color.g), perSecond(end.b - p.color.b),
                    perSecond(end.a - p.color.a)};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * minus1To1());
    if (c.endSize == ParticleEmitterConfig::kSameAsStart) p.deltaSize = 0;
    else p.deltaSize = perSecond(std::max(0.0f, c.endSize + c.endSizeVar * minus1To1()) - p.size);

    p.rotation = c.startSpin + c.startSpinVar * minus1To1();
    p.deltaRotation = perSecond(c.endSpin + c.endSpinVar * minus1To1() - p.rotation);

    // Positive angles turn counterclockwise from +x; 90 degrees gives the direction (0, 1).
    const float angle = (c.angle + c.angleVar * minus1To1()) * kDegToRad;
    if (c.mode == ParticleEmitterConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVar * minus1To1();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * minus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * minus1To1();
        // Negated because node rotation is clockwise, while atan2 measures counterclockwise.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * minus1To1();
        p.radius = startRadius;
        if (c.endRadius == ParticleEmitterConfig::kSameAsStart) p.deltaRadius = 0;
        else p.deltaRadius = perSecond(c.endRadius + c.endRadiusVar * minus1To1() - startRadius);
        p.angle = angle;
        // Stored in radians per second after the conversion.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * minus1To1()) * kDegToRad;
        // Sits on its circle opposite the angle: angle 0 with radius 50 gives (-50, 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    Vec2 start;
    // Free records the emitter's world position and Relative its position in the parent's space;
    // Grouped leaves zero, which drawing never reads.
    if (positionType_ == PositionType::Free) start = convertToWorldSpace(Vec2());
    else if (positionType_ == PositionType::Relative) start = getPosition();
    for (int i = 0; i < count; ++i) {
        Particle p;
        initParticle(p);
        p.startPos = start;
        particles_.push_back(p);
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    const ParticleEmitterConfig& c = config_;
    if (c.mode == ParticleEmitterConfig::Mode::Gravity) {
        // Radial points from the emitter's origin to the particle, and tangential is that
        // direction turned 90 degrees counterclockwise; gravity is the same for every particle.
        Vec2 radial = p.pos.normalized();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
        // Velocity is updated before position, so this frame's acceleration already moves the
        // particle this frame.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) / kDegToRad;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    // Colours may leave [0, 1] here; toByte clamps them at draw time.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    // Spin applies unless gravity mode already set the rotation from the velocity.
    if (!c.rotationIsDir || c.mode != ParticleEmitterConfig::Mode::Gravity) p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // Age first, so a particle lives exactly its life from the frame it was emitted.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            advance(p, dt);
            ++i;
        } else {
            // The last particle overwrites the dead one, and i stays put so the moved particle is
            // aged in this same pass; the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
        }
    }

    if (active_ && config_.emissionRate > 0) {
        const float interval = 1 / config_.emissionRate;
        const int room = config_.maxParticles - static_cast<int>(particles_.size());
        emitCounter_ += dt;
        int count = 0;
        // Turns accumulated time into whole particles: an interval of 0.01 s and dt 0.035 from an
        // empty counter emit 3 and carry 0.005 s.
        while (count < room && emitCounter_ >= interval) {
            ++count;
            emitCounter_ -= interval;
        }
        // A full system does not save up a burst for later.
        if (count == room) emitCounter_ = std::min(emitCounter_, interval);
        emit(count);
        elapsed_ += dt;
        // elapsed grows only while the system is active and emitting; kForever never stops it.
        if (config_.duration != ParticleEmitterConfig::kForever && elapsed_ > config_.duration) stopSystem();
    }

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        removeFromParent();  // may delete this node: nothing may follow
    }
}

// --- drawing ------------------------------------------------------------------------

ParticleSystem::Placement ParticleSystem::placement() const {
    Placement placement;
    AffineTransform toEmitter;
    if (positionType_ == PositionType::Free) {
        placement.current = convertToWorldSpace(Vec2());
        toEmitter = getWorldToNodeTransform();
    } else if (positionType_ == PositionType::Relative) {
        placement.current = getPosition();
        toEmitter = getParentToNodeTransform();
    }
    toEmitter.tx = toEmitter.ty = 0;
    placement.toEmitter = toEmitter;
    return placement;
}

Vec2 ParticleSystem::drawnPosition(const Particle& p, const Placement& placement) const {
    if (positionType_ == PositionType::Grouped) return p.pos;
    // The emitter's movement since the emission, undone in the emitter's space.
    return p.pos + placement.toEmitter.apply(p.startPos - placement.current);
}

std::vector<Vec2> ParticleSystem::getParticlePositions() const {
    Placement pl = placement();
    std::vector<Vec2> positions;
    positions.reserve(particles_.size());
    for (const Particle& p : particles_) positions.push_back(drawnPosition(p, pl));
    return positions;
}

// Draws nothing when there are no particles or no texture.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (particles_.empty() || !texture_) return;
    const Placement pl = placement();
    const bool premultiply = config_.blend == BlendMode::Premultiplied;

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(particles_.size() * 4);
    indices.reserve(particles_.size() * 6);
    // Corners run bottom-left, bottom-right, top-left, top-right; v is 1 at the bottom corners and
    // 0 at the top.
    static constexpr float kU[4] = {0, 1, 0, 1}, kV[4] = {1, 1, 0, 0};
    for (const Particle& p : particles_) {
        const Vec2 centre = drawnPosition(p, pl);
        const float h = p.size / 2;
        const float r = p.rotation * kDegToRad, cs = std::cos(r), sn = std::sin(r);
        const Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        Color4B color(toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a));
        if (premultiply) {
            // Integer premultiplication: red 255 with alpha 128 becomes 128.
            color.r = static_cast<uint8_t>(color.r * color.a / 255);
            color.g = static_cast<uint8_t>(color.g * color.a / 255);
            color.b = static_cast<uint8_t>(color.b * color.a / 255);
        }
        const int base = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            // Rotation is clockwise, as for nodes.
            const Vec2& k = corners[i];
            // A clockwise turn: at 90 degrees the offset (1, 0) becomes (0, -1).
            Vec2 local(centre.x + k.x * cs + k.y * sn, centre.y - k.x * sn + k.y * cs);
            Vec2 d = transform.apply(local);
            vertices.push_back(Vertex{d.x, d.y, color, kU[i], kV[i]});
        }
        // Two triangles per quad, (0, 1, 2) and (2, 1, 3), share the edge between corners 1 and 2.
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    renderer.drawTriangles(texture_.get(), config_.blend, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()), getGlobalZOrder());
}

// --- fire ---------------------------------------------------------------------------------

ParticleFire* ParticleFire::createWithTotalParticles(int maxParticles) {
    auto* fire = new ParticleFire();
    if (!fire->initFire(maxParticles)) { delete fire; return nullptr; }
    fire->autorelease();
    return fire;
}

bool ParticleFire::initFire(int maxParticles) {
    if (!initWithTotalParticles(maxParticles)) return false;
    // Hot yellow-orange puffs rising from a flat base, shrinking and fading to dark red.
    ParticleEmitterConfig c;
    c.mode = ParticleEmitterConfig::Mode::Gravity;
    c.maxParticles = maxParticles;
    c.duration = ParticleEmitterConfig::kForever;
    c.life = 1.6f;
    c.lifeVar = 0.4f;
    // Refills the pool once per mean lifespan: 250 particles give 156.25 per second.
    c.emissionRate = maxParticles / c.life;
    c.angle = 90;  // straight up
    c.angleVar = 12;
    c.speed = 70;
    c.speedVar = 25;
    c.gravity = {0, 20};
    // Spawn points spread ±30 across and ±8 up and down around the emitter, giving a wide, flat
    // base.
    c.positionVar = {30, 8};
    c.startSize = 40;
    c.startSizeVar = 12;
    c.endSize = 14;
    c.endSizeVar = 6;
    c.startColor = {1.0f, 0.55f, 0.15f, 0.9f};
    c.startColorVar = {0, 0.1f, 0.05f, 0.1f};
    c.endColor = {0.7f, 0.1f, 0.02f, 0};
    c.endColorVar = {0, 0, 0, 0};
    c.blend = BlendMode::Additive;
    setConfig(c);
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, 60);
    return true;
}

} // namespace engine
