#include "platform/qt/font_warmup.h"

#include <fontconfig/fontconfig.h>

// The configuration is the library's one current configuration, which Qt's font database uses.
FontConfigurationWarmup::FontConfigurationWarmup() : thread_([] { FcInit(); }) {}

FontConfigurationWarmup::~FontConfigurationWarmup() { thread_.join(); }
