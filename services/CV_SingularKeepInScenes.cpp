/*
 * The first copy to wake claims the instance and persists across scenes; later ones destroy their
 * objects.
 */
#include "services/CV_SingularKeepInScenes.h"

#include "platform/core/GameObject.h"

namespace cv {

void CV_SingularKeepInScenes::Awake() {
    if (instance.get() != nullptr) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    instance = this;
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

}  // namespace cv
