// The host settings that the command line gives the devices and the
// recorder: data only, the same for every host.
#include "host/host.hpp"

HostOptions host_options = DefaultHostOptions;
