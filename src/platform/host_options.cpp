// The host settings that the command line gives the devices.
#include "platform/platform.hpp"

HostOptions host_options = {ColourMode::automatic, nullptr};
