#include "platform/frontend/LruCache.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

TEST(LruCache, ForgetsTheLeastRecentlyUsedAndReleasesEveryValueOnce) {
    std::vector<int> released;
    {
        platform::LruCache<std::string, int> cache(3, [&](int& v) { released.push_back(v); });
        cache.Insert("a", 1);
        cache.Insert("b", 2);
        cache.Insert("c", 3);
        ASSERT_NE(cache.Find("a"), nullptr);  // a is now the most recent: b is the oldest
        cache.Insert("d", 4);
        EXPECT_EQ(cache.size(), 3u);
        EXPECT_EQ(cache.Find("b"), nullptr);
        EXPECT_EQ(released, std::vector<int>{2});
        // Replacing a value releases the old one and keeps the count.
        cache.Insert("c", 30);
        EXPECT_EQ(*cache.Find("c"), 30);
        EXPECT_EQ(cache.size(), 3u);
        EXPECT_EQ(released, (std::vector<int>{2, 3}));
        EXPECT_EQ(*cache.Find("a"), 1);
        EXPECT_EQ(*cache.Find("d"), 4);
    }
    // The rest when the cache goes.
    std::sort(released.begin() + 2, released.end());
    EXPECT_EQ(released, (std::vector<int>{2, 3, 1, 4, 30}));
}

}  // namespace
