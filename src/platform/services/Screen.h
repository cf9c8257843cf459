// The screen's sleep time-out. The game only ever asks for "never sleep";
// other values hand the choice back to the system.
#pragma once

namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

namespace Screen {
int sleepTimeout();
void setSleepTimeout(int value);
}  // namespace Screen
