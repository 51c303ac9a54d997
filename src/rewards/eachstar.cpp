#include "rewards/eachstar.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

void eachstar::start() {
    oldtransform = transform().position();
    transform().setPosition({0.0f, 0.0f, 0.0f});
    if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(false);
}

void eachstar::scater() {
    if (auto* image = gameObject().getComponent<Image>()) image->setEnabled(true);
    transform().setPosition(oldtransform);
}
