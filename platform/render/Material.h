#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace platform {

// A material asset: a name and named shader properties of four kinds (floats, colours, vectors,
// textures). The game changes shared materials in place ("_Color", "Slider_Fill_Ref",
// "Direction_Fill_Ref", "_Fill_Color", "Slice_Sample_Texture_2D_Ref", ...) and the front end reads
// them when it draws the renderers that use the material:
//  - "_Color": the tint of what the material draws;
//  - "Slider_Fill_Ref": 1 = unlit, 0 = fully lit (rings and bars light up from their start);
//  - "Direction_Fill_Ref": 0 or 1, the direction a bar fills from;
//  - "_Fill_Color": the tint of a marker;
//  - "_FaceColor": the face colour of a label using this as its font material.
// Integers are kept as floats, as shaders do. Reading a property that was never set gives the
// kind's zero (0, transparent black, the zero vector, no texture). Main thread only.
class Material {
public:
    explicit Material(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Material> Create(std::string name) {
        return std::make_shared<Material>(std::move(name));
    }
    // A copy with every property, named after the copied material plus " (Instance)".
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }

    bool HasProperty(std::string_view property) const;
    bool HasFloat(std::string_view property) const { return floats_.find(property) != floats_.end(); }
    bool HasColor(std::string_view property) const { return colors_.find(property) != colors_.end(); }

    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // Stored as a float; read back truncated toward zero.
    int GetInt(std::string_view property) const { return static_cast<int>(GetFloat(property)); }
    void SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Vector3 GetVector(std::string_view property) const;
    void SetVector(std::string_view property, Vector3 value);
    std::shared_ptr<const Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);

    // The "_Color" property.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }

    // Everything set so far, by kind (for the front end and tests).
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, Vector3, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<const Texture>, std::less<>>& textures() const {
        return textures_;
    }

private:
    std::string name_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vector3, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
};

}  // namespace platform
