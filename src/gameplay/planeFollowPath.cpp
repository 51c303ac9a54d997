/*
 * Queues a route's points and feeds them one at a time to a navigation agent. awake() subscribes
 * to the route component's event, SetPoints() replaces the whole queue, and update() passes on the
 * front point when the agent is ready for it.
 */
#include "gameplay/planeFollowPath.h"

#include "gameplay/pathcreator.h"
#include "platform/nav/NavMeshAgent.h"

void planeFollowPath::awake() {
    navmeshAgent = getComponent<NavMeshAgent>();
    mypath = getComponent<pathcreator>();
    if (mypath) {
        listener_ =
            mypath->onNewPathCreated.addListener([this](const std::vector<glm::vec3>& p) { SetPoints(p); });
    }
}

void planeFollowPath::onDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (mypath && listener_) mypath->onNewPathCreated.removeListener(listener_);
}

void planeFollowPath::start() {
    if (mypath && mypath->startPoint) transform().setPosition(mypath->startPoint->transform().position());
}

void planeFollowPath::update() {
    UpdatePathing();
}

void planeFollowPath::SetPoints(const std::vector<glm::vec3>& points) {
    pathPoints = std::deque<glm::vec3>(points.begin(), points.end());
}

bool planeFollowPath::ShouldSetDestination() const {
    if (pathPoints.empty() || !navmeshAgent) return false;
    // An agent within 0.4 of its target counts as arrived and may take the next point.
    return !navmeshAgent->hasPath() || navmeshAgent->remainingDistance() <= kArrivedDistance;
}

void planeFollowPath::UpdatePathing() {
    if (!ShouldSetDestination()) return;
    navmeshAgent->setEnabled(true);
    navmeshAgent->setDestination(pathPoints.front());
    pathPoints.pop_front();
}
