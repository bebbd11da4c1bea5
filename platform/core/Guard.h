#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Object.h"
#include "platform/log/Log.h"

namespace platform::detail {

// The exception boundary around every callback the engine makes: a throw is logged as an error and
// the caller goes on. Returns false when fn threw.
template <typename F>
bool Guarded(std::string_view where, std::string_view who, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + std::string(where) + " of '" + std::string(who) +
                   "': " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + std::string(where) + " of '" + std::string(who) +
                   "': unknown exception");
    }
    return false;
}

// The same boundary for a callback of an object: its name is read only when there is an error to
// report, since the stage loops make such calls for every component in every frame.
template <typename F>
bool Guarded(std::string_view where, const Object& who, F&& fn) {
    try {
        std::forward<F>(fn)();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        return Guarded(where, who.name(), [&] { std::rethrow_exception(error); });
    }
}

}  // namespace platform::detail
