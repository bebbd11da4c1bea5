#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace vora::detail {

// A caught failure as the logs describe it in full: its type's name, then its message.
inline std::string FullDescription(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return std::string(status == 0 && name ? name.get() : mangled) + ": " + e.what();
}

}  // namespace vora::detail
