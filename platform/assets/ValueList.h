#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform {

// A shared asset holding a list of one element type. The start content is asset data;
// run-time edits live in memory only, and ResetToStartContent() brings the start content back.
template <typename T>
class ValueList {
public:
    ValueList() = default;
    explicit ValueList(std::vector<T> startContent) : start_(startContent), list_(std::move(startContent)) {}
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;

    // The list itself, for callers that shuffle or rebuild it in place.
    std::vector<T>& list() { return list_; }
    const std::vector<T>& list() const { return list_; }
    const std::vector<T>& startContent() const { return start_; }

    size_t Count() const { return list_.size(); }
    T& operator[](size_t index) { return list_.at(index); }
    const T& operator[](size_t index) const { return list_.at(index); }

    void Add(T item) { list_.push_back(std::move(item)); }
    // Removes the first element equal to item; false when there is none.
    bool Remove(const T& item) {
        auto it = std::find(list_.begin(), list_.end(), item);
        if (it == list_.end()) {
            return false;
        }
        list_.erase(it);
        return true;
    }
    void RemoveAt(size_t index) {
        list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(CheckedIndex(index)));
    }
    void Clear() { list_.clear(); }
    bool Contains(const T& item) const { return std::find(list_.begin(), list_.end(), item) != list_.end(); }
    // Index of the first element equal to item, or -1.
    int IndexOf(const T& item) const {
        auto it = std::find(list_.begin(), list_.end(), item);
        return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
    }

    void ResetToStartContent() { list_ = start_; }

private:
    size_t CheckedIndex(size_t index) const {
        (void)list_.at(index);  // throws std::out_of_range like an indexer would
        return index;
    }

    std::vector<T> start_;
    std::vector<T> list_;
};

}  // namespace platform
