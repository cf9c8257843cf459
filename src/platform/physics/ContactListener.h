// What a behaviour is told of its object's contacts. A behaviour that wants
// them derives from this besides Behaviour; the physics world calls the
// listeners on the collider's object and, if different, on its body's
// object, once a step, after Box2D has stepped.
//   class Door : public Behaviour, public ContactListener {
//       void OnTriggerEnter2D(Collider2D& other) override;
//   };
#pragma once

class Collider2D;
class Collision2D;

class ContactListener {
public:
    // Another collider entered this object's trigger (or this object entered
    // another's trigger).
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    // Two solid colliders began to touch.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

protected:
    ContactListener() = default;
    ContactListener(const ContactListener&) = default;
    ContactListener& operator=(const ContactListener&) = default;
    ~ContactListener() = default;
};
