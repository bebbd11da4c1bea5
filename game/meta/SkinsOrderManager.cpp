#include "game/meta/SkinsOrderManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "platform/log/AsciiText.h"
#include "platform/storage/Application.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace game {

namespace {

using cv::CV_Logs;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits at every comma and keeps empty pieces, so there is one piece more than there are commas:
// "2,,0" gives "2", "" and "0", and empty text gives one empty piece. The size check in ParseOrder
// relies on this.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t comma = text.find(',');
        pieces.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(comma + 1);
    }
}

// The remote text goes into the log: only printable ASCII of it, so it cannot break the line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShownChars = 80;
    std::string out;
    for (unsigned char c : text.substr(0, kShownChars)) {
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace

void SkinsOrderManager::OnEnable() {
    if (onRemoteLoaded != nullptr) {
        remoteLoaded_ = onRemoteLoaded->Register([this] { SetOrder(); });
    }
}

void SkinsOrderManager::OnDisable() {
    remoteLoaded_.Unregister();
}

std::optional<std::vector<int>> SkinsOrderManager::ParseOrder(std::string_view order, int count,
                                                              std::string* error) {
    // Every piece is read as a number before the order is measured against the list, and every
    // one is checked before any is used: a bad last piece leaves the list as it was.
    std::vector<std::int64_t> numbers;
    for (std::string_view piece : Pieces(order)) {
        const std::string_view text = Trimmed(piece);
        const auto number = platform::TextForms::ParseInt(text);
        if (!number) {
            *error = "CHECK REMOTE SKINS ORDER, ERROR ON SET LIST: '" + Shown(text) + "' is not a number";
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    if (static_cast<int>(numbers.size()) != count) {
        *error = "CHECK REMOTE SKINS ORDER, NOT SAME SIZE!!!";
        return std::nullopt;
    }
    std::vector<int> indices;
    for (std::int64_t number : numbers) {
        if (number < 0 || number >= count) {
            *error = "CHECK REMOTE SKINS ORDER, ERROR ON SET LIST: " + platform::TextForms::Int(number) +
                     " is not an index of the " + platform::TextForms::Int(count) + " skins";
            return std::nullopt;
        }
        indices.push_back(static_cast<int>(number));
    }
    return indices;
}

void SkinsOrderManager::SetOrder() {
    const std::string order = skinsOrder != nullptr ? skinsOrder->Value() : std::string();
    if ((platform::Application::isEditor() && !debug) || platform::ascii::IsBlank(order)) {
        return;
    }
    CV_Logs::Log("SKIN ORDER = " + Shown(order), kLogPrefix, CV_Logs::LOG_COLOR::YELLOW);
    if (list == nullptr || skinsToUse == nullptr) {
        return;
    }
    std::string error;
    const auto indices = ParseOrder(order, static_cast<int>(list->Count()), &error);
    if (!indices) {
        CV_Logs::Error(error, kErrorPrefix);
        return;
    }
    // Copied first: the two may be the same list.
    const std::vector<CV_Texture> source = list->list();
    skinsToUse->Clear();
    for (int index : *indices) {
        skinsToUse->Add(source[static_cast<std::size_t>(index)]);
    }
}

}  // namespace game
