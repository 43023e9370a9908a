#pragma once
#include "graphic/Image.h"

// The one 800x600 frame of 3 bytes per pixel into which every screen composes
// and which the main window presents. Built before main; it keeps the last
// composed frame until a screen draws over it.
extern sdk::graphic::Image ScreenImage;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Makes sure ScreenImage holds its buffer: the start-up allocation never
// throws before main, so a failure there is reported here, inside the entry's
// handler. Throws what Image::Create throws.
void EnsureScreenImage();
