#pragma once
// The picture of the window's back buffer as a PNG file.

#include <string>

namespace rl {

// Reads the drawn frame (width × height pixels) and writes it; false with the reason otherwise.
bool SaveScreenshot(const std::string& file, int width, int height, std::string& error);

// Writes RGB rows, top row first, as a PNG file.
bool WritePng(const std::string& file, int width, int height, const unsigned char* rgb, std::string& error);

}  // namespace rl
