// Init_Info: what the registration handshake tells the player (play mode, side, uniform number).
#pragma once

struct Init_Info {
    int play_mode = 0;  // relative play mode; 0 when the reply named none
    int reserved1 = 0;
    int reserved2 = 0;
    int side = 0;            // 1 left, 2 right, 0 not registered
    int player_number = -1;  // -1 not registered; 0 for a reply without a number
};
