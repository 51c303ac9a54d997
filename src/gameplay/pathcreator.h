#pragma once
// pathcreator: turns the player's finger into this vehicle's route. A press on the vehicle's start point
// begins it, markers are dropped along the finger at least `difference` apart, and reaching a parking
// spot or sand, or lifting the finger, sets every vehicle with a route off together.
// The route (its markers, points and drawing flag) is this component's own; others read the views
// below and erase it through eraseRoute() or ResetMeNew().

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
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
    void update() override;

    float DistanceToLastPoint(const glm::vec3& point) const;
    void deleteAll();
    void startAllPlanesToogather();
    void ResetMeNew();
    // Destroys the markers and forgets the route in both lists; the follower stops (see
    // pathfollowScript::eraseRoute). The line and the vehicle's pose are the caller's.
    void eraseRoute();

    // The trail effect following the finger while this route is drawn (none before the first press).
    GameObject* trail() const { return TrailParticle.get(); }

    // Markers are dropped when the finger is more than this far (horizontally) from the last one.
    static constexpr float kDefaultMarkerSpacingMetres = 3.0f;

private:
    void beginRoute();
    void restartAtStartPoint();
    void addMarker(const glm::vec3& hitPoint);
    void startRun();
    const Template& trailTemplate() const;

    Ref<GameObject> TrailParticle;
    std::vector<glm::vec3> pointsOnLine_;
    bool canDraw_ = false;
};
