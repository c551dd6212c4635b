#pragma once
// 2D physics: trigger colliders, bodies that fly under gravity, and the trigger world that
// reports which colliders overlap. Nothing here pushes colliders apart: the game only needs
// to know when shapes meet and part, and to move bodies by their velocity.
//
// Contact rules:
// - Two colliders meet when at least one is a trigger, both are enabled on active objects,
//   their layers are not ignored, and they are on different objects and different bodies.
// - Enter and exit are found once per physics step (after the FixedUpdate callbacks) and
//   handed out after the step, to every component of both objects and of the object that
//   carries each collider's body. A collider that comes into the world already overlapping
//   gets its enter in the next step.
// - A collider leaving the world (disabled, its object deactivated or destroyed) ends its
//   contacts at once: exit goes to the side that is still alive, active and not being
//   destroyed, never to the leaving side's object when it is being destroyed or deactivated.
//   When this happens while the step's callbacks are being handed out, the exit is queued
//   behind them, so a side never sees an exit before the enter of the same contact.
// - A collider with a negative or non-finite size (or whose object's transform is not finite)
//   is refused with a log line and kept out of the world until its size is mended.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/math.h"

namespace gw {

class Physics2D;
class Rigidbody2D;

/// Base of the collider shapes. Joins the world of the engine's Physics2D while enabled on an
/// active object; its size follows the object's world scale, its offset is in local units.
class Collider2D : public Component {
    // The members are laid out in this order (the two flags first, in the room the base class
    // leaves after its own flags) so that a circle or a box fills one 64-byte block.
public:
    bool isTrigger = false;  // reports contacts with every collider, solid or not

private:
    friend class Physics2D;
    friend struct ColliderAccess;
    bool circle_;        // CircleCollider2D, else BoxCollider2D
    int32_t slot_ = -1;  // index in the world's collider table while registered (its engine's Physics2D)

public:
    Vec2 offset{};  // centre of the shape in the object's local space

private:
    uint64_t serial_ = 0;

public:
    ~Collider2D() override;

    /// The body this collider moves with: a Rigidbody2D on its object or the nearest ancestor.
    Rigidbody2D* attachedRigidbody() const;
    /// Whether the world point lies inside the shape as the transform stands now (edges count).
    /// False when the collider is disabled, inactive or its size is not valid.
    bool overlapPoint(Vec2 world) const;
    /// Creation order of colliders; a later collider has a larger number (pointer ties).
    uint64_t creationSerial() const { return serial_; }
    /// True while the collider is in the world (enabled, active, valid size).
    bool inWorld() const;
    /// The colliders it touched at the last physics step and has not heard the exit of, in
    /// creation order: what a trigger overlaps now, without keeping lists from the callbacks.
    /// Empty while it is out of the world.
    std::vector<Collider2D*> overlapping() const;

protected:
    explicit Collider2D(bool circle);
    void OnEnable() override;
    void OnDisable() override;

private:
    /// The world this collider is in (its engine's Physics2D), or null while it is in none.
    Physics2D* world() const;
};

/// A circle of `radius` local units around `offset`, scaled by the larger of the object's
/// world scale factors.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    CircleCollider2D() : Collider2D(true) {}
};

/// A box of `size` local units centred on `offset`, turned and scaled with the object.
class BoxCollider2D final : public Collider2D {
public:
    Vec2 size{1, 1};
    BoxCollider2D() : Collider2D(false) {}
};

/// A body's kind as data names it: "Dynamic", "Kinematic" or "Static" (another name is kept,
/// logged when the body is enabled, and moves like "Kinematic"). Setting it tells the body's
/// world, so that the world keeps its falling bodies in a list of their own and reads no other
/// body each step. One word: the name is one shared copy of each text (the three known ones
/// and whatever else was set; see detail::sharedName), and the body is the one it is a member of.
class BodyType {
public:
    BodyType();
    BodyType(const BodyType&) = delete;
    BodyType& operator=(const BodyType& other) { return *this = other.str(); }
    BodyType& operator=(std::string_view name);
    BodyType& operator=(const std::string& name) { return *this = std::string_view(name); }
    BodyType& operator=(const char* name) { return *this = std::string_view(name); }
    const std::string& str() const { return *name_; }
    operator const std::string&() const { return *name_; }
    bool operator==(std::string_view name) const { return *name_ == name; }
    /// "Dynamic": falls and flies by its velocity.
    bool dynamic() const;

private:
    Rigidbody2D& owner();
    const std::string* name_;
};

/// Moves its object: a "Dynamic" body falls under the world's gravity times `gravityScale`
/// and flies by its velocity each physics step; a "Kinematic" (or "Static") body moves only
/// when its transform is moved and reports the velocity last set on it.
class Rigidbody2D final : public Component {
    // First, in the room the base class leaves after its flags: the body fills one 64-byte block.
    bool badLogged_ = false;

public:
    float gravityScale = 1.0f;
    BodyType bodyType;  // "Dynamic", "Kinematic" or "Static"

    ~Rigidbody2D() override;

    Vec2 velocity() const { return velocity_; }
    /// Refuses a non-finite velocity with a log line (the old velocity stays).
    void setVelocity(Vec2 v);
    bool isKinematic() const { return !bodyType.dynamic(); }
    void setKinematic(bool kinematic) { bodyType = kinematic ? "Kinematic" : "Dynamic"; }

private:
    friend class Physics2D;
    friend class BodyType;
    void OnEnable() override;
    void OnDisable() override;
    /// The world this body is in (its engine's Physics2D), or null while it is in none.
    Physics2D* world() const;
    int32_t slot_ = -1;         // place in the world's list of bodies, -1 while in no world
    int32_t fallingSlot_ = -1;  // place in the world's list of dynamic bodies, -1 when not in it
    Vec2 velocity_{};
};

/// The trigger world: each step's search for contacts (by layer and kind, a grid of the larger
/// side for the smaller to look into), exact shape tests, the contacts of the last step and the
/// layer ignore matrix. Install one per engine.
class Physics2D final : public System {
public:
    Vec2 gravity{0, -9.81f};  // world units per second squared; data/physics.json may override

    Physics2D();
    /// Reads data/physics.json ({"gravity": [x, y]}) when the engine's data has it.
    explicit Physics2D(Engine& engine);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// Stops (or restarts) all contacts between layers a and b (0..31), in both directions.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;

    /// Colliders in the world whose shape contains the point (edges count), in no set order.
    /// Uses the shapes as of the last step or syncTransforms().
    std::vector<Collider2D*> overlapPointAll(Vec2 world) const;
    /// The same into `out` (cleared first), for callers that ask every frame.
    void overlapPointAll(Vec2 world, std::vector<Collider2D*>& out) const;
    /// Colliders in the world whose shape meets the circle (tests and tools).
    std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius) const;
    /// Whether the last step recorded a contact between the two colliders.
    bool isTouching(const Collider2D& a, const Collider2D& b) const;
    /// Pairs of colliders the last step's search tested exactly: those of layers and kinds that
    /// may meet that its grid put near each other (tests and tools: a measure of its work).
    size_t candidatePairCount() const;
    /// Number of colliders in the world now.
    size_t colliderCount() const { return inTree_; }
    /// Brings the shapes up to the transforms as they stand, without reporting contacts.
    void syncTransforms();
    /// Frame number of the last physics step (0 before the first).
    uint64_t lastStepFrame() const { return lastStepFrame_; }

    void physicsStep(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

private:
    struct Impl;
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class BodyType;
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void forget(Collider2D& c, bool report);
    void addBody(Rigidbody2D& b);
    void removeBody(Rigidbody2D& b);
    void deliverPending();
    /// Moves the dynamic bodies by one step of `dt` seconds (bodies.cpp).
    void integrateBodies(float dt);
    /// Puts a body of this world into the list of dynamic ones or takes it out, as its kind says.
    void sortBody(Rigidbody2D& b);
    /// Takes a body out of both lists (it leaves the world).
    void dropBody(Rigidbody2D& b);
    /// Takes `b` out of `list`, where `place` is its position, moving the last entry into its place.
    static void unlist(std::vector<Rigidbody2D*>& list, int32_t Rigidbody2D::*place, Rigidbody2D& b);
    /// Forgets every body without callbacks (the world is going or the scene unloads).
    void forgetBodies();

    std::unique_ptr<Impl> impl_;
    std::vector<Rigidbody2D*> bodies_;  // every body in the world; each knows its place
    std::vector<Rigidbody2D*> falling_;  // the dynamic ones among them; each knows its place there too
    uint32_t ignore_[32] = {};  // bit b of ignore_[a]: layers a and b never meet
    size_t inTree_ = 0;
    uint64_t lastStepFrame_ = 0;
};

}  // namespace gw
