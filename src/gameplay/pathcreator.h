#pragma once
// pathcreator: turns the player's finger into this vehicle's route. A press on the vehicle's start point
// begins it, markers are dropped along the finger at least `difference` apart, and reaching a parking
// spot or sand, or lifting the finger, sets every vehicle with a route off together.
// The route (its markers, points and drawing flag) is this component's own; others read the views
// below and erase it through eraseRoute() or ResetMeNew().

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/CopyPool.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/UiEvent.h"

struct RaycastHit;

class pathcreator : public Component {
public:
    Ref<GameObject> startPoint;
    Ref<LineRenderer> linerenderer;
    float rotationAmount = 0.0f;
    const std::vector<glm::vec3>& pointsOnLine = pointsOnLine_;  // read-only view
    UiEvent<const std::vector<glm::vec3>&> onNewPathCreated;
    Template cube;
    const bool& canDraw = canDraw_;  // read-only view
    float difference = kDefaultMarkerSpacingMetres;
    Ref<GameObject> PlaneonDraw;

    void awake() override;
    void start() override;
    void update() override;

    float DistanceToLastPoint(const glm::vec3& point) const;
    // Hides the route's markers and keeps them for reuse; the lists are eraseRoute()'s.
    void deleteAll();
    void startAllPlanesToogather();
    void ResetMeNew();
    // Hides the markers (they are reused by the next routes) and forgets the route in both lists; the
    // follower stops (see
    // pathfollowScript::eraseRoute). The line and the vehicle's pose are the caller's.
    void eraseRoute();

    // The trail effect following the finger while this route is drawn (none before the first press).
    GameObject* trail() const { return TrailParticle.get(); }

    // Markers are dropped when the finger is more than this far (horizontally) from the last one.
    static constexpr float kDefaultMarkerSpacingMetres = 3.0f;
    // Hidden markers made as the level starts: room for a route a few markers longer than the longest
    // reference route (20 markers). Drawing makes none until a route is longer.
    static constexpr int kMarkersMadeAhead = 24;
    // How long a finger's trail stays after its route was begun.
    static constexpr float kTrailSeconds = 12.0f;
    // Trails made hidden as the level starts, each shown for kTrailSeconds from a route begun: a route
    // begun again within that time shows a second one while the first still sparkles where it ended.
    static constexpr int kTrailsMadeAhead = 2;

private:
    void beginRoute();
    void restartAtStartPoint();
    void addMarker(const glm::vec3& hitPoint);
    void startRun();
    // The board's mark for a line that sand or another colour's spot ended.
    void tellWhyTheLineEnded(const GameObject& target, bool onSpot, const glm::vec3& at) const;
    const Template& trailTemplate() const;
    // A hidden marker of an erased route shown again at `at`, or a new one from `cube`.
    GameObject& takeMarker(const glm::vec3& at);

    Ref<GameObject> TrailParticle;
    CopyPool trails_;
    std::vector<glm::vec3> pointsOnLine_;
    std::vector<Ref<GameObject>> spareMarkers_;
    bool canDraw_ = false;
};
