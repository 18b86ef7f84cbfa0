/*
 * Holds both ends of the size query that do not need Qt: choosing the socket's path, checking the
 * peer, judging a request, writing a reply and asking as a client. The server feeds its received
 * bytes to judgeSizeRequest and answers with sizeReply, whose format querySize parses again, so
 * those two must change together.
 */
#include "platform/size_query.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// lstat does not follow a symbolic link, so a link to a folder fails. Any right for group or
// others fails too: 0750 & 077 leaves 050, while 0700 leaves 0.
bool privateFolder(const std::string& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}
}  // namespace

std::string sizeQuerySocketPath() {
    std::string dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        dir = runtime;
    } else {
        dir = "/tmp/vuzad-azi-" + std::to_string(::geteuid());
        // A folder that already exists is accepted here, since privateFolder below decides whether
        // it may be used.
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
            return {};
    }
    if (!privateFolder(dir))
        return {};
    const std::string path = dir + "/vuzad-azi.size";
    // The path must leave room for its terminating zero in sun_path, hence >= and not >.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

bool peerIsThisUser(int socketFd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::geteuid();
}

// Compares only as much as both strings have: "" and "SI" are Incomplete, "SIX" is Garbage, and
// "SIZE\n" with anything after it is Garbage too.
SizeRequest judgeSizeRequest(const std::string& received) {
    const std::string want = kSizeRequest;
    const std::size_t n = std::min(received.size(), want.size());
    if (received.compare(0, n, want, 0, n) != 0)
        return SizeRequest::Garbage;
    if (received.size() > want.size())
        return SizeRequest::Garbage;
    return received.size() == want.size() ? SizeRequest::Valid : SizeRequest::Incomplete;
}

std::string sizeReply(int width, int height) { return std::to_string(width) + " " + std::to_string(height) + "\n"; }

SizeQueryResult querySize(const std::string& socketPath, int& width, int& height, int timeoutMs) {
    // The caller sees 0 x 0 for every result but Answered.
    width = height = 0;
    if (socketPath.empty() || socketPath.size() >= sizeof(sockaddr_un::sun_path))
        return SizeQueryResult::NoProgram;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return SizeQueryResult::NoProgram;
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return SizeQueryResult::NoProgram;
    }
    const std::string request = kSizeRequest;
    // MSG_NOSIGNAL turns a closed peer into an error here; otherwise SIGPIPE could end the
    // program.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        ::close(fd);
        return SizeQueryResult::NoProgram;
    }
    std::string answer;
    // One deadline covers the whole answer, so a peer sending byte by byte cannot stretch the
    // wait: with 200 ms, a piece after 150 leaves 50 for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (answer.find('\n') == std::string::npos && answer.size() < 64) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, std::size_t(got));
    }
    ::close(fd);
    int w = 0, h = 0;
    char end = 0;
    // The third field must be the newline, which proves the height is complete: "800 600\n"
    // passes, while a cut-off "800 60" reads only two fields and is a BadAnswer.
    if (std::sscanf(answer.c_str(), "%d %d%c", &w, &h, &end) != 3 || end != '\n' || w < 0 || h < 0)
        return SizeQueryResult::BadAnswer;
    width = w, height = h;
    return SizeQueryResult::Answered;
}
