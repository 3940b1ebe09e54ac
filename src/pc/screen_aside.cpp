// The second screen's one record: not shown until someone fills it.
#include "pc/screen_aside.hpp"

ScreenAside screen_aside = {false, {}};
