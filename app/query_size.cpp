/*
 * Asks the running program for its image size over a socket, and prints the numbers before looking
 * at the result, so a failed query still writes a line.
 */
#include "app/query_size.h"

#include <cstdio>
#include <cstring>

#include "platform/size_query.h"

bool isQuerySizeRun(int argc, char** argv) { return argc == 2 && std::strcmp(argv[1], "--query-size") == 0; }

int runQuerySize() {
    int width = 0, height = 0;
    const SizeQueryResult result = querySize(sizeQuerySocketPath(), width, height);
    std::printf("%d %d\n", width, height);
    if (result == SizeQueryResult::BadAnswer)
        std::fputs("vuzad-azi: the running program gave no size\n", stderr);
    return result == SizeQueryResult::Answered ? 0 : 1;
}
