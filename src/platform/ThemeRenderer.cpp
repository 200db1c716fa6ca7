// The native-look renderer of a desktop without a native theme.
#include "platform/ThemeRenderer.h"

// Answers every query with a fixed "nothing" value and draws nothing, keeping no state, so the
// calls may come in any order.
bool ThemeRenderer::initialize() { return false; }
uint16_t ThemeRenderer::getLookCode() { return 0; }
int ThemeRenderer::getKind() { return 0; }
bool ThemeRenderer::isThemeActive(int* version) {
  // The version is optional, and is set to 0 when asked for.
  if (version) *version = 0;
  return false;
}
bool ThemeRenderer::drawsMenus() { return false; }
bool ThemeRenderer::drawsElement(int) { return false; }
bool ThemeRenderer::wantsPointerMoves(int) { return false; }
bool ThemeRenderer::supportsPart(int) { return false; }
bool ThemeRenderer::hasFeature(int) { return false; }
uint16_t ThemeRenderer::getMetric(int) { return 0; }
// The colours are left unwritten, so a caller must test the result before using them.
bool ThemeRenderer::getMenuColors(Color*) { return false; }
const char* ThemeRenderer::getName() { return ""; }
// The output rectangle stays as the caller left it.
bool ThemeRenderer::getContentRect(const ThemeElement*, int, const Rect&, Rect&) { return false; }
void ThemeRenderer::drawPart(DrawContext*, const ThemeElement*, const Rect&) {}
int ThemeRenderer::hitPart(const ThemeElement*, int, int, const Rect&) { return 0; }
void* ThemeRenderer::getMenuTheme() { return nullptr; }
