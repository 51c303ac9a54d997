#include "rewards/eachstar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// A picture on a canvas is placed by its rectangle, not by its transform: there the origin is the
// middle of its parent, where the box stands.
void eachstar::start() {
    if (auto* rect = gameObject().getComponent<RectTransform>()) {
        oldtransform = glm::vec3(rect->anchoredPosition, 0.0f);
        rect->anchoredPosition = {0.0f, 0.0f};
    } else {
        oldtransform = transform().position();
        transform().setPosition({0.0f, 0.0f, 0.0f});
    }
    if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(false);
}

void eachstar::scater() {
    if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(true);
    if (auto* rect = gameObject().getComponent<RectTransform>()) {
        rect->anchoredPosition = glm::vec2(oldtransform);
    } else {
        transform().setPosition(oldtransform);
    }
}
