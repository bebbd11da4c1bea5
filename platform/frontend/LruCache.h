#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <utility>

namespace platform {

// A cache of at most `capacity` entries that forgets the least recently used one to make room.
// `release` runs on every value that leaves the cache (evicted, cleared or destroyed with it), so
// a value can own a resource such as a texture.
template <typename Key, typename Value>
class LruCache {
public:
    explicit LruCache(size_t capacity, std::function<void(Value&)> release = {})
        : capacity_(capacity > 0 ? capacity : 1), release_(std::move(release)) {}
    ~LruCache() { Clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value under `key`, now the most recently used; nullptr when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    // Puts a value under `key` (replacing one already there), as the most recently used.
    Value& Insert(Key key, Value value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            Release(it->second->second);
            entries_.erase(it->second);
            index_.erase(it);
        }
        while (entries_.size() >= capacity_) {
            auto last = std::prev(entries_.end());
            Release(last->second);
            index_.erase(last->first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, std::move(value));
        index_.emplace(std::move(key), entries_.begin());
        return entries_.front().second;
    }

    void Clear() {
        for (auto& entry : entries_) {
            Release(entry.second);
        }
        entries_.clear();
        index_.clear();
    }

    size_t size() const { return entries_.size(); }
    size_t capacity() const { return capacity_; }

private:
    using Entries = std::list<std::pair<Key, Value>>;

    void Release(Value& value) {
        if (release_) {
            release_(value);
        }
    }

    size_t capacity_;
    std::function<void(Value&)> release_;
    Entries entries_;
    std::map<Key, typename Entries::iterator> index_;
};

}  // namespace platform
