#include "platform/core/Object.h"

namespace platform {

Object::Object(std::string name)
    : name_(std::move(name)), token_(std::make_shared<detail::LifeToken>()), constToken_(token_) {}

// The handles keep the token; marking it here covers objects freed without the engine's destroy
// path (an engine torn down, a component whose constructor threw).
Object::~Object() {
    token_->alive = false;
}

}  // namespace platform
