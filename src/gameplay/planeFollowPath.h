#pragma once
// planeFollowPath: the navigation-agent follower: hands a route to the platform's agent point by point.
// The drawing never announces a finished route to it, so here it only places the vehicle at home.

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"

class NavMeshAgent;
class pathcreator;

class planeFollowPath : public Component {
public:
    Ref<NavMeshAgent> navmeshAgent;
    std::deque<glm::vec3> pathPoints;
    Ref<pathcreator> mypath;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void SetPoints(const std::vector<glm::vec3>& points);
    bool ShouldSetDestination() const;
    void UpdatePathing();

    static constexpr float kArrivedDistance = 0.4f;

private:
    ListenerId listener_ = 0;
};
