#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one way secret values are kept out of what the program writes: the engine log and the SDK event
// log both pass their texts through it. A secret is replaced wherever it occurs inside a text, by
// kRedacted. The secret settings' current values are always among the secrets; the log layer cannot see
// the settings, so they hand their values in through SetSecretSettingsSource. Thread-safe.
class Redaction {
public:
    static constexpr std::string_view kRedacted = "<redacted>";

    // The secrets in the order Apply wants them: longest first, so that a secret holding another is
    // replaced whole; empty ones (which would match everywhere) left out.
    static std::vector<std::string> LongestFirst(std::vector<std::string> secrets);
    // `text` with every occurrence of each secret replaced, the secrets as LongestFirst orders them.
    static std::string Apply(std::string text, const std::vector<std::string>& secretsLongestFirst);

    // Where the secret settings' current values come from; none until it is set.
    static void SetSecretSettingsSource(std::function<std::vector<std::string>()> source);
    // Their values now, ordered for Apply.
    static std::vector<std::string> SecretSettings();

    Redaction() = delete;
};

}  // namespace platform
