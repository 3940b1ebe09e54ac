// The host settings that the command line gives the devices.
#include "pc/console.hpp"

HostOptions host_options = {ColourMode::automatic, nullptr};
