#pragma once

// The window's colours, as Windows colour values 0x00BBGGRR (turned into QColor by winColor).
namespace palette {

constexpr unsigned kDarkBlue = 11220257;  // rgb(33, 53, 171)
constexpr unsigned kLightBlue = 15707279; // rgb(143, 172, 239)
constexpr unsigned kMaroon = 128;         // rgb(128, 0, 0)
constexpr unsigned kOrange = 33023;       // rgb(255, 128, 0)
constexpr unsigned kGreen = 32768;        // rgb(0, 128, 0)
constexpr unsigned kRed = 255;
constexpr unsigned kYellow = 65535;
constexpr unsigned kWhite = 16777215;

} // namespace palette
