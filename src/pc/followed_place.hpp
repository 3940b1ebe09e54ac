// The place of the show a page follows: the show's place as the page was
// last told it, for the viewer to go to when the device gives
// PlaceChangedKey.
#pragma once

#include "pc/show_place.hpp"

// Written by: the device, just before it gives PlaceChangedKey.
extern ShowPlace followed_place;
