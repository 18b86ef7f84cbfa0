#pragma once
// One option set by its key in the settings file, for a run's --set KEY=VALUE.

#include <string>

#include "services/settings.h"

// Any key a save writes (except the identification texts and NFunctions, which is never read
// back; NFunctions is taken too). Integers must be whole decimal numbers, in the option's range
// for the table options; texts are taken as a load would take them. False with a reason for an
// unknown key or a bad value, the settings then unchanged.
bool assignSetting(Settings& settings, const std::string& key, const std::string& value, std::string& error);
