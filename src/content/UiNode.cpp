#include "content/UiNode.h"

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/ui/RectTransform.h"

GameObject& UiNode::create(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) {
    GameObject& o = GameObject::create(name);
    o.layer = Layers::UI;
    o.transform().setParent(&parent.transform(), false);
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}
