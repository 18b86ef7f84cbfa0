#include "formats/metadata/exiv2_library.h"

#include <exiv2/exiv2.hpp>
#include <mutex>

namespace {
void setUp() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}
}  // namespace

bool withExiv2(const std::function<void()>& body) {
    // The XMP toolkit keeps global state (its namespace registry): one caller at a time.
    static std::mutex inUse;
    const std::lock_guard<std::mutex> held(inUse);
    try {
        setUp();
        body();
        return true;
    } catch (...) {
        return false;
    }
}
