// PhysicsWorld: the engine module that owns the Box2D world.
//
// Created on first use (`engine.module<PhysicsWorld>()`); each physics step
// of the frame runs one Box2D step with the project settings' gravity and
// iterations, moves objects to their bodies, then delivers the contacts that
// began in the step (handlers may create and destroy bodies and joints).
// A contact reaches the behaviours of active objects that override the
// callback, enabled or not (so a handler can switch its behaviour on).
// Layers collide as the project settings' collision matrix says. As in
// Box2D, a contact needs a dynamic body on at least one side: kinematic and
// static colliders (triggers included) never meet each other.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void physicsStep() override;
    // One simulation step of `dt` seconds with contact delivery.
    void step(float dt);

    Engine& engine() const { return engine_; }
    uint64_t stepCount() const { return steps_; }
    // Counts for tests and tools.
    int bodyCount() const;
    int jointCount() const;
    int contactCount() const;

    // Builds colliders that changed since the last step (queries call it).
    void flushPending();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    uint64_t steps_ = 0;
};
