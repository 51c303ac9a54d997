#pragma once
// ContactTracker: turns each step's overlaps into enter, stay and exit calls.
// Needs: one call per pair and phase, both sides, in the order of the two colliders' instance ids
//   (creation order), never in the order the narrow phase found them; a collider that left the
//   world (destroyed, deactivated, disabled) gets no more calls, not even an exit, and coming back
//   starts a fresh pair; a pair whose kind changed (a trigger switched off) exits as one kind and
//   enters as the other.
// How: this step's findings are sorted by (id, id, kind) and folded into pairs, one per pair
//   however often it was found; one merge walk against last step's sorted pairs gives exits,
//   enters and stays. A collider is known by its slot in the world and that slot's generation,
//   which rises when the slot is freed: the receiver says whether a slot still holds it.
// Knows nothing of Bullet: the physics world records what its narrow phase found. Steady steps
// allocate nothing: the lists keep their capacity.

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/Collision.h"

class Collider;

class ContactTracker {
public:
    enum class Kind : std::uint8_t { Trigger, Collision };
    enum class Phase : std::uint8_t { Enter, Stay, Exit };

    // One collider of a pair, as the world knows it.
    struct Member {
        std::uint64_t id = 0;  // its instance id: the order of the calls
        int slot = -1;
        std::uint32_t generation = 0;  // of the slot when the pair was found
        Collider* collider = nullptr;  // put into the contact points; never read through here
    };

    struct Pair {
        Member a, b;  // a.id < b.id
        Kind kind = Kind::Trigger;
        std::uint32_t contactBegin = 0, contactCount = 0;  // seen from a, in this step's contact list
        glm::vec3 relativeVelocity{0.0f};                  // a's body minus b's, at the first contact

        auto key() const { return std::tie(a.id, b.id, kind); }
    };

    // Where the calls go: the physics world, which knows the slots and the components.
    class Receiver {
    public:
        // Whether the slot still holds the collider it held at that generation.
        virtual bool holds(int slot, std::uint32_t generation) const = 0;
        // One side's calls: to pair.a about pair.b when toA, else the other way round, with the
        // contact points seen from that side (none for triggers and exits).
        virtual void deliver(const Pair& pair, bool toA, Phase phase,
                             std::span<const ContactPoint> contacts) = 0;

    protected:
        ~Receiver() = default;
    };

    ContactTracker();

    // Forgets the findings of the step before; its pairs stay to be compared with.
    void beginStep();
    // The two colliders in either order. A trigger pair counts once however often it is found.
    void addTrigger(const Member& x, const Member& y);
    // One contact point: normal pointing towards x, velocity of x's body minus y's.
    void addContact(const Member& x, const Member& y, const glm::vec3& point, const glm::vec3& normalTowardsX,
                    float separation, const glm::vec3& velocityXMinusY);
    // Sends this step's exits, enters and stays; then this step's pairs are the ones to compare
    // the next step with.
    void dispatch(Receiver& receiver);

    bool alive(const Pair& pair, const Receiver& receiver) const {
        return receiver.holds(pair.a.slot, pair.a.generation) &&
               receiver.holds(pair.b.slot, pair.b.generation);
    }
    // The pairs of the last dispatched step, in key order.
    std::span<const Pair> pairs() const { return lastPairs_; }

private:
    struct Finding {
        Member a, b;  // a.id < b.id
        Kind kind;
        std::uint32_t order;      // of finding: contact points of a pair keep it
        glm::vec3 point, normal;  // normal towards a
        float separation;
        glm::vec3 relativeVelocity;  // a's minus b's
    };

    void add(const Member& x, const Member& y, Kind kind, const glm::vec3& point,
             const glm::vec3& normalTowardsX, float separation, const glm::vec3& velocityXMinusY);
    void buildPairs();
    void send(const Pair& pair, Phase phase, Receiver& receiver);

    std::vector<Finding> findings_;
    std::vector<Pair> pairs_, lastPairs_;
    std::vector<ContactPoint> contacts_, flipped_;
};
