// Screen capture: placeholder until the capture commands are built.
#include "shell/ui/main_window.h"

void MainWindow::captureCommand(int) {}
