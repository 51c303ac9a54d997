#include "platform/physics/PhysicsWorld.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/physics/ActorRegistry.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactFinder.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsQueries.h"
#include "platform/physics/Rigidbody.h"

using namespace BulletConvert;

struct PhysicsWorld::Impl {
    // Records the narrow phase's findings before the solver sees them.
    class World : public btDiscreteDynamicsWorld {
    public:
        // The Bullet base class keeps these pointers, so Impl must declare the finder, broadphase,
        // solver and config before the world: they are then built first and destroyed after it.
        explicit World(Impl& impl)
            : btDiscreteDynamicsWorld(&impl.finder.dispatcher(), &impl.broadphase, &impl.solver,
                                      &impl.config),
              finder_(impl.finder) {}
        void performDiscreteCollisionDetection() override {
            btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
            // Bullet detects collisions before it solves constraints, so this is the last point
            // where contacts can be gathered ahead of the solver. Detection that runs while the
            // finder is not stepping gathers nothing.
            if (finder_.stepping()) finder_.gatherContacts();
        }

    private:
        ContactFinder& finder_;
    };

    // Bullet sets up and runs a solve at every step, also one with nothing in it: no body awake,
    // no contact, no joint. Such a solve changes nothing and is left out.
    class Solver : public btSequentialImpulseConstraintSolver {
    public:
        btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                            btDispatcher* dispatcher) override {
            if (numBodies == 0 && numManifolds == 0 && numConstraints == 0) return 0.0f;
            return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                                   constraints, numConstraints, info,
                                                                   debugDrawer, dispatcher);
        }
    };

    explicit Impl(PhysicsWorld& o);

    void sync(bool forStep);
    void prepareQuery();
    // The step's calls; `repeat`: the step found what the last one found.
    void dispatchCallbacks(bool repeat);

    // The contact tracker's receiver.
    bool holds(int slot, std::uint32_t generation) const { return actors.holds(slot, generation); }
    // Calls the hook on the components of the side's collider's object, then of its body's object.
    void deliver(const ContactTracker::Pair& p, bool toA, ContactTracker::Phase phase,
                 std::span<const ContactPoint> contacts);
    // The ComponentHooks bit of the calls of that kind and phase.
    static unsigned hookOf(ContactTracker::Kind kind, ContactTracker::Phase phase);
    // False once the pair has gone.
    bool deliverTo(GameObject& target, const ContactTracker::Pair& p, bool toA, ContactTracker::Phase phase,
                   std::span<const ContactPoint> contacts);

    PhysicsWorld& owner;
    Engine* engine;
    LayerCollisionMatrix layers;
    ContactTracker tracker;
    btDefaultCollisionConfiguration config;
    // The actor registry is declared further down, so at this point the finder gets a reference to
    // an object not yet built: its constructor may keep the reference but not use it.
    ContactFinder finder{config, actors, layers, tracker};
    btDbvtBroadphase broadphase;
    Solver solver;
    World world{*this};
    ActorRegistry actors;  // goes first: it takes its objects out of the world
    PhysicsQueries queries{actors, world};
};

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), engine(Engine::currentOrNull()), actors(o, world, layers) {
    // Installed before a collider can enter, because Bullet asks this filter when a pair is about
    // to form. The finder is declared ahead of the broadphase and so outlives the pointer kept
    // there.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&finder.pairFilter());
    // Static volumes get their bounds updated when they move; Bullet need not redo them every step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(toBt(o.gravity_));
}

void PhysicsWorld::Impl::sync(bool forStep) {
    actors.sync(forStep);
    // Runs after the actors are synced and refilters just the layers in the mask; 0 means there is
    // nothing to redo.
    if (const std::uint32_t changed = layers.takeChangedLayers()) actors.refilter(changed);
}

void PhysicsWorld::Impl::prepareQuery() {
    if (owner.autoSyncTransforms) {
        sync(false);
    } else {
        // With automatic syncing off, full syncing is left to syncTransforms() or the next fixed
        // step.
        actors.refreshAttachments();
    }
}

void PhysicsWorld::Impl::dispatchCallbacks(bool repeat) {
    auto send = [&] {
        if (repeat) {
            tracker.dispatchStays(*this);
        } else {
            tracker.dispatch(*this);
        }
    };
    if (!engine) {
        send();
        return;
    }
    Engine::CallbackScope inCallbacks(*engine);
    send();
}

// toA picks the side whose components are called. For a collider on a child of the body's object,
// the child's components are called first and the body's object second; if the first round ends
// the pair, the second is left out.
void PhysicsWorld::Impl::deliver(const ContactTracker::Pair& p, bool toA, ContactTracker::Phase phase,
                                 std::span<const ContactPoint> contacts) {
    const int self = toA ? p.a.slot : p.b.slot;
    GameObject& own = actors.slot(self).collider->gameObject();
    if (!deliverTo(own, p, toA, phase, contacts)) return;
    // Read after the calls, which may have taken the collider out of its body.
    Rigidbody* body = actors.slot(self).body;
    // When collider and body share one object its components have just been called, so a second
    // round would report the same contact twice.
    if (body && &body->gameObject() != &own) deliverTo(body->gameObject(), p, toA, phase, contacts);
}

unsigned PhysicsWorld::Impl::hookOf(ContactTracker::Kind kind, ContactTracker::Phase phase) {
    using Phase = ContactTracker::Phase;
    if (kind == ContactTracker::Kind::Trigger) {
        switch (phase) {
            case Phase::Enter:
                return ComponentHooks::TriggerEnter;
            case Phase::Stay:
                return ComponentHooks::TriggerStay;
            case Phase::Exit:
                return ComponentHooks::TriggerExit;
        }
    }
    switch (phase) {
        case Phase::Enter:
            return ComponentHooks::CollisionEnter;
        case Phase::Stay:
            return ComponentHooks::CollisionStay;
        case Phase::Exit:
            return ComponentHooks::CollisionExit;
    }
    // Reached by a phase that no case names; 0 matches no hook bit, so nothing would be called.
    return 0;
}

bool PhysicsWorld::Impl::deliverTo(GameObject& target, const ContactTracker::Pair& p, bool toA,
                                   ContactTracker::Phase phase, std::span<const ContactPoint> contacts) {
    using Phase = ContactTracker::Phase;
    const unsigned hook = hookOf(p.kind, phase);
    // The pair is alive here: with no component to call it stays so.
    if (!(target.componentHooks() & hook)) return true;
    // While the pair stays alive its slots hold these two colliders.
    Collider& self = *actors.slot(toA ? p.a.slot : p.b.slot).collider;
    Collider& other = *actors.slot(toA ? p.b.slot : p.a.slot).collider;
    // Index loop: a callback may add components; each one may also end the pair.
    for (std::size_t k = 0; k < target.components().size(); ++k) {
        // Fetched again at each turn, since a component added by a callback may have moved the
        // list's storage.
        Component* c = target.components()[k].get();
        // A component without the hook would get the empty call of the base class.
        if (!(c->overriddenHooks() & hook)) continue;
        // An earlier callback may have ended the pair, and self and other may then refer to
        // colliders that are gone. Returning false also stops deliver from going on to the body's
        // object.
        if (!ContactTracker::alive(p, *this)) return false;
        if (c->isDestroyed() || !c->hasAwoken()) continue;
        if (p.kind == ContactTracker::Kind::Trigger) {
            switch (phase) {
                case Phase::Enter:
                    c->onTriggerEnter(other);
                    break;
                case Phase::Stay:
                    c->onTriggerStay(other);
                    break;
                case Phase::Exit:
                    c->onTriggerExit(other);
                    break;
            }
            continue;
        }
        // Filled anew for each component: the other side's body is read from its slot at that
        // moment, so a change made by an earlier callback shows.
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.transform = &other.transform();
        collision.rigidbody = actors.slot(toA ? p.b.slot : p.a.slot).body;
        collision.thisCollider = &self;
        // The pair stores the velocity as side A sees it. With (0, -3, 0) stored, A is told (0,
        // -3, 0) and B is told (0, 3, 0).
        collision.relativeVelocity = toA ? p.relativeVelocity : -p.relativeVelocity;
        collision.contacts = contacts;
        switch (phase) {
            case Phase::Enter:
                c->onCollisionEnter(collision);
                break;
            case Phase::Stay:
                c->onCollisionStay(collision);
                break;
            case Phase::Exit:
                c->onCollisionExit(collision);
                break;
        }
    }
    // The last callback may have ended the pair too, so the answer is worked out after the loop.
    return ContactTracker::alive(p, *this);
}

// Bullet's heap is set before anything of Bullet's is made.
PhysicsWorld::PhysicsWorld() : impl_((BulletMemory::install(), std::make_unique<Impl>(*this))) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float fixedDeltaSeconds) {
    Impl& impl = *impl_;
    // Nothing moved or changed since the last step and nothing is simulated: Bullet would find the
    // same overlaps again, so they are reported again without it. A parked board costs nothing.
    if (impl.actors.stepRepeats()) {
        ++stepCount_;
        impl.dispatchCallbacks(true);
        return;
    }
    impl.sync(true);
    impl.finder.beginStep();
    impl.world.stepSimulation(fixedDeltaSeconds, 0, fixedDeltaSeconds);
    impl.finder.endStep();
    impl.actors.writeBack();
    impl.actors.stepDone();
    ++stepCount_;
    impl.dispatchCallbacks(false);
}

void PhysicsWorld::endOfFrame() {
    impl_->actors.refreshAttachments();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, int layerMask) {
    impl_->prepareQuery();
    return impl_->queries.raycast(ray, maxDistance, layerMask);
}

void PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& out) {
    impl_->prepareQuery();
    impl_->queries.raycastAll(ray, maxDistance, layerMask, out);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, int layerMask) {
    // Written as a negated test so that NaN is refused along with negative radii; a radius of 0
    // goes on to the query.
    if (!(radius >= 0.0f)) return {};
    impl_->prepareQuery();
    return impl_->queries.overlapSphere(center, radius, layerMask);
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The matrix only notes the change here; existing pairs are refiltered by the next sync().
    if (impl_->layers.setIgnored(layerA, layerB, ignore)) return;
    Log::error("Physics::ignoreLayerCollision(" + std::to_string(layerA) + ", " + std::to_string(layerB) +
               "): layers are 0 to 31; nothing changed");
}

bool PhysicsWorld::getIgnoreLayerCollision(int layerA, int layerB) const {
    return impl_->layers.ignored(layerA, layerB);
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(toBt(gravity));
    // Must follow both lines above. Bullet's setGravity can overwrite the gravity of awake bodies
    // and passes over sleeping ones, while a body's own settings read gravity() and honour
    // useGravity.
    impl_->actors.reapplyBodySettings();
}

void PhysicsWorld::syncTransforms() {
    impl_->sync(false);
}

void PhysicsWorld::addCollider(Collider& collider) {
    impl_->actors.addCollider(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    impl_->actors.removeCollider(collider);
}

void PhysicsWorld::addBody(Rigidbody& body) {
    impl_->actors.addBody(body);
}

// Rigidbody calls this from onDisable, onDestroy and its destructor, in each case only while its
// world_ is set.
void PhysicsWorld::removeBody(Rigidbody& body) {
    impl_->actors.removeBody(body);
}

void PhysicsWorld::bodyChanged() {
    impl_->actors.bodyChanged();
}
