#pragma once
// The one way a reader or writer stops early: the message has been shown (or the user
// cancelled), a CodecStop is thrown from wherever the fault was found and caught at the
// entry of the read or write, which then tidies up and answers false. It never leaves the
// codec. libjpeg's callbacks are the exception: they leave C code by longjmp (jpeg_codec.cpp).

#include <optional>
#include <string>

#include "services/messages.h"

struct CodecStop {
    bool keepImage = false;  // the image keeps what was read so far
};

// Shows text as a warning and stops.
[[noreturn]] inline void stopWith(const char* text) {
    showWarning("%s", text);
    throw CodecStop{};
}

// Shows text with the file's name below it, as the other readers' messages name theirs, and stops.
[[noreturn]] inline void stopNaming(const char* text, const std::string& fileName) {
    showWarning("%s:\n\n%s", text, fileName.c_str());
    throw CodecStop{};
}

// Runs body as the recovery frame of one read or write: the stop it ended with, or none
// when it ran to its end.
template <typename Body>
std::optional<CodecStop> runCodec(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const CodecStop& stop) {
        return stop;
    }
}
