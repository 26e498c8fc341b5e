// The state of the Caps Lock, Num Lock and Scroll Lock keys, read from the X server's indicators.
#pragma once

class KeyLockState {
public:
    bool caps = false;
    bool num = false;
    bool scroll = false;

    // All off when there is no X display (the offscreen platform, for example).
    static KeyLockState current();
};
