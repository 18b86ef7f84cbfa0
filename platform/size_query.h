#pragma once
// The size query between programs: a running program answers "SIZE" on a local socket in
// the user's runtime folder with the width and height of its image ("0 0" without one).

#include <string>

// The socket's path, or "" when there is no private folder to put it in. With
// XDG_RUNTIME_DIR that folder is the user's own; without it, /tmp/vuzad-azi-UID is made
// (mode 0700) and used only if it belongs to the user and nobody else may enter it.
std::string sizeQuerySocketPath();

// True when the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(int socketFd);

inline constexpr const char* kSizeRequest = "SIZE\n";
inline constexpr int kSizeRequestLimit = 16;  // longer requests are garbage

// What a server makes of the bytes received so far.
enum class SizeRequest { Incomplete, Valid, Garbage };
SizeRequest judgeSizeRequest(const std::string& received);
std::string sizeReply(int width, int height);

enum class SizeQueryResult { Answered, NoProgram, BadAnswer };
// Asks the running program; waits at most timeoutMs for the answer.
SizeQueryResult querySize(const std::string& socketPath, int& width, int& height, int timeoutMs = 2000);
