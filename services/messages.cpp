/*
 * Turns printf-style reports and questions into message boxes of the host. The variadic functions
 * differ only in owner, style and what they make of the answer; each passes its arguments to show,
 * which formats the text, leaves the full-screen view and opens the box under the program's title.
 * messageBox alone goes straight to the host, without formatting or leaving full screen.
 */
#include "services/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The size of the first attempt, not a limit: 299 characters and the terminator fit.
constexpr int kMessageBuffer = 300;

int show(HostWindow owner, int style, const char* format, va_list args) {
    host().leaveFullScreen();
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char text[kMessageBuffer];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    std::string message = text;
    // Paths have no length limit here, so a message naming a long one is not cut.
    if (length >= kMessageBuffer) {
        // A text of 300 characters gets 301 bytes, since vsnprintf also writes a terminator; the
        // resize then drops it.
        message.assign(std::size_t(length) + 1, '\0');
        std::vsnprintf(message.data(), message.size(), format, again);
        message.resize(std::size_t(length));
    }
    va_end(again);
    return messageBox(owner, message, kProgramTitle, style);
}

constexpr int kInfo = kMbIconAsterisk | kMbOk;
constexpr int kWarning = kMbIconExclamation | kMbOk;
constexpr int kOkCancel = kMbIconQuestion | kMbOkCancel;
constexpr int kYesNoCancel = kMbIconQuestion | kMbYesNoCancel;
constexpr int kYesNo = kMbIconQuestion | kMbYesNo;
}  // namespace

// A macro because va_start has to stand in the variadic function itself. It relies on a last
// parameter named format and leaves the answer in result.
#define VZ_FORWARD(owner, style)            \
    va_list args;                           \
    va_start(args, format);                 \
    int result = show(owner, style, format, args); \
    va_end(args)

int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style) {
    return host().messageBox(owner, text, caption, style);
}

void showInfo(const char* format, ...) { VZ_FORWARD(nullptr, kInfo); (void)result; }
void showInfoFor(HostWindow owner, const char* format, ...) { VZ_FORWARD(owner, kInfo); (void)result; }
void showWarning(const char* format, ...) { VZ_FORWARD(nullptr, kWarning); (void)result; }
void showWarningFor(HostWindow owner, const char* format, ...) { VZ_FORWARD(owner, kWarning); (void)result; }
// Any answer but OK, a closed box included, counts as false.
bool askOkCancel(const char* format, ...) { VZ_FORWARD(nullptr, kOkCancel); return result == kIdOk; }
bool askOkCancelFor(HostWindow owner, const char* format, ...) { VZ_FORWARD(owner, kOkCancel); return result == kIdOk; }
int askYesNoCancel(const char* format, ...) { VZ_FORWARD(nullptr, kYesNoCancel); return result; }
int askYesNoCancelFor(HostWindow owner, const char* format, ...) { VZ_FORWARD(owner, kYesNoCancel); return result; }
int askYesNo(const char* format, ...) { VZ_FORWARD(nullptr, kYesNo); return result; }
int askYesNoFor(HostWindow owner, const char* format, ...) { VZ_FORWARD(owner, kYesNo); return result; }
int askYesNoDefaultNo(const char* format, ...) { VZ_FORWARD(nullptr, kYesNo | kMbDefButton2); return result; }

#undef VZ_FORWARD

void reportNoMemory(HostWindow owner) { showWarningFor(owner, "Not enough memory !"); }
void reportNoMemory() { showWarning("Not enough memory !"); }
// The path is passed as an argument, never as the format, so a percent sign in it is harmless.
void showFileError(const char* what, const std::string& path, int error) {
    if (error != 0)
        showWarning("%s:\n\n%s: %s", what, path.c_str(), std::strerror(error));
    else
        showWarning("%s:\n\n%s", what, path.c_str());
}
void reportShortFile(const std::string& path) { showWarning("Short file: %s", path.c_str()); }
