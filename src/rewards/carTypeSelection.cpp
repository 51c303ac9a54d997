#include "rewards/carTypeSelection.h"

#include "platform/core/GameObject.h"
#include "state/SaveData.h"

void carTypeSelection::start() {
    carSelectionUpdate();
}

void carTypeSelection::carSelectionUpdate() {
    for (auto& model : Cars) {
        if (model) model->setActive(false);
    }
    if (Cars.empty()) return;
    int selected = SaveData::Instance ? SaveData::Instance->selectedcar : 0;
    // A save may name a vehicle this one has no model for (a longer list from elsewhere): it keeps a
    // look rather than vanishing.
    if (selected < 0 || selected >= static_cast<int>(Cars.size())) selected = 0;
    const auto index = static_cast<std::size_t>(selected);
    if (Cars[index]) Cars[index]->setActive(true);
    if (roofMark && index < roofs.size() && roofMarkWidth > 0.0f) {
        const Roof& roof = roofs[index];
        roofMark->transform().setLocalPosition(roof.middle);
        const float scale = roof.width / roofMarkWidth;
        roofMark->transform().setLocalScale({scale, 1.0f, scale});
    }
}

int carTypeSelection::shownModel() const {
    for (std::size_t i = 0; i < Cars.size(); ++i) {
        if (Cars[i] && Cars[i]->activeSelf()) return static_cast<int>(i);
    }
    return -1;
}
