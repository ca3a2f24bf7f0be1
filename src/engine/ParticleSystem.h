#pragma once
// A particle system drawn as one textured quad per particle. Settings come
// from a particle description (the property-list particle format) or from
// code; particles advance in the scheduled update, so the scheduler's time
// scale speeds them up with the rest of the game.
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class PlistValue;

// What a particle system emits; field names follow the description format.
struct ParticleEmitterConfig {
    enum class Mode { Gravity, Radius };
    static constexpr float kForever = -1;         // duration
    static constexpr float kSameAsStart = -1;     // end size / end radius

    Mode mode = Mode::Gravity;
    int maxParticles = 0;
    float duration = kForever;
    float emissionRate = 0;  // particles per second; maxParticles / life when loaded
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from the x axis
    Vec2 sourcePosition, positionVar;
    float startSize = 0, startSizeVar = 0, endSize = kSameAsStart, endSizeVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode.
    float startRadius = 0, startRadiusVar = 0, endRadius = kSameAsStart, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees

    BlendMode blend = BlendMode::Normal;

    // Reads the description's keys (missing keys keep their defaults).
    static ParticleEmitterConfig fromPropertyList(const PlistValue& dict);
};

class ParticleSystem : public Node {
public:
    // Free: particles stay where they were emitted in the world when the
    // emitter moves; Relative: they follow its parent; Grouped: they move with it.
    enum class PositionType { Free, Relative, Grouped };
    // Particles have a generator of their own (the battle's must not depend on the frame rate).
    static void seedRandom(uint32_t seed);

    struct Particle {
        Vec2 pos;       // emitter space, from the emitter's origin
        Vec2 startPos;  // where the emitter was at emission (world or parent space by position type)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode (angles in radians).
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    // From a particle description file; nullptr (and a log line) when it cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    // Empty settings for code to fill in; the soft round texture.
    static ParticleSystem* createWithTotalParticles(int maxParticles);

    // (Re)initialises from a description file: settings, texture, position; false when unreadable.
    bool initWithFile(const std::string& plistFile);
    // `textureFolder` is where a relative texture name is looked for first.
    bool initWithDictionary(const PlistValue& dict, const std::string& textureFolder = "");

    const ParticleEmitterConfig& getConfig() const { return config_; }
    // Takes effect for particles emitted from now on.
    void setConfig(const ParticleEmitterConfig& config);

    void setTotalParticles(int count);
    int getTotalParticles() const { return config_.maxParticles; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setPosVar(const Vec2& variance) { config_.positionVar = variance; }
    void setGravity(const Vec2& gravity) { config_.gravity = gravity; }
    void setStartColor(const Color4F& c) { config_.startColor = c; }
    void setEndColor(const Color4F& c) { config_.endColor = c; }
    void setStartSize(float s) { config_.startSize = s; }
    void setEndSize(float s) { config_.endSize = s; }

    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode mode) { config_.blend = mode; }
    BlendMode getBlendMode() const { return config_.blend; }
    void setBlendAdditive(bool additive) { config_.blend = additive ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return config_.blend == BlendMode::Additive; }

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // Stops emitting; living particles play out.
    void stopSystem();
    // Starts over: no particles, emission from the start.
    void resetSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= config_.maxParticles; }
    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Where each particle is drawn, in the emitter's space (position type applied).
    std::vector<Vec2> getParticlePositions() const;

    // The soft round white dot used when no texture is given.
    static Texture* getDefaultTexture();

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onEnter() override;

protected:
    ParticleSystem() = default;
    bool initWithTotalParticles(int maxParticles);
    // Fills in a new particle from the settings; subclasses may change where it starts.
    virtual void initParticle(Particle& particle);

    ParticleEmitterConfig config_;

private:
    void emit(int count);
    void advance(Particle& p, float dt) const;
    // Maps positions kept in a particle's start space back into the emitter's space.
    struct Placement {
        Vec2 current;  // emitter origin now, in the start space
        AffineTransform toEmitter;  // linear part only
    };
    Placement placement() const;
    Vec2 drawnPosition(const Particle& p, const Placement& placement) const;
    void loadTexture(const PlistValue& dict, const std::string& textureFolder, int blendSource, int blendDestination);

    std::vector<Particle> particles_;
    IntrusivePtr<Texture> texture_;
    PositionType positionType_ = PositionType::Free;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    std::string sourceFile_;
};

// Built-in fire: an orange, additive, rising flame on the soft round texture,
// placed at the bottom centre of the design area.
class ParticleFire : public ParticleSystem {
public:
    static constexpr int kDefaultParticles = 120;
    static ParticleFire* create() { return createWithTotalParticles(kDefaultParticles); }
    static ParticleFire* createWithTotalParticles(int maxParticles);

protected:
    ParticleFire() = default;
    bool initFire(int maxParticles);
};

} // namespace engine
