#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace game {

// The rule of the value records that wrap one asset (CV_Mesh, CV_Sprite, CV_Texture): a record
// is an aggregate with one public field, a shared pointer to its asset, and names the asset's
// type as `Asset`. Records of one kind are equal when they wrap the same asset (identity, not
// name), so two records without an asset are equal too, and hash as the asset's address.
// Records of different kinds do not compare.
template <typename R>
concept AssetRecord = std::is_aggregate_v<R> && requires { typename R::Asset; };

// The record's one field; a record with more fields, or with a field of another type, does not
// compile here.
template <AssetRecord R>
constexpr const std::shared_ptr<const typename R::Asset>& WrappedAsset(const R& record) {
    const auto& [asset] = record;
    return asset;
}

template <AssetRecord R>
bool operator==(const R& a, const R& b) {
    return WrappedAsset(a) == WrappedAsset(b);
}

template <AssetRecord R>
struct AssetRecordHash {
    std::size_t operator()(const R& record) const noexcept {
        return std::hash<const typename R::Asset*>()(WrappedAsset(record).get());
    }
};

}  // namespace game
