// The file a precompiled header's target compiles besides the header itself: nothing.
