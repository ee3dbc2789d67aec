// The page's style sheet and its small script, served as files of their own (the
// Content-Security-Policy allows no inline script or style), compiled in so that no request
// reaches the file system.
#pragma once

namespace tavrel_serve {

extern const char* const StyleSheet;  // /style.css
extern const char* const PageScript;  // /app.js
extern const char* const Icon;        // /favicon.svg

}  // namespace tavrel_serve
