// Screens, window coordinates and media lists of the window-system layer: the screen's depth,
// centre and kind, points converted between the default stack's window and the screen, and the
// named actions.
#include "functions/ScreenFunctions.h"

#include <strings.h>

#include <string>

#include "media/MovieEffects.h"
#include "media/MovieLayer.h"
#include "media/SoundRecorder.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// The names of flushEvents, in the order of the window-system layer's action indexes.
constexpr const char* kNamedActions[10] = {"all",     "mouseDown", "mouseUp",  "keyDown",   "keyUp",
                                           "autoKey", "disk",      "activate", "highLevel", "system"};
// The kinds of window system getKindCode names, codes 0-5.
constexpr const char* kPlatformKinds[6] = {"none", "x11", "wayland", "framebuffer", "remote", "other"};

void setPoint(ScriptValue& value, int x, int y) {
  const std::string text = std::to_string(x) + "," + std::to_string(y);
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

// Evaluates a point argument and moves it by the default stack's origin times the sign; false
// when the argument fails or is no point.
bool movePoint(Expression* argument, ScriptValue& value, int sign) {
  int16_t x = 0, y = 0;
  if (!argument || !argument->evaluate(value) || !value.ensureText() || !parsePoint(value.getText(), x, y))
    return false;
  const int left = gDefaultStack ? gDefaultStack->rect.x : 0;
  const int top = gDefaultStack ? gDefaultStack->rect.y : 0;
  setPoint(value, x + sign * left, y + sign * top);
  return true;
}

}  // namespace

// --- flushEvents ------------------------------------------------------------------------------

NamedPlatformActionFunction::~NamedPlatformActionFunction() { delete argument; }

ScanStatus NamedPlatformActionFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileFlushEventsArgument);
}

// Every name equal to the whole text (in any case) runs its action; other texts do nothing.
int NamedPlatformActionFunction::evaluate(ScriptValue& value) {
  std::string name;
  if (!evaluateArgumentText(argument, value, name))
    return recordFunctionError(*this, kRuntimeFlushEventsArgument);
  for (int i = 0; i < 10; ++i)
    if (gPlatform && strcasecmp(name.c_str(), kNamedActions[i]) == 0) gPlatform->performAction(i);
  value.setText(gEmptyText);
  return 1;
}

// --- globalLoc and localLoc -------------------------------------------------------------------

WindowToScreenPointFunction::~WindowToScreenPointFunction() { delete point; }

ScanStatus WindowToScreenPointFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, point, articleFlag, kCompileGlobalLocArgument);
}

int WindowToScreenPointFunction::evaluate(ScriptValue& value) {
  if (!movePoint(point, value, 1)) return recordFunctionError(*this, kRuntimeGlobalLocPoint);
  return 1;
}

ScreenToWindowPointFunction::~ScreenToWindowPointFunction() { delete point; }

ScanStatus ScreenToWindowPointFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, point, articleFlag, kCompileLocalLocArgument);
}

int ScreenToWindowPointFunction::evaluate(ScriptValue& value) {
  if (!movePoint(point, value, -1)) return recordFunctionError(*this, kRuntimeLocalLocPoint);
  return 1;
}

// --- Media lists ------------------------------------------------------------------------------

// The codecs the recording writers produce: a fixed first line, then one "name,code" line each.
int SoundCompressorsFunction::evaluate(ScriptValue& value) {
  value.setCString(
      "name,compression id\n"
      "16-bit big-endian PCM,twos\n"
      "16-bit little-endian PCM,sowt\n"
      "uncompressed 8-bit PCM,raw \n"
      "mu-law 2:1,ulaw");
  return 1;
}

int MovieEffectsFunction::evaluate(ScriptValue& value) {
  listMovieEffects(value);
  return 1;
}

int MovieLibraryVersionFunction::evaluate(ScriptValue& value) {
  value.setCString(movie_layer::versionText().c_str());
  return 1;
}

// The peak of the last period recorded, 0..100; 0 when not recording.
int SoundInputLevelFunction::evaluate(ScriptValue& value) {
  value.setInteger(sound_recorder::inputLevel() * 100 / 255);
  return 1;
}

// --- The screen -------------------------------------------------------------------------------

int ScreenDepthFunction::evaluate(ScriptValue& value) {
  value.setNumber(gPlatform ? gPlatform->getScreenDepth() : 0);
  return 1;
}

int ScreenCentreFunction::evaluate(ScriptValue& value) {
  Rect rect;
  if (gPlatform) rect = gPlatform->getScreens().front().rect;
  setPoint(value, rect.x + rect.width / 2, rect.y + rect.height / 2);
  return 1;
}

int PlatformInfoTextFunction::evaluate(ScriptValue& value) {
  const char* text = gPlatform ? gPlatform->getInfoText() : nullptr;
  value.setText(text ? StringRef::fromCString(text) : gEmptyText);
  return 1;
}

// A code outside the table answers empty.
int PlatformKindFunction::evaluate(ScriptValue& value) {
  const int code = gPlatform ? gPlatform->getKindCode() : 0;
  value.setText(code >= 0 && code < 6 ? StringRef::fromCString(kPlatformKinds[code]) : gEmptyText);
  return 1;
}
