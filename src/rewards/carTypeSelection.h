#pragma once
// carTypeSelection: on every level vehicle, the models it can wear, one per vehicle index; it shows
// the one the player selected and moves the vehicle's roof mark onto that model's roof. Only the look
// changes: the vehicle's contact volumes are its own and stay as they were built.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class carTypeSelection : public Component {
public:
    std::vector<Ref<GameObject>> Cars;

    // Where the roof mark lies on each model (local to the vehicle) and how wide it may be there. The
    // mark was made `roofMarkWidth` wide; on another model it is scaled in the board's plane.
    struct Roof {
        glm::vec3 middle{0.0f};
        float width = 0.0f;
    };
    std::vector<Roof> roofs;
    Ref<GameObject> roofMark;
    float roofMarkWidth = 0.0f;

    void start() override;

    // Hides every model and shows the selected one; an index with no model shows model 0.
    void carSelectionUpdate();
    // The model on show, or -1 when none is.
    int shownModel() const;
};
