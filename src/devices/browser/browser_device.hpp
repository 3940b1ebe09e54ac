// What the player's main asks of the browser device besides the device
// seam: the place of the show the page follows, read before the show starts.
#pragma once

// The followed show's place as the page holds it, into followed_place;
// false when the page follows no show or has been told no place yet.
bool take_followed_place();
