#include "platform/core/Object.h"

namespace {
std::uint64_t nextObjectId = 1;
}

Object::Object() : id_(nextObjectId++) {}

Object::~Object() {
    markDestroyed();
}

const std::shared_ptr<ObjectLife>& Object::life() {
    if (!life_) {
        life_ = std::make_shared<ObjectLife>();
        life_->alive = !destroyed_;
    }
    return life_;
}

void Object::markDestroyed() {
    destroyed_ = true;
    if (life_) life_->alive = false;
}
