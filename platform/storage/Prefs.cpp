// The plain and the tamper-resistant preferences: two stores of one kind, differing in the MAC.
#include "platform/crypto/Bytes.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/PrefsStore.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"

namespace platform {
namespace {

// The store is allocated once and never deleted, so preferences stay usable while other statics
// are being destroyed. The false argument makes it unauthenticated: its entries carry no "mac",
// and a "bool" entry in its file is rejected on load.
PrefsStore& Plain() {
    static PrefsStore* store = new PrefsStore("PlayerPrefs", std::string(PlayerPrefs::kFileName), false);
    return *store;
}

// Same lifetime as Plain, but authenticated: Save adds a MAC to the entries it writes, and a load
// takes only entries whose MAC matches.
PrefsStore& Secure() {
    static PrefsStore* store = new PrefsStore("SecurePrefs", std::string(SecurePrefs::kFileName), true);
    return *store;
}

// Two things lead to the default: Get gives nothing (key absent, rejected on load, or held as
// another type), or the text does not parse as a 32-bit integer. A key set with SetFloat therefore
// reads as the default here, with no conversion.
int ReadInt(PrefsStore& store, std::string_view key, int defaultValue) {
    auto text = store.Get(key, PrefType::Int);
    auto value = text ? TextForms::ParseInt32(*text) : std::nullopt;
    return value ? *value : defaultValue;
}

float ReadFloat(PrefsStore& store, std::string_view key, float defaultValue) {
    auto text = store.Get(key, PrefType::Float);
    auto value = text ? TextForms::ParseFloat(*text) : std::nullopt;
    return value ? *value : defaultValue;
}

// A stored empty text is still a value and is returned as such; the default is used only when Get
// gives nothing.
std::string ReadString(PrefsStore& store, std::string_view key, std::string_view defaultValue) {
    auto text = store.Get(key, PrefType::String);
    return text ? *text : std::string(defaultValue);
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Plain().Set(key, PrefType::Int, TextForms::Int(value));
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return ReadInt(Plain(), key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Plain().Set(key, PrefType::Float, TextForms::Float(value));
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return ReadFloat(Plain(), key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Plain().Set(key, PrefType::String, std::string(value));
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return ReadString(Plain(), key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Plain().Has(key);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Plain().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    Plain().DeleteAll();
}
bool PlayerPrefs::Save() {
    return Plain().Save();
}
void PlayerPrefs::SaveLater() {
    Plain().SaveLater();
}
void PlayerPrefs::Reload() {
    Plain().Reload();
}
std::string PlayerPrefs::FilePath() {
    return Plain().FilePath();
}

void SecurePrefs::SetInt(std::string_view key, int value) {
    Secure().Set(key, PrefType::Int, TextForms::Int(value));
}
int SecurePrefs::GetInt(std::string_view key, int defaultValue) {
    return ReadInt(Secure(), key, defaultValue);
}
void SecurePrefs::SetFloat(std::string_view key, float value) {
    Secure().Set(key, PrefType::Float, TextForms::Float(value));
}
float SecurePrefs::GetFloat(std::string_view key, float defaultValue) {
    return ReadFloat(Secure(), key, defaultValue);
}
void SecurePrefs::SetBool(std::string_view key, bool value) {
    Secure().Set(key, PrefType::Bool, TextForms::Bool(value));
}
bool SecurePrefs::GetBool(std::string_view key, bool defaultValue) {
    auto text = Secure().Get(key, PrefType::Bool);
    return text ? *text == "True" : defaultValue;
}
void SecurePrefs::SetString(std::string_view key, std::string_view value) {
    Secure().Set(key, PrefType::String, std::string(value));
}
std::string SecurePrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return ReadString(Secure(), key, defaultValue);
}
bool SecurePrefs::HasKey(std::string_view key) {
    return Secure().Has(key);
}
void SecurePrefs::DeleteKey(std::string_view key) {
    Secure().Delete(key);
}
bool SecurePrefs::Save() {
    return Secure().Save();
}
void SecurePrefs::SaveLater() {
    Secure().SaveLater();
}
void SecurePrefs::WhenSaved(std::function<void()> then) {
    Secure().WhenSaved(std::move(then));
}
void SecurePrefs::Reload() {
    Secure().Reload();
}
std::string SecurePrefs::FilePath() {
    return Secure().FilePath();
}

}  // namespace platform
