// Numbers the run time and the game share, defined once: the logical screen
// and the layout of the build list (assets/build.json).
#pragma once

namespace Screen {
// The reference picture a stage and a canvas are designed in, portrait; a
// screen of another shape shows it whole and more around it (ScreenLayout).
inline constexpr int width = 720;
inline constexpr int height = 1280;
}  // namespace Screen

namespace BuildIndex {
inline constexpr int splash = 0;
inline constexpr int mainMenu = 1;
inline constexpr int loader = 2;
// Stage n is the scene at build index n + stageOffset.
inline constexpr int stageOffset = loader;
inline constexpr int firstStage = 1 + stageOffset;
}  // namespace BuildIndex
