/*
 * Sends messages and questions through an installed HeadlessHost while descriptor 2 points at a
 * temporary file, then compares the printed text and the answers with what is expected. ScopedHost
 * puts the host in place for the test, the show and ask functions reach it, and captureStderr
 * hands back what they printed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/headless_host.h"
#include "services/messages.h"
#include "services/progress.h"
#include "tests/unit/test_support.h"

namespace {

// Runs body with standard error sent to a file and returns what was written there.
template <typename Body>
std::string captureStderr(Body body) {
    TempDir dir;
    const std::string path = dir.file("stderr");
    // Flushing on both sides of the switch keeps text buffered earlier out of the file and gets
    // the body's text into it before it is read.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    body();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    const auto bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(HeadlessHost, MessagesAndQuestionsArePrintedTheSameWayAndWorkGoesOn) {
    HeadlessHost headless;
    ScopedHost installed(headless);
    LongOperation operation;
    int yesNo = 0, yesNoCancel = 0, cancelOp = 0;
    bool ok = false;
    const std::string out = captureStderr([&] {
        // The two newlines in this text come out as one space, so the message takes a single line
        // of output.
        showWarning("Cannot open:\n\n%s", "/tmp/x.bmp");
        yesNo = askYesNo("Replace %s ?", "a.bmp");
        yesNoCancel = askYesNoCancel("Are you sure you want to save in %s format ?", "GRAYSCALE JPEG");
        ok = askOkCancel("Go on?");
        cancelOp = askYesNo("Are you sure you want to Cancel the operation?");
        // Standard error is a file here, not a terminal: no progress line.
        resetProgress();
        EXPECT_TRUE(reportProgress(1, 2));
    });
    EXPECT_EQ(out,
              "vuzad-azi: Cannot open: /tmp/x.bmp\n"
              "vuzad-azi: Replace a.bmp ?\n"
              "vuzad-azi: Are you sure you want to save in GRAYSCALE JPEG format ?\n"
              "vuzad-azi: Go on?\n"
              "vuzad-azi: Are you sure you want to Cancel the operation?\n");
    EXPECT_EQ(yesNo, kIdYes);
    EXPECT_EQ(yesNoCancel, kIdYes);
    EXPECT_TRUE(ok);
    // A yes here would end the work, so this question gets No while the others get their approving
    // answer.
    EXPECT_EQ(cancelOp, kIdNo);
    // Four questions were answered; the warning was none.
    EXPECT_EQ(headless.questionsAnswered(), 4);
}

}  // namespace
