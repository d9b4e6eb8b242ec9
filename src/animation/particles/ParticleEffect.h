#pragma once

#include "animation/particles/ParticleSystemAPI.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class ParticleEmitter;
class TiXmlElement;

struct ParticlePoint {
    float x = 0.0f;
    float y = 0.0f;
};
using CollisionLine = std::vector<ParticlePoint>;

// One short-lived sprite of an emitter.
class Particle {
public:
    explicit Particle(ParticleEmitter* emitter) : emitter(emitter) { }

    void spawn();
    void update(float dt, float originX, float originY);
    void draw(ParticleSystemAPI& api, float originX, float originY);

    bool alive = false;
    float lifeTime = 0.0f;
    float age = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    float sizeStep = 0.0f;
    float frame = 0.0f;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    float step1[4] = {};
    float step2[4] = {};
    float dirX = 0.0f;
    float dirY = 0.0f;
    float speed = 0.0f;
    float acceleration = 0.0f;
    float rotationSpeed = 0.0f;
    float angle = 0.0f;
    float gravitySpeed = 0.0f;
    float bounceX = 0.0f;
    float bounceY = 0.0f;
    ParticleEmitter* emitter;
};

// One emitter of an effect with its live particles (newest first).
class ParticleEmitter {
public:
    ParticleEmitter() = default;
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // A copy of the settings with its own sprite handle and no particles.
    std::unique_ptr<ParticleEmitter> clone(ParticleSystemAPI& api) const;

    void update(float dt);
    void draw(ParticleSystemAPI& api);
    void setSprite(const std::string& name, ParticleSystemAPI& api);
    void loadSpawnMask(const std::string& name, ParticleSystemAPI& api);
    // (posX, posY) for relative positions, (0, 0) for absolute ones.
    float originX() const { return posType == 0 ? posX : 0.0f; }
    float originY() const { return posType == 0 ? posY : 0.0f; }

    std::string name;
    std::int32_t maxParticles = 0;
    std::list<std::unique_ptr<Particle>> particles;
    // Dead particles with their list nodes, born again before anything new is allocated: a
    // running effect then allocates nothing frame after frame.
    std::list<std::unique_ptr<Particle>> spare;
    float timeForGenerate = 0.0f;
    std::int32_t numGenerateParticle = 0;
    float generateTimer = 0.0f;
    float minLifeTime = 0.0f, maxLifeTime = 0.0f;
    bool generating = true;
    std::int32_t partType = 1; // 0 rectangle, 1 sprite, 2 animated strip
    float posX = 0.0f, posY = 0.0f;
    float startSize0 = 0.0f, startSize1 = 0.0f, endSize = 0.0f;
    std::int32_t typeResp = 0; // 0 box, 1 circle, 2 mask
    float quadRespSizeX = 0.0f, quadRespSizeY = 0.0f;
    float sphereRespRad = 0.0f;
    std::string respMaskName;
    std::vector<ParticlePoint> maskPoints;
    std::string spriteName;
    std::unique_ptr<ParticleSystemAPI::Image> sprite;
    std::int32_t numAnimFrame = 0;
    float animSpeed = 0.0f;
    bool rndStartFrame = false;
    std::int32_t blendType = 2; // 0 alpha, 1 additive, 2 both
    float color1[4] = {}, color2[4] = {}, color3[4] = {};
    float dtColor = 0.0f, dtAlpha = 0.0f;
    float startAngleMove0 = 0.0f, startAngleMove1 = 0.0f;
    float startSpeed0 = 0.0f, startSpeed1 = 0.0f;
    float acceleration0 = 0.0f, acceleration1 = 0.0f;
    std::int32_t posType = 1; // 0 relative, 1 absolute
    float speedRotation = 0.0f;
    bool rotateMoveVector = false;
    float gravityForce = 0.0f;
    float windDirX = 0.0f, windDirY = 0.0f, windForce = 0.0f;
    std::vector<CollisionLine> collisionLines;
    bool destroyForCollision = false;
};

// One running effect: its emitters in file order.
class ParticleEffect {
public:
    ParticleEffect() = default;
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    // A clone of the template of that file, read and cached on its first request; null when
    // the file cannot be read or parsed (nothing cached, so a later request reads again).
    static std::unique_ptr<ParticleEffect> load(const std::string& fileName, ParticleSystemAPI& api);
    // Reads a template from text; null for malformed XML.
    static std::unique_ptr<ParticleEffect> parse(const std::string& text, ParticleSystemAPI& api,
                                                 const std::string& fileName);
    static void clearTemplateCache();
    static std::size_t templateCacheSize();
    // Times the template was read from its file (tests and benchmarks).
    static std::size_t templateReads();

    std::unique_ptr<ParticleEffect> clone(ParticleSystemAPI& api) const;
    // t in hundredths of a second.
    void update(float t);
    void draw(ParticleSystemAPI& api, bool drawAll);
    void stop();
    bool isFinished() const;
    void clearParticles();

    bool mandatory = false;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;
};

// The uniform draw in [0, 1) of the spawn formulas, from the seeded source.
float particleRandom();
