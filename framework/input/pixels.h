// Sizes and positions in the units a window system reports (window units on
// the desktop, CSS pixels in the browser) as the framebuffer pixels the game
// draws and reads the pointer in. They differ on high-density screens.
#pragma once

// A cursor coordinate in window units as framebuffer pixels.
float WindowToPixels(double v, int windowSize, int framebufferSize);

// Canvas pixels for a CSS size: the device pixel ratio makes the picture
// sharp on high-density screens. At least 1.
int CanvasPixels(double cssSize, double devicePixelRatio);
// A position in CSS pixels of the canvas as canvas pixels.
float CssToPixels(double v, double cssSize, int pixels);
