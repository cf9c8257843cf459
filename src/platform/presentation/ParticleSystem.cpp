#include "platform/presentation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/presentation/Painter.h"

float ParticleSystem::random01() {
    // splitmix64: small, fast and the same on every machine.
    // Seeded from where the system sits and the frame it first throws, never
    // from a count of objects made so far in the process: a replay, a test
    // after other tests and the program itself all throw the same sparks.
    if (randomState_ == 0) {
        uint64_t seed = 0xcbf29ce484222325ull;  // FNV-1a over the object's path
        for (unsigned char c : gameObject().path()) seed = (seed ^ c) * 0x100000001b3ull;
        randomState_ = (seed ^ Engine::current().frame()) | 1u;
    }
    uint64_t z = (randomState_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() { Emit(count); }

void ParticleSystem::Emit(int particles) {
    // A huge count is a bad setting, not a burst: it must not take the memory.
    particles = std::min(particles, maxParticles - static_cast<int>(particles_.size()));
    // Also covers a full list: with 990 of 1000 alive, a request for 50 becomes 10, and at 1000 it
    // becomes 0.
    if (particles <= 0) return;
    Vector2 origin = transform().position().xy();
    float up = transform().rotation() + 90.0f;
    float arc = std::clamp(spread, 0.0f, 360.0f);
    for (int i = 0; i < particles; ++i) {
        // At rotation 0 a spread of 60 gives angles from 60 to 120 degrees, centred on straight
        // up.
        float angle = (up + (random01() - 0.5f) * arc) * Mathf::Deg2Rad;
        float pace = speed * (1.0f + (random01() * 2.0f - 1.0f) * std::clamp(speedVariation, 0.0f, 1.0f));
        Particle p;
        p.position = origin;
        p.velocity = Vector2{std::cos(angle), std::sin(angle)} * pace;
        // The floor keeps the division by lifetime in render away from zero.
        p.lifetime = std::max(lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Stop() {}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::advance(float deltaTime) {
    if (particles_.empty()) return;
    Vector2 pull = Engine::current().settings().gravity * gravity;
    for (Particle& p : particles_) {
        p.age += deltaTime;
        p.velocity += pull * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::render(Painter& painter) {
    if (particles_.empty()) return;
    const std::shared_ptr<Texture2D>& texels = sprite ? sprite->texture() : painter.resources().dot();
    Rect part{0, 0, 1, 1};
    if (sprite && texels) {
        Rect r = sprite->rect();
        // Sprite rects count y from the bottom, the part from the top: y 10 and height 30 in a
        // 100-high texture start at 0.6.
        part = {r.x / texels->width(), 1.0f - r.yMax() / texels->height(), r.width / texels->width(),
                r.height / texels->height()};
    }
    const Rect view = painter.worldView();
    // Each call hands its list to the painter at once.
    std::vector<Painter::TintedRect>& rects = painter.resources().scratch<std::vector<Painter::TintedRect>>();
    rects.clear();
    // A negative endSize means the size stays constant.
    float finalSize = endSize < 0 ? size : endSize;
    for (const Particle& p : particles_) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float half = Mathf::Lerp(size, finalSize, t) * 0.5f;
        if (half <= 0 || !view.Overlaps({p.position.x - half, p.position.y - half, 2 * half, 2 * half})) continue;
        SDL_Color c = Painter::toSdl(Color::Lerp(startColor, endColor, t));
        if (c.a == 0) continue;
        Vector2 centre = painter.worldToTarget(p.position);
        // At least one pixel across, so tiny particles do not slip between pixel centres.
        float h = std::max(0.5f, half * painter.pixelsPerUnit());
        rects.push_back({centre.x - h, centre.y - h, centre.x + h, centre.y + h, c});
    }
    painter.drawTintedRects(rects, texels, part);
}
