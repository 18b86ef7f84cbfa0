#pragma once
// vuzad-azi --query-size: prints "W H" of the running program's image ("0 0" without an
// image); with no program running it prints "0 0" and exits with status 1.

bool isQuerySizeRun(int argc, char** argv);
int runQuerySize();
