/*
 * Collects a step's overlaps and contact points and turns them into one sorted list of pairs.
 * beginStep() empties the findings, addTrigger() and addContact() append to them in any order, and
 * buildPairs() then sorts and groups them. Each collision pair owns a run of the shared contact
 * list, and flipped() turns contacts round for the other side.
 */
#include "platform/physics/ContactTracker.h"

#include <algorithm>

ContactTracker::ContactTracker() {
    // Room for a busy board from the start, so that the lists do not grow in the middle of play.
    findings_.reserve(256);
    pairs_.reserve(64);
    lastPairs_.reserve(64);
    contacts_.reserve(256);
    flipped_.reserve(64);
}

void ContactTracker::beginStep() {
    findings_.clear();
}

void ContactTracker::addTrigger(const Member& x, const Member& y) {
    add(x, y, Kind::Trigger, glm::vec3(0.0f), glm::vec3(0.0f), 0.0f, glm::vec3(0.0f));
}

void ContactTracker::addContact(const Member& x, const Member& y, const glm::vec3& point,
                                const glm::vec3& normalTowardsX, float separation,
                                const glm::vec3& velocityXMinusY) {
    add(x, y, Kind::Collision, point, normalTowardsX, separation, velocityXMinusY);
}

void ContactTracker::add(const Member& x, const Member& y, Kind kind, const glm::vec3& point,
                         const glm::vec3& normalTowardsX, float separation,
                         const glm::vec3& velocityXMinusY) {
    // The lower id becomes a, so either argument order gives the same pair: ids 9 and 4 are stored
    // as 4 and 9, with normal and velocity negated to match.
    const bool swap = x.id > y.id;
    findings_.push_back(Finding{
        swap ? y : x, swap ? x : y, kind, static_cast<std::uint32_t>(findings_.size()), point,
        swap ? -normalTowardsX : normalTowardsX, separation, swap ? -velocityXMinusY : velocityXMinusY});
}

void ContactTracker::buildPairs() {
    // The grouping below compares neighbours only, so findings of one pair and kind must be
    // adjacent. The order field keeps points as they were found, which std::sort alone does not
    // promise.
    std::sort(findings_.begin(), findings_.end(), [](const Finding& x, const Finding& y) {
        return std::tie(x.a.id, x.b.id, x.kind, x.order) < std::tie(y.a.id, y.b.id, y.kind, y.order);
    });
    pairs_.clear();
    contacts_.clear();
    for (const Finding& f : findings_) {
        if (pairs_.empty() || pairs_.back().a.id != f.a.id || pairs_.back().b.id != f.b.id ||
            pairs_.back().kind != f.kind) {
            Pair p{f.a, f.b, f.kind};
            p.contactBegin = static_cast<std::uint32_t>(contacts_.size());
            // Later findings of the pair do not change this velocity.
            p.relativeVelocity = f.relativeVelocity;
            pairs_.push_back(p);
        }
        if (f.kind == Kind::Collision) {
            contacts_.push_back(ContactPoint{f.point, f.normal, f.separation, f.a.collider, f.b.collider});
            ++pairs_.back().contactCount;
        }
    }
}

// The result views a shared buffer, which the next call overwrites.
std::span<const ContactPoint> ContactTracker::flipped(std::span<const ContactPoint> seenFromA) {
    flipped_.clear();
    for (const ContactPoint& c : seenFromA)
        flipped_.push_back(ContactPoint{c.point, -c.normal, c.separation, c.otherCollider, c.thisCollider});
    return flipped_;
}
