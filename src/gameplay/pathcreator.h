#pragma once
// pathcreator: turns the player's finger into this vehicle's route. A press on the vehicle's start point
// begins it, markers are dropped along the finger at least `difference` apart, and reaching a parking
// spot or sand, or lifting the finger, sets every vehicle with a route off together.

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
    std::vector<glm::vec3> pointsOnLine;
    UiEvent<const std::vector<glm::vec3>&> onNewPathCreated;
    Template cube;
    bool canDraw = false;
    float difference = 3.0f;
    Ref<GameObject> PlaneonDraw;

    void awake() override;
    void update() override;

    float DistanceToLastPoint(const glm::vec3& point) const;
    void deleteAll();
    void startAllPlanesToogather();
    void ResetMeNew();

    // The trail effect following the finger while this route is drawn (none before the first press).
    GameObject* trail() const { return TrailParticle.get(); }

private:
    void beginRoute();
    void restartAtStartPoint();
    void addMarker(const glm::vec3& hitPoint);
    void startRun();
    const Template& trailTemplate() const;

    Ref<GameObject> TrailParticle;
};
