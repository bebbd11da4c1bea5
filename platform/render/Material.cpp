/*
 * Stores shader properties by name in one map per kind. The setters go through Put, which
 * overwrites or inserts, and the getters hand back a zero value for a missing name without adding
 * it. The kinds are independent, so one name can hold a float and a colour at once.
 */
#include "platform/render/Material.h"

namespace platform {

namespace {
// Looks up by string_view and builds a std::string only when the key is new, so repeated sets of a
// property create no key.
template <typename Map, typename V>
void Put(Map& map, std::string_view key, V value) {
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = std::move(value);
    } else {
        map.emplace(std::string(key), std::move(value));
    }
}

template <typename Map>
typename Map::mapped_type Get(const Map& map, std::string_view key) {
    auto it = map.find(key);
    return it != map.end() ? it->second : typename Map::mapped_type{};
}
}  // namespace

// The maps are copied, so later sets on either material leave the other alone, but the textures
// themselves stay shared. Cloning a clone appends the suffix again.
std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

// A texture set to null still counts, because its key is in the map.
bool Material::HasProperty(std::string_view property) const {
    return floats_.count(property) || colors_.count(property) || vectors_.count(property) ||
           textures_.count(property);
}

float Material::GetFloat(std::string_view property) const {
    return Get(floats_, property);
}
void Material::SetFloat(std::string_view property, float value) {
    Put(floats_, property, value);
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::clear();
}
void Material::SetColor(std::string_view property, Color value) {
    Put(colors_, property, value);
}

Vector3 Material::GetVector(std::string_view property) const {
    return Get(vectors_, property);
}
void Material::SetVector(std::string_view property, Vector3 value) {
    Put(vectors_, property, value);
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const {
    return Get(textures_, property);
}
void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    Put(textures_, property, std::move(texture));
}

}  // namespace platform
