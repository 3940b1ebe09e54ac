// The one record of the followed show's place.
#include "pc/followed_place.hpp"

ShowPlace followed_place;
