#pragma once

#include <functional>

// The system's alert sound, rung when the operator tries to type past what a
// notice can carry.
void RingBell();

// While set, RingBell calls `hook` instead of making a sound, so tests can
// count the rings. An empty function restores the sound.
void SetBellHook(std::function<void()> hook);
