// A burst particle effect: `Play()` throws `count` particles from the
// object's position in random directions within `spread` degrees around the
// object's up axis, at `speed` units a second; each lives `lifetime`
// seconds, falls with `gravity` times the physics gravity and blends from
// `startColor` to `endColor`. Particles live in world space, so moving the
// object afterwards leaves them where they are. Random directions come from
// a generator seeded per system, so headless runs repeat.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/Sprite.h"

class ParticleSystem : public Renderer {
public:
    int count = 30;
    static constexpr int maxParticles = 10000;  // alive at once; more are not emitted
    float speed = 5.0f;
    float lifetime = 1.0f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float gravity = 0.0f;
    float size = 0.2f;            // world units across
    float endSize = -1.0f;        // < 0: same as `size`
    float spread = 360.0f;        // degrees
    float speedVariation = 0.3f;  // each particle's speed varies by up to this fraction
    bool playOnAwake = false;
    std::shared_ptr<Sprite> sprite;  // empty: a soft round dot

    void Play();  // one burst of `count`
    void Emit(int particles);
    void Stop();   // no effect on a burst already thrown; game code may call it before Play
    void Clear();  // removes every live particle
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void advance(float deltaTime) override;
    void render(Painter& painter) override;

    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
        float lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    std::vector<Particle> particles_;
    uint64_t randomState_ = 0;
};
