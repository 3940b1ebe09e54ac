// The program's settings that the command line gives the devices and the
// recorder: data only, the same for every host.
#include "settings/host_options.hpp"

HostOptions host_options = DefaultHostOptions;
