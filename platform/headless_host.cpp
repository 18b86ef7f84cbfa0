/*
 * Chooses the host that the calling thread talks to and supplies one for runs without a window. A
 * lookup takes the thread's own host first, then the program's, then a shared headless fallback.
 * The headless host prints messages on standard error and picks answers from a question's style
 * and text, while progressShown_ tracks whether a title still occupies the terminal line.
 */
#include "platform/headless_host.h"

#include <cstdio>
#include <unistd.h>

namespace {
HeadlessHost& fallbackHost() {
    static HeadlessHost h;
    return h;
}
Host* installed = nullptr;
thread_local Host* installedOnThread = nullptr;

std::string oneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            // "\n\n" separates a message from its subject: show it as ": " on one line.
            while (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r'))
                ++i;
            // No second space is added, and none at the start: "Error:\n\nNo file" becomes "Error:
            // No file".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            continue;
        }
        out += c;
    }
    return out;
}
}  // namespace

Host& host() {
    if (installedOnThread)
        return *installedOnThread;
    return installed ? *installed : fallbackHost();
}

// Scopes nest because each restores the host it found, so they must end in reverse order on the
// thread that began them.
ScopedThreadHost::ScopedThreadHost(Host& h) : previous_(installedOnThread) { installedOnThread = &h; }
ScopedThreadHost::~ScopedThreadHost() { installedOnThread = previous_; }

Host* installHost(Host* h) {
    Host* previous = installed;
    installed = h;
    return previous;
}

int HeadlessHost::answerToGoOn(int style, const std::string& text) {
    // The low four bits choose the buttons; icon and default-button bits are masked off, so 0x124
    // is treated as 0x04, kMbYesNo.
    switch (style & 0x0F) {
    case kMbOkCancel:
        return kIdOk;
    case kMbYesNo:
    case kMbYesNoCancel:
        // "Abort ...?" style questions go on by answering No; everything else by Yes.
        if (text.find("Abort") != std::string::npos || text.find("Cancel the operation") != std::string::npos)
            return kIdNo;
        return kIdYes;
    default:
        return kIdOk;
    }
}

int HeadlessHost::messageBox(HostWindow, const std::string& text, const std::string&, int style) {
    // A progress title ends without a line feed, so it is erased first or the message would run on
    // behind it.
    if (progressShown_) {
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }
    // Questions are printed exactly like warnings; the answer only decides how work goes on.
    std::fprintf(stderr, "vuzad-azi: %s\n", oneLine(text).c_str());
    if ((style & 0x0F) != kMbOk)
        ++questionsAnswered_;
    return answerToGoOn(style, text);
}

void HeadlessHost::showProgressTitle(const std::string& title) {
    static const bool terminal = ::isatty(2);
    if (!terminal)
        return;
    std::fprintf(stderr, "\r%s", title.c_str());
    progressShown_ = true;
}

void HeadlessHost::restoreTitle() {
    if (progressShown_) {
        std::fputs("\r\033[K", stderr);
        progressShown_ = false;
    }
}
