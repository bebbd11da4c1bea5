#pragma once

#include <string>
#include <string_view>

namespace vora {

// The mediation's log: warnings and errors go to the engine log under one tag; plain messages are
// silent. Any thread may call it (the engine log takes entries from any thread).
class Logs {
public:
    static constexpr std::string_view TAG = "VORA_MAIN";

    // Writes nothing. The mediation's informational lines all come through here, so they stay quiet
    // while keeping their call sites.
    static void Message(std::string_view message, std::string_view prefix = {}, std::string_view color = {},
                        bool mainLOG = false);
    static void Warning(std::string_view message, std::string_view prefix = {});
    static void Error(std::string_view message, std::string_view prefix = {});

    // The entry's text: the message alone when the prefix is empty or blank, else prefix + "-> " +
    // message.
    static std::string Compose(std::string_view message, std::string_view prefix);

    Logs() = delete;
};

}  // namespace vora
