#pragma once
// What the process sets up once the QApplication exists, before any window:
// the numeric locale the media engine needs and the fonts the window uses.
namespace forms {

void PrepareApplication();

// The sans-serif face with Chinese glyphs that canvases and labels use.
extern const char* const DefaultFontFamily;

}  // namespace forms
