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

    // The calls go to a receiver, the physics world, which knows the slots and the components. It
    // is a template parameter rather than an interface, as these calls sit in the step's hottest
    // loop. It provides:
    //   bool holds(int slot, std::uint32_t generation) const
    //       whether the slot still holds the collider it held at that generation
    //   void deliver(const Pair& pair, bool toA, Phase phase, std::span<const ContactPoint> contacts)
    //       one side's calls: to pair.a about pair.b when toA, else the other way round, with the
    //       contact points seen from that side (none for triggers and exits)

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
    template <class Receiver>
    void dispatch(Receiver& receiver);
    // For a step that found exactly what the last one found: every pair of it stays.
    template <class Receiver>
    void dispatchStays(Receiver& receiver);

    template <class Receiver>
    static bool alive(const Pair& pair, const Receiver& receiver) {
        return receiver.holds(pair.a.slot, pair.a.generation) &&
               receiver.holds(pair.b.slot, pair.b.generation);
    }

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
    // This step's contact points of an enter or stay, seen from pair.a.
    std::span<const ContactPoint> contactsOf(const Pair& pair) const {
        return std::span(contacts_).subspan(pair.contactBegin, pair.contactCount);
    }
    // The same points seen from pair.b, in a list kept for it.
    std::span<const ContactPoint> flipped(std::span<const ContactPoint> seenFromA);
    template <class Receiver>
    void send(const Pair& pair, Phase phase, Receiver& receiver);

    std::vector<Finding> findings_;
    std::vector<Pair> pairs_, lastPairs_;
    std::vector<ContactPoint> contacts_, flipped_;
};

template <class Receiver>
void ContactTracker::dispatch(Receiver& receiver) {
    buildPairs();
    // Pairs whose collider left since the last step (disabled, deactivated, destroyed) are
    // dropped without an exit.
    std::erase_if(lastPairs_, [&](const Pair& p) { return !alive(p, receiver); });
    std::size_t i = 0, j = 0;
    // Both lists are sorted by key: one merge walk gives exits, enters and stays in id order.
    while (i < lastPairs_.size() || j < pairs_.size()) {
        if (j == pairs_.size() || (i < lastPairs_.size() && lastPairs_[i].key() < pairs_[j].key())) {
            send(lastPairs_[i++], Phase::Exit, receiver);
        } else if (i == lastPairs_.size() || pairs_[j].key() < lastPairs_[i].key()) {
            send(pairs_[j++], Phase::Enter, receiver);
        } else {
            ++i;
            send(pairs_[j++], Phase::Stay, receiver);
        }
    }
    lastPairs_.swap(pairs_);
}

template <class Receiver>
void ContactTracker::dispatchStays(Receiver& receiver) {
    // The last step's contact points are still in contacts_, where its pairs point.
    for (const Pair& p : lastPairs_) send(p, Phase::Stay, receiver);
}

template <class Receiver>
void ContactTracker::send(const Pair& p, Phase phase, Receiver& receiver) {
    if (!alive(p, receiver)) return;
    const std::span<const ContactPoint> seenFromA =
        phase == Phase::Exit ? std::span<const ContactPoint>() : contactsOf(p);
    receiver.deliver(p, true, phase, seenFromA);
    // The first side's calls may have ended the pair.
    if (!alive(p, receiver)) return;
    receiver.deliver(p, false, phase, seenFromA.empty() ? seenFromA : flipped(seenFromA));
}
