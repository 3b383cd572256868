// The size of a page of the main window. A page is 1280 x 700, but the root panel below the
// header clips it: its top 620 pixels are what the window shows.
#pragma once

constexpr int kPageWidth = 1280;
constexpr int kPageHeight = 700;
constexpr int kPageVisibleHeight = 620;
