#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Messages sent by name to a scene object from outside the engine (a native popup, a Java callback):
// the object registers a handler under its name and a method name, and a sender on any thread reaches it
// without holding anything of the object.
namespace platform::sdk {

class MessageReceivers {
public:
    using Handler = std::function<void(const std::string& message)>;

    // Handlers run on the sender's thread, outside every lock: one that touches engine objects queues
    // onto the main thread itself. Any thread. The id unregisters it.
    static std::uint64_t Register(std::string objectName, std::string method, Handler handler);
    static void Unregister(std::uint64_t id);

    // Runs every handler registered under the object and method, in registration order; with none, a
    // warning and false. Any thread.
    static bool Send(std::string_view objectName, std::string_view method, const std::string& message);

    // Forgets every handler; for tests.
    static void Reset();

    MessageReceivers() = delete;
};

// A registration that ends with its owner.
class MessageReceiver {
public:
    MessageReceiver() = default;
    MessageReceiver(std::string objectName, std::string method, MessageReceivers::Handler handler)
        : id_(MessageReceivers::Register(std::move(objectName), std::move(method), std::move(handler))) {}
    MessageReceiver(const MessageReceiver&) = delete;
    MessageReceiver& operator=(const MessageReceiver&) = delete;
    MessageReceiver(MessageReceiver&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    MessageReceiver& operator=(MessageReceiver&& other) noexcept {
        if (this != &other) {
            Release();
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ~MessageReceiver() { Release(); }

    void Release() {
        if (id_ != 0) {
            MessageReceivers::Unregister(id_);
            id_ = 0;
        }
    }

private:
    std::uint64_t id_ = 0;
};

}  // namespace platform::sdk
