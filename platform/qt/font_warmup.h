#pragma once
// Reading the system's font configuration takes milliseconds of every start (dozens of files
// parsed, the font caches mapped). A thread of its own reads it while Qt connects to the
// display and the window is made, so that the first text measured finds it ready.

#include <thread>

class FontConfigurationWarmup {
public:
    FontConfigurationWarmup();
    ~FontConfigurationWarmup();  // waits for the thread
    FontConfigurationWarmup(const FontConfigurationWarmup&) = delete;
    FontConfigurationWarmup& operator=(const FontConfigurationWarmup&) = delete;

private:
    std::thread thread_;
};
