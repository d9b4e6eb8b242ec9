/*
 * Reads particle effects from XML, then simulates and draws them. The first load of a file parses
 * it into a cached template, and each load returns a clone with its own particles. An update goes
 * from effect to emitter to particle: the emitter creates bursts, moves its particles and retires
 * the dead ones to a spare list for reuse. Drawing follows the same path and needs the positions
 * left by the last update. An effect ends only after it has been stopped and its last particle has
 * died.
 */
#include "animation/particles/ParticleEffect.h"

#include "core/device/Device.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlParse.h"
#include "core/time/Random.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr double kTwoPow31 = 2147483648.0;

// Templates own their emitters, including the loaded sprites, so these stay in memory until the
// cache is cleared.
std::map<std::string, std::unique_ptr<ParticleEffect>>& templateCache()
{
    static std::map<std::string, std::unique_ptr<ParticleEffect>> cache;
    return cache;
}

// Counts files read, including those that then fail to parse. Cache hits do not count, and
// clearing the cache does not reset it.
std::size_t g_templateReads = 0;

// Far above what our effects use (200 particles, 6 a burst, 2 emitters), so that a file
// cannot ask for millions of particles a frame.
constexpr int kMaxParticles = 1000;
constexpr std::size_t kMaxEmitters = 8;

// A missing attribute reads as 0, so callers cannot tell it from a written 0.
int intAttr(const TiXmlElement* e, const char* name, const std::string& file)
{
    const char* text = e->Attribute(name);
    return text ? readNumberOr<int>(text, 0, {file, name}) : 0;
}

float realAttr(const TiXmlElement* e, const char* name, const std::string& file)
{
    const char* text = e->Attribute(name);
    return text ? readNumberOr<float>(text, 0.0f, {file, name}) : 0.0f;
}

int limitedCount(const TiXmlElement* e, const char* name, const std::string& file)
{
    // Only the upper side is limited: 5000 becomes 1000, while a negative count passes through and
    // later produces no burst.
    const int count = intAttr(e, name, file);
    if (count <= kMaxParticles)
        return count;
    ofLog(OF_ERROR, "Particle effect '%s': %s %d is above the limit of %d; the limit is used.", file.c_str(), name,
          count, kMaxParticles);
    return kMaxParticles;
}

// A choice among 0, 1 and 2; any other value keeps the default in `out`.
void readChoice(const TiXmlElement* e, const char* name, const std::string& file, std::int32_t& out)
{
    // A missing attribute arrives here as 0, which is a valid choice, so it replaces the default
    // too.
    const int value = intAttr(e, name, file);
    if (value >= 0 && value <= 2)
        out = value;
}

std::string textAttr(const TiXmlElement* e, const char* name)
{
    const char* text = e->Attribute(name);
    return text ? text : "";
}

float boxTerm()
{
    // For raw values from 0 to 2^31 - 1 the result runs from just above -0.5 to 0.5, so a box size
    // multiplied by it is centred on 0: size 100 spans -50 to 50.
    const double raw = static_cast<double>(Random::next());
    return static_cast<float>(2.0 * ((raw - 1073741823.0) / kTwoPow31 * 0.5));
}

// Moves value by step × dt without passing target in the direction of step.
float approach(float value, float step, float dt, float target)
{
    // With value 0.9, step 0.5, dt 0.4 and target 1 the sum is 1.1 and is cut to 1. A step of 0
    // leaves the value where it is, even away from the target.
    value += step * dt;
    if (step < 0.0f && value < target)
        value = target;
    else if (step > 0.0f && value > target)
        value = target;
    return value;
}

// Non-finite or huge values from a broken file become 0 or the int range, never undefined casts.
int toInt(double v)
{
    if (!(v == v))
        return 0;
    // The clamp is done in double, which holds both int limits exactly; a float would round the
    // upper one up to 2^31, outside the range.
    return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

int roundHalfAway(float v)
{
    // 2.5 gives 3 and -2.5 gives -3.
    return toInt(std::round(static_cast<double>(v)));
}

void normalise(float& x, float& y)
{
    const float len = std::sqrt(x * x + y * y);
    // A zero vector is left as it is, since dividing by its length would give NaN.
    if (len > 0.0f) {
        x /= len;
        y /= len;
    }
}

// The move p0 → p1 crosses the segment a → b (both parameters in [0, 1]).
bool crosses(float p0x, float p0y, float p1x, float p1y, const ParticlePoint& a, const ParticlePoint& b)
{
    const float dx = p1x - p0x, dy = p1y - p0y;
    const float sx = b.x - a.x, sy = b.y - a.y;
    // The cross product of the two directions is 0 for parallel lines, which count as not crossing
    // even when they overlap.
    const float denom = dx * sy - dy * sx;
    if (denom == 0.0f || (dx == 0.0f && dy == 0.0f))
        return false;
    const float qx = a.x - p0x, qy = a.y - p0y;
    // t is the place along the move, u the place along the segment. A move from (0,0) to (10,0)
    // against a segment from (5,-5) to (5,5) has denom 100, t = 0.5 and u = 0.5. Touching an end
    // counts as crossing.
    const float t = (qx * sy - qy * sx) / denom;
    const float u = (qx * dy - qy * dx) / denom;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

void readCollisionLines(const TiXmlElement* physics, ParticleEmitter& emitter, const std::string& file)
{
    // The list is found only as the first child element of the section.
    const TiXmlElement* list = physics->FirstChildElement();
    if (!list || std::string(list->Value()) != "collisionList")
        return;
    // The size attributes cap what is read: a missing one reads as 0 and gives no lines or points,
    // and one that is too large ends with the elements present.
    const int lines = intAttr(list, "size", file);
    const TiXmlElement* lineElement = list->FirstChildElement();
    for (int i = 0; i < lines && lineElement; ++i, lineElement = lineElement->NextSiblingElement()) {
        CollisionLine line;
        const int points = intAttr(lineElement, "size", file);
        const TiXmlElement* point = lineElement->FirstChildElement();
        for (int j = 0; j < points && point; ++j, point = point->NextSiblingElement())
            line.push_back({realAttr(point, "x", file), realAttr(point, "y", file)});
        emitter.collisionLines.push_back(std::move(line));
    }
}

std::unique_ptr<ParticleEmitter> readEmitter(const TiXmlElement* element, ParticleSystemAPI& api,
                                             const std::string& file)
{
    // These section names are matched letter for letter, so their spelling must stay as the effect
    // files have it. An emitter lacking one of them is dropped as a whole.
    const TiXmlElement* general = element->FirstChildElement("GeneralSettings");
    const TiXmlElement* visual = element->FirstChildElement("VisualParams");
    const TiXmlElement* moving = element->FirstChildElement("MovingAandDynamic");
    const TiXmlElement* physics = element->FirstChildElement("GravityAndPhisic");
    if (!general || !visual || !moving || !physics)
        return nullptr;
    auto e = std::make_unique<ParticleEmitter>();
    e->name = textAttr(general, "name");
    e->maxParticles = limitedCount(general, "maxParticles", file);
    e->timeForGenerate = realAttr(general, "timeForGenerate", file);
    e->numGenerateParticle = limitedCount(general, "numGenerateParticle", file);
    e->minLifeTime = realAttr(general, "minLifeTime", file);
    e->maxLifeTime = realAttr(general, "maxLifeTime", file);

    readChoice(visual, "partType", file, e->partType);
    e->posX = realAttr(visual, "posX", file);
    e->posY = realAttr(visual, "posY", file);
    e->startSize0 = realAttr(visual, "startSize0", file);
    e->startSize1 = realAttr(visual, "startSize1", file);
    e->endSize = realAttr(visual, "endSize", file);
    readChoice(visual, "typeResp", file, e->typeResp);
    e->quadRespSizeX = realAttr(visual, "quadRespSizeX", file);
    e->quadRespSizeY = realAttr(visual, "quadRespSizeY", file);
    e->sphereRespRad = realAttr(visual, "sphereRespRad", file);
    e->loadSpawnMask(textAttr(visual, "respMaskName"), api);
    // Must come after partType is read: setSprite sets partType to 0 when the image is unusable,
    // and a later read would undo that.
    e->setSprite(textAttr(visual, "spriteName"), api);
    e->numAnimFrame = intAttr(visual, "numAnimFrame", file);
    e->animSpeed = realAttr(visual, "animSpeed", file);
    e->rndStartFrame = intAttr(visual, "bRndStartFrame", file) != 0;
    readChoice(visual, "blendType", file, e->blendType);
    static const char* const kChannels = "RGBA";
    // Builds names such as color1R and color1A. Index 3 is alpha, which fades on its own schedule.
    for (int c = 0; c < 4; ++c) {
        e->color1[c] = realAttr(visual, (std::string("color1") + kChannels[c]).c_str(), file);
        e->color2[c] = realAttr(visual, (std::string("color2") + kChannels[c]).c_str(), file);
        e->color3[c] = realAttr(visual, (std::string("color3") + kChannels[c]).c_str(), file);
    }
    e->dtColor = realAttr(visual, "dtColor", file);
    e->dtAlpha = realAttr(visual, "dtAlpha", file);

    e->startAngleMove0 = realAttr(moving, "startAngleMove0", file);
    e->startAngleMove1 = realAttr(moving, "startAngleMove1", file);
    e->startSpeed0 = realAttr(moving, "startSpeed0", file);
    e->startSpeed1 = realAttr(moving, "startSpeed1", file);
    e->acceleration0 = realAttr(moving, "acceleration0", file);
    e->acceleration1 = realAttr(moving, "acceleration1", file);
    const int posType = intAttr(moving, "posType", file);
    // Any other value keeps the emitter's default.
    if (posType == 0 || posType == 1)
        e->posType = posType;
    e->speedRotation = realAttr(moving, "speedRotation", file);
    e->rotateMoveVector = intAttr(moving, "bRotateMoveVector", file) != 0;

    e->gravityForce = realAttr(physics, "gravityForce", file);
    e->windDirX = realAttr(physics, "windDirX", file);
    e->windDirY = realAttr(physics, "windDirY", file);
    e->windForce = realAttr(physics, "windForce", file);
    e->destroyForCollision = intAttr(physics, "bDestroyForCollision", file) != 0;
    readCollisionLines(physics, *e, file);
    return e;
}

} // namespace

// The result can be exactly 1: the quotient for the largest 31-bit value rounds up when narrowed
// to float. Code that uses it as an index has to allow for that.
float particleRandom()
{
    return static_cast<float>(static_cast<double>(Random::next()) / kTwoPow31);
}

// ---- Particle

void Particle::spawn()
{
    const ParticleEmitter& e = *emitter;
    alive = true;
    // Interpolates between the limits: 2 and 4 with a random 0.25 give 2.5. A lifetime of 0 makes
    // the divisions below non-finite, but the particle then dies at its first update, before it is
    // drawn.
    lifeTime = e.minLifeTime + (e.maxLifeTime - e.minLifeTime) * particleRandom();
    age = 0.0f;
    switch (e.typeResp) {
    case 1: {
        const float a = particleRandom() * 3.14f * 2.0f;
        // The radius itself is drawn evenly, not the area, so particles gather towards the centre.
        const float radius = e.sphereRespRad * particleRandom();
        x = std::cos(a) * radius;
        y = std::sin(a) * radius;
        break;
    }
    case 2:
        // A mask that failed to load or had no set pixels leaves the list empty, and particles
        // then start at the origin.
        if (e.maskPoints.empty()) {
            x = y = 0.0f;
        } else {
            const auto count = static_cast<std::int64_t>(e.maskPoints.size());
            // With 4 points a random 0.5 picks index 2. A random value of 1 would give 4, past the
            // end, so the index is clamped to 3.
            const auto index =
                std::clamp<std::int64_t>(static_cast<std::int64_t>(particleRandom() * static_cast<float>(count)), 0,
                                         count - 1);
            x = e.maskPoints[static_cast<std::size_t>(index)].x;
            y = e.maskPoints[static_cast<std::size_t>(index)].y;
        }
        break;
    default:
        x = e.quadRespSizeX * boxTerm();
        y = e.quadRespSizeY * boxTerm();
        break;
    }
    // Here the emitter's position becomes part of the particle's own at birth.
    if (e.posType == 1) {
        x += e.posX;
        y += e.posY;
    }
    size = e.startSize0 + (e.startSize1 - e.startSize0) * particleRandom();
    // The change per unit of time that reaches endSize just as life ends: from 10 to 30 over a
    // life of 2 is 10.
    sizeStep = (e.endSize - size) / lifeTime;
    frame = e.rndStartFrame ? particleRandom() * static_cast<float>(e.numAnimFrame) : 0.0f;
    r = e.color1[0];
    g = e.color1[1];
    b = e.color1[2];
    a = e.color1[3];
    for (int c = 0; c < 3; ++c) {
        // dtColor splits the life in two: the colour goes from color1 to color2, then on to
        // color3. With a life of 4 and dtColor 0.25 the first change takes 1 unit and the second
        // 3. A dtColor of 0 or 1 makes one divisor 0, but with time moving forward that phase is
        // never entered.
        step1[c] = (e.color2[c] - e.color1[c]) / (lifeTime * e.dtColor);
        step2[c] = (e.color3[c] - e.color2[c]) / (lifeTime * (1.0f - e.dtColor));
    }
    // Alpha has its own split, dtAlpha, so it may turn before or after the colour does.
    step1[3] = (e.color2[3] - e.color1[3]) / (lifeTime * e.dtAlpha);
    step2[3] = (e.color3[3] - e.color2[3]) / (lifeTime * (1.0f - e.dtAlpha));
    // The second value is a spread added to the first, not an upper limit: 1 and 0.5 give angles
    // from 1 to 1.5. Speed and acceleration work the same way, unlike lifetime and size, which
    // interpolate between their two values.
    const float dir = e.startAngleMove0 + e.startAngleMove1 * particleRandom();
    dirX = std::cos(dir);
    // The sine is negated, so an angle of a quarter turn points towards negative y, against the
    // pull of a positive gravityForce.
    dirY = -std::sin(dir);
    normalise(dirX, dirY);
    speed = e.startSpeed0 + e.startSpeed1 * particleRandom();
    acceleration = e.acceleration0 + e.acceleration1 * particleRandom();
    rotationSpeed = e.speedRotation;
    angle = 0.0f;
    gravitySpeed = 0.0f;
    bounceX = bounceY = 0.0f;
}

void Particle::update(float dt, float originX, float originY)
{
    const ParticleEmitter& e = *emitter;
    age += dt;
    // The emitter moves the particle to its spare list once alive is false, so nothing else needs
    // updating.
    if (age >= lifeTime) {
        alive = false;
        return;
    }
    const float px = x, py = y;
    float* channels[3] = {&r, &g, &b};
    // Both phases go through approach, which stops at the phase's end colour even when a long dt
    // would carry the value past it.
    const bool firstColor = age < lifeTime * e.dtColor;
    for (int c = 0; c < 3; ++c)
        *channels[c] = firstColor ? approach(*channels[c], step1[c], dt, e.color2[c])
                                  : approach(*channels[c], step2[c], dt, e.color3[c]);
    a = age < lifeTime * e.dtAlpha ? approach(a, step1[3], dt, e.color2[3]) : approach(a, step2[3], dt, e.color3[3]);
    frame += e.animSpeed * dt;
    size = approach(size, sizeStep, dt, e.endSize);
    // The position uses the speeds left by the previous step, and these change only afterwards.
    // Gravity therefore first shows in the second step of a life.
    x = px + dirX * speed * dt + e.windDirX * e.windForce * dt;
    y = py + dirY * speed * dt + e.windDirY * e.windForce * dt + gravitySpeed * dt;
    gravitySpeed += 10.0f * dt * e.gravityForce;
    speed += 100.0f * dt * acceleration;
    angle -= rotationSpeed * dt;
    if (e.rotateMoveVector) {
        const float theta = rotationSpeed * dt;
        // Turns the heading by theta. It is normalised again because its length multiplies the
        // speed, and rounding errors would otherwise build up there.
        const float nx = dirX * std::cos(theta) - dirY * std::sin(theta);
        const float ny = dirX * std::sin(theta) + dirY * std::cos(theta);
        dirX = nx;
        dirY = ny;
        normalise(dirX, dirY);
    }
    // Rebound is kept apart from the particle's own speed and fades by 5% per call, whatever dt
    // is: 100, then 95, then 90.25.
    if (!e.destroyForCollision) {
        x += bounceX * dt;
        y += bounceY * dt;
        bounceX *= 0.95f;
        bounceY *= 0.95f;
    }
    if (e.collisionLines.empty())
        return;
    // The lines are compared with the particle's place including the emitter's origin, so the
    // origin is added to both ends of the move.
    const float p0x = originX + px, p0y = originY + py;
    const float p1x = originX + x, p1y = originY + y;
    const float dx = p1x - p0x, dy = p1y - p0y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A particle that did not move cannot cross a line, and its direction could not be computed.
    if (length == 0.0f)
        return;
    const float ux = dx / length, uy = dy / length;
    // The rebound has three quarters of the speed just travelled: a length of 10 in a dt of 0.1
    // gives 75.
    const float bounceSpeed = dt != 0.0f ? std::fabs(length * 0.75f / dt) : 0.0f;
    for (const CollisionLine& line : e.collisionLines) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            const ParticlePoint& pa = line[i - 1];
            const ParticlePoint& pb = line[i];
            if (!crosses(p0x, p0y, p1x, p1y, pa, pb))
                continue;
            // The particle goes back to where the step began, so it does not end beyond the line.
            // Later segments are still tested against the original move, so when several are
            // crossed the last one sets the rebound.
            x = px;
            y = py;
            if (e.destroyForCollision) {
                alive = false;
                continue;
            }
            float ex = pa.x - pb.x, ey = pa.y - pb.y;
            normalise(ex, ey);
            const float dot = ux * ex + uy * ey;
            // Mirrors the direction about the line: the part along it stays and the part across it
            // flips. Moving along (0.6, 0.8) onto a horizontal line gives dot 0.6 and the result
            // (0.6, -0.8). The order of the segment's end points makes no difference.
            float rx = 2.0f * dot * ex - ux, ry = 2.0f * dot * ey - uy;
            normalise(rx, ry);
            bounceX = rx * bounceSpeed;
            bounceY = ry * bounceSpeed;
            // The rebound replaces the old motion. Gravity and acceleration build up again from 0
            // in the next steps.
            gravitySpeed = 0.0f;
            speed = 0.0f;
        }
    }
}

void Particle::draw(ParticleSystemAPI& api, float originX, float originY)
{
    const ParticleEmitter& e = *emitter;
    api.setColor(r, g, b, a);
    const int ix = roundHalfAway(originX + x);
    const int iy = roundHalfAway(originY + y);
    const int is = roundHalfAway(size);
    if (e.partType != 0 && e.sprite) {
        const int h = e.sprite->getHeight();
        // Animation frames are squares side by side in one row, each as wide as the sprite is
        // high. partType 1 uses only the first.
        ParticleSystemAPI::Rect source{0, 0, h, h};
        if (e.partType == 2) {
            // With a height of 32, frame 3.7 gives f = 3 and a source x of 96.
            int f = toInt(std::trunc(static_cast<double>(frame)));
            // The running frame wraps here, in drawing, so update may leave it beyond the last
            // one.
            if (f >= e.numAnimFrame) {
                frame = 0.0f;
                f = 0;
            }
            source.x = toInt(static_cast<double>(f) * h);
        }
        // The rotated call takes a scale instead of a target rectangle: size 48 from a 32-pixel
        // frame is 1.5.
        if (angle != 0.0f)
            api.drawImageRotated(e.sprite.get(), ix, iy, source, angle, h != 0 ? size / static_cast<float>(h) : 0.0f);
        else
            api.drawImage(e.sprite.get(), ParticleSystemAPI::Rect{ix, iy, is, is}, source);
        return;
    }
    // Centres the square on the position. Half the size is an integer division, so size 5 at x 100
    // starts at 98. Subtracting in double keeps positions near the int limits from overflowing.
    api.drawRect(toInt(static_cast<double>(ix) - is / 2), toInt(static_cast<double>(iy) - is / 2), is, is);
}

// ---- ParticleEmitter

ParticleEmitter::~ParticleEmitter() = default;

// Copies the settings by hand, so a new setting must be added here too or clones will keep its
// default. Live and spare particles, the timer and the generating flag are left out: particles
// point back to their own emitter, and a clone starts afresh.
std::unique_ptr<ParticleEmitter> ParticleEmitter::clone(ParticleSystemAPI& api) const
{
    auto e = std::make_unique<ParticleEmitter>();
    e->name = name;
    e->maxParticles = maxParticles;
    e->timeForGenerate = timeForGenerate;
    e->numGenerateParticle = numGenerateParticle;
    e->minLifeTime = minLifeTime;
    e->maxLifeTime = maxLifeTime;
    e->partType = partType;
    e->posX = posX;
    e->posY = posY;
    e->startSize0 = startSize0;
    e->startSize1 = startSize1;
    e->endSize = endSize;
    e->typeResp = typeResp;
    e->quadRespSizeX = quadRespSizeX;
    e->quadRespSizeY = quadRespSizeY;
    e->sphereRespRad = sphereRespRad;
    e->respMaskName = respMaskName;
    e->maskPoints = maskPoints;
    e->spriteName = spriteName;
    // The sprite is requested from the api again, while the mask points above are copied without
    // decoding the picture a second time.
    e->sprite = api.loadImage(spriteName, 0);
    e->numAnimFrame = numAnimFrame;
    e->animSpeed = animSpeed;
    e->rndStartFrame = rndStartFrame;
    e->blendType = blendType;
    std::copy(std::begin(color1), std::end(color1), e->color1);
    std::copy(std::begin(color2), std::end(color2), e->color2);
    std::copy(std::begin(color3), std::end(color3), e->color3);
    e->dtColor = dtColor;
    e->dtAlpha = dtAlpha;
    e->startAngleMove0 = startAngleMove0;
    e->startAngleMove1 = startAngleMove1;
    e->startSpeed0 = startSpeed0;
    e->startSpeed1 = startSpeed1;
    e->acceleration0 = acceleration0;
    e->acceleration1 = acceleration1;
    e->posType = posType;
    e->speedRotation = speedRotation;
    e->rotateMoveVector = rotateMoveVector;
    e->gravityForce = gravityForce;
    e->windDirX = windDirX;
    e->windDirY = windDirY;
    e->windForce = windForce;
    e->collisionLines = collisionLines;
    e->destroyForCollision = destroyForCollision;
    return e;
}

void ParticleEmitter::setSprite(const std::string& spriteFile, ParticleSystemAPI& api)
{
    sprite.reset();
    spriteName = spriteFile;
    sprite = api.loadImage(spriteName, 0);
    // Without a usable image the particles fall back to plain rectangles. A later successful call
    // does not bring the old partType back.
    if (!sprite || sprite->getHeight() == 0)
        partType = 0;
}

void ParticleEmitter::loadSpawnMask(const std::string& maskFile, ParticleSystemAPI& api)
{
    // Cleared first, so each early return below leaves no points from a previous mask.
    maskPoints.clear();
    if (maskFile.empty())
        return;
    respMaskName = maskFile;
    std::unique_ptr<ParticleSystemAPI::Image> image = api.loadImage(maskFile, 1);
    if (!image)
        return;
    const int bpp = image->getBitsPerPixel();
    const int columns = image->getPixelColumns();
    const int rows = image->getPixelRows();
    std::unique_ptr<std::uint8_t[]> pixels = image->copyPixels();
    // Below 8 bits a pixel has no whole byte of its own, and the walk below could not address it.
    if (!pixels || bpp < 8 || columns <= 0 || rows <= 0)
        return;
    // The walk stays inside the copy; points come out in the picture's virtual units,
    // whatever resolution the copy was loaded at.
    const float scaleX = static_cast<float>(image->getWidth()) / static_cast<float>(columns);
    const float scaleY = static_cast<float>(image->getHeight()) / static_cast<float>(rows);
    const std::size_t bytes = static_cast<std::size_t>(bpp / 8);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::uint8_t* p = pixels.get() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                                    static_cast<std::size_t>(column)) *
                                                       bytes;
            // One non-zero byte in any channel is enough, so a black pixel with alpha counts.
            // Coordinates are relative to the middle: 4 columns for a width of 8 give scale 2, so
            // column 0 becomes -4 and column 3 becomes 2.
            if (std::any_of(p, p + bytes, [](std::uint8_t v) { return v != 0; }))
                maskPoints.push_back({std::trunc(static_cast<float>(column - columns / 2) * scaleX),
                                      std::trunc(static_cast<float>(row - rows / 2) * scaleY)});
        }
    }
}

void ParticleEmitter::update(float dt)
{
    generateTimer += dt;
    // The timer restarts from 0 and drops the excess, so a call makes at most one burst: an
    // interval of 0.5 and a dt of 1.2 still give one.
    if (generateTimer >= timeForGenerate && generating) {
        generateTimer = 0.0f;
        const auto count = static_cast<std::int64_t>(particles.size());
        // A burst comes whole or not at all: with 198 alive, a maximum of 200 and a burst of 6,
        // none are made. The timer has been reset by then, so the next try waits a full interval.
        if (numGenerateParticle >= 1 && count + numGenerateParticle <= maxParticles) {
            for (std::int32_t i = 0; i < numGenerateParticle; ++i) {
                // Splicing moves a retired list node over without allocating; a new particle is
                // made only when no spare is left.
                if (spare.empty())
                    particles.push_front(std::make_unique<Particle>(this));
                else
                    particles.splice(particles.begin(), spare, spare.begin());
                Particle& particle = *particles.front();
                // Resets a reused particle completely, so nothing from its previous life remains
                // before spawn fills it.
                particle = Particle(this);
                particle.spawn();
            }
        }
    }
    // New particles take part in this pass as well, so they are already dt old when first drawn.
    const float ox = originX(), oy = originY();
    for (auto it = particles.begin(); it != particles.end();) {
        (*it)->update(dt, ox, oy);
        // For a dead particle the iterator must step on before its node is spliced; afterwards it
        // would walk the spare list instead.
        if ((*it)->alive)
            ++it;
        else
            spare.splice(spare.end(), particles, it++);
    }
}

void ParticleEmitter::draw(ParticleSystemAPI& api)
{
    const float ox = originX(), oy = originY();
    auto drawAll = [&] {
        for (auto& particle : particles)
            particle->draw(api, ox, oy);
    };
    // Choice 1 draws in mode 1. Choice 2 draws all particles twice, first in mode 0 and then in
    // mode 1 on top. Each branch ends in mode 0, so the next drawing does not inherit mode 1.
    switch (blendType) {
    case 0:
        api.setBlendMode(0);
        drawAll();
        break;
    case 1:
        api.setBlendMode(1);
        drawAll();
        api.setBlendMode(0);
        break;
    default:
        api.setBlendMode(0);
        drawAll();
        api.setBlendMode(1);
        drawAll();
        api.setBlendMode(0);
        break;
    }
}

// ---- ParticleEffect

std::unique_ptr<ParticleEffect> ParticleEffect::parse(const std::string& text, ParticleSystemAPI& api,
                                                      const std::string& fileName)
{
    TiXmlDocument document;
    if (!parseXml(document, text)) {
        ofLog(OF_ERROR, "Particle effect '%s' is not valid XML: %s", fileName.c_str(), document.ErrorDesc());
        return nullptr;
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) {
        ofLog(OF_ERROR, "Particle effect '%s' has no root element", fileName.c_str());
        return nullptr;
    }
    auto effect = std::make_unique<ParticleEffect>();
    effect->mandatory = intAttr(root, "mandatory", fileName) != 0;
    // The walk ends at the first node that is not an element.
    for (const TiXmlNode* node = root->FirstChild(); node && node->ToElement(); node = node->NextSibling()) {
        const TiXmlElement* element = node->ToElement();
        if (std::string(element->Value()) != "ParticleEmitter")
            continue;
        // Tested only when a further emitter turns up, so a file with exactly 8 loads without a
        // message. Emitters skipped for a lacking section do not use up the limit.
        if (effect->emitters.size() == kMaxEmitters) {
            ofLog(OF_ERROR, "Particle effect '%s' has more than %zu emitters; the rest are skipped.", fileName.c_str(),
                  kMaxEmitters);
            break;
        }
        std::unique_ptr<ParticleEmitter> emitter = readEmitter(element, api, fileName);
        if (emitter)
            effect->emitters.push_back(std::move(emitter));
        else
            ofLog(OF_ERROR, "Particle effect '%s': an emitter lacks one of its four sections and is skipped",
                  fileName.c_str());
    }
    // An effect without a usable emitter is still returned, and it counts as finished at once.
    return effect;
}

std::unique_ptr<ParticleEffect> ParticleEffect::load(const std::string& fileName, ParticleSystemAPI& api)
{
    auto& cache = templateCache();
    auto found = cache.find(fileName);
    if (found == cache.end()) {
        Device* device = Device::instance();
        std::string text;
        // Failures are not cached, so the next load of the same name tries again.
        if (!device || !device->readResourceFile(fileName, text)) {
            ofLog(OF_ERROR, "Particle effect '%s' cannot be read", fileName.c_str());
            return nullptr;
        }
        ++g_templateReads;
        std::unique_ptr<ParticleEffect> parsed = parse(text, api, fileName);
        if (!parsed)
            return nullptr;
        found = cache.emplace(fileName, std::move(parsed)).first;
    }
    // The template itself stays unplayed, so each caller starts with no particles and a fresh
    // timer.
    return found->second->clone(api);
}

void ParticleEffect::clearTemplateCache()
{
    // Effects already handed out are separate clones and keep working.
    templateCache().clear();
}

std::size_t ParticleEffect::templateCacheSize()
{
    return templateCache().size();
}

std::size_t ParticleEffect::templateReads()
{
    return g_templateReads;
}

std::unique_ptr<ParticleEffect> ParticleEffect::clone(ParticleSystemAPI& api) const
{
    auto effect = std::make_unique<ParticleEffect>();
    effect->mandatory = mandatory;
    for (const auto& emitter : emitters)
        effect->emitters.push_back(emitter->clone(api));
    return effect;
}

void ParticleEffect::update(float t)
{
    // Emitter times run at a hundredth of the caller's unit: t = 16 advances them by 0.16, and a
    // lifetime of 1 lasts until the passed values add up to 100.
    const float dt = t * 0.01f;
    for (auto& emitter : emitters)
        emitter->update(dt);
}

void ParticleEffect::draw(ParticleSystemAPI& api, bool drawAll)
{
    api.beginBatch();
    // An effect not marked mandatory is left out unless drawAll is set. Emitters go in reverse
    // order, so the first in the file is drawn last, on top.
    if (drawAll || mandatory)
        for (auto it = emitters.rbegin(); it != emitters.rend(); ++it)
            (*it)->draw(api);
    api.endBatch();
    // On return a newly begun batch is open, even when nothing was drawn.
    api.beginBatch();
}

// Stops new bursts only; living particles play out through further updates.
void ParticleEffect::stop()
{
    for (auto& emitter : emitters)
        emitter->generating = false;
}

bool ParticleEffect::isFinished() const
{
    // Having no particles is not enough, since an emitter still generating may be between bursts.
    // Without stop, an effect that has emitters does not finish.
    return std::all_of(emitters.begin(), emitters.end(),
                       [](const auto& e) { return !e->generating && e->particles.empty(); });
}

void ParticleEffect::clearParticles()
{
    // Particles go to the spare list for reuse. The generating flag is untouched, so a running
    // effect goes on with its next burst.
    for (auto& emitter : emitters)
        emitter->spare.splice(emitter->spare.end(), emitter->particles);
}
