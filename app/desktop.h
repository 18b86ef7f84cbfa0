#pragma once
// The desktop program: start-up, the main window and the event loop.
int runDesktop(int argc, char** argv);
