/*
 * Delivers a named message to the handlers registered for an object and method, on the thread that
 * sends it. Register returns an id that Unregister needs, and Send matches both names exactly. The
 * entries sit behind one mutex, which is not held while handlers run.
 */
#include "platform/sdk/android/MessageReceivers.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"

namespace platform::sdk {
namespace {

struct Entry {
    std::uint64_t id;
    std::string object;
    std::string method;
    MessageReceivers::Handler handler;
};

struct State {
    std::mutex mutex;
    std::vector<Entry> entries;
    // Reset leaves this counter alone, so an old id cannot remove an entry registered later.
    std::uint64_t next = 1;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

}  // namespace

std::uint64_t MessageReceivers::Register(std::string objectName, std::string method, Handler handler) {
    std::lock_guard lock(S().mutex);
    const std::uint64_t id = S().next++;
    S().entries.push_back({id, std::move(objectName), std::move(method), std::move(handler)});
    return id;
}

void MessageReceivers::Unregister(std::uint64_t id) {
    std::lock_guard lock(S().mutex);
    std::erase_if(S().entries, [id](const Entry& e) { return e.id == id; });
}

bool MessageReceivers::Send(std::string_view objectName, std::string_view method,
                            const std::string& message) {
    // Copied under the lock and called after it, in order of registration. A handler can therefore
    // register, unregister or send itself, but one unregistered during a send may still be called
    // once more.
    std::vector<Handler> handlers;
    {
        std::lock_guard lock(S().mutex);
        for (const auto& e : S().entries) {
            if (e.object == objectName && e.method == method && e.handler) {
                handlers.push_back(e.handler);
            }
        }
    }
    if (handlers.empty()) {
        Log::Warning("SendMessage: no object \"" + std::string(objectName) + "\" receives \"" +
                     std::string(method) + "\"");
        return false;
    }
    for (const auto& handler : handlers) {
        handler(message);
    }
    return true;
}

void MessageReceivers::Reset() {
    // Outlives the lock, so handlers and their captures are destroyed with the mutex free.
    std::vector<Entry> gone;
    std::lock_guard lock(S().mutex);
    gone.swap(S().entries);
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("MessageReceivers", [] { MessageReceivers::Reset(); });
}  // namespace

}  // namespace platform::sdk
