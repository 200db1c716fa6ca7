// Engine-wide properties of the window system and the look: layer settings, colours, backdrop, menus.
#include "script/EngineProperties.h"

#include <string>

#include "images/ImageCache.h"
#include "objects/Group.h"
#include "objects/LookColors.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

// Reads and writes the engine-wide settings that shape what is on the screen. A set checks its
// text, stores the result in a global or a table slot, and where needed tells the platform or
// redraws the open stacks so that the change shows. The platform pointer may be null: most gets
// then give a substitute such as 0 or an empty text. The colour settings share one table indexed
// by property code, which the other property families reach through setColorSetting and
// getColorSetting.
Rect gGlobalRect169 = {0, 0, 1, 1};
char* gBackdropText = nullptr;

namespace engine_properties {
namespace {

// The pattern image the backdrop shows, borrowed from the image cache; null for a colour.
Pixmap gBackdropImage = nullptr;

// The order matters: the set turns the index found by matchWord into a look code, and the get
// picks its words by index.
constexpr const char* kLookWords[] = {"classic", "flat", "native"};  // look codes 5, 4, the native theme
constexpr const char* kOtherLookWord = "plain";
// Ordered by rising depth; the get of the screen depth name picks from it by index, so the two
// must change together.
constexpr const char* kScreenDepthWords[] = {"mono", "four", "sixteen", "palette", "thousands", "millions"};
constexpr const char* kBackdropOffWords[] = {"none", "off"};  // the first is shown

// --- Colours -----------------------------------------------------------------------------------

// A colour setting: the colour record and the name it was given by, if any.
struct ColorSetting {
  Color color;
  // Owned by the setting and freed when the next colour is stored. While it is null, the get gives
  // numbers.
  char* name = nullptr;
};

// Indexed directly by the property code, so callers must pass a code below kPropertyCodeCount.
ColorSetting gColorSettings[kPropertyCodeCount];

// The colour a setting code stands for: the highlight colour is the one objects draw with.
Color& settingColor(int code) {
  // For the highlight colour the table slot supplies only the name; its color field is not used.
  return code == kPropertyHiliteColor ? gHiliteColor : gColorSettings[code].color;
}

}  // namespace

// Parses into locals first, and only then frees the old name and stores the new colour, so a
// refused text changes nothing. Storing the name even when it is null matters: an old name left in
// place would be read back for the new colour. With kept given, the colour is written there as
// well as into the table.
int setColorSetting(PropertyRef& node, int code, ScriptValue& value, Color* kept) {
  const StringRef text = value.getText();
  Color color;
  char* name = nullptr;
  // Without a platform there is nothing to parse with, so that is reported as a bad colour too.
  if (!gPlatform || !gPlatform->parseColor(text, color, &name))
    return fail(node, kRuntimeBadColorSetting, text);
  ColorSetting& setting = gColorSettings[code];
  freeMemory(setting.name);
  settingColor(code) = color;
  if (kept) *kept = color;
  setting.name = name;
  return 1;
}

void getColorSetting(int code, ScriptValue& value) { getColorSetting(code, value, settingColor(code)); }

// Gives the stored name when there is one, and otherwise the colour as three numbers. Dividing by
// 256 brings the channels down to 0-255: 65,535 gives 255 and 32,768 gives 128.
void getColorSetting(int code, ScriptValue& value, const Color& color) {
  if (const char* name = gColorSettings[code].name) {
    value.setCString(name);
    return;
  }
  std::string text = std::to_string(color.red / 256) + "," + std::to_string(color.green / 256) + "," +
                     std::to_string(color.blue / 256);
  putString(value, text);
}

// --- Get and set -------------------------------------------------------------------------------

int getScreenProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    // The lock is a count of holds, so it reads as true while at least one is left.
    case kPropertyLockScreen: value.setText(booleanText(gWindowUpdateLock != 0)); return 1;
    case kPropertyPlatformNumber35:
    case kPropertyPlatformNumber36:
    case kPropertyPlatformNumber37:
      value.setInteger(gPlatform ? saturateToInt32(gPlatform->getSetting(static_cast<int>(code))) : 0);
      return 1;
    case kPropertyPlatformText38: value.setCString(gPlatform ? gPlatform->getText38() : ""); return 1;
    case kPropertyPlatformText64: value.setCString(gPlatform ? gPlatform->getText64() : ""); return 1;
    case kPropertyScrollbarLook: value.setText(booleanText(gEngineFlags[kPropertyScrollbarLook])); return 1;
    case kPropertyLookAndFeel:
      // The theme renderer is tested first: while there is one, the look reads as native whatever
      // gLookCode holds.
      if (gThemeRenderer) value.setCString(kLookWords[2]);
      else if (gLookCode == 5) value.setCString(kLookWords[0]);
      else if (gLookCode == 4) value.setCString(kLookWords[1]);
      else value.setCString(kOtherLookWord);
      return 1;
    case kPropertyScreenMouseLoc: {
      int16_t x = 0, y = 0;
      if (gPlatform) gPlatform->getMousePosition(x, y);
      putPoint(value, x, y);
      return 1;
    }
    case kPropertyBackdrop: value.setCString(gBackdropText ? gBackdropText : kBackdropOffWords[0]); return 1;
    case kPropertyShowInvisibles: value.setText(booleanText(gShowInvisibleObjects)); return 1;
    case kPropertyDefaultMenuBar:
      if (!gDefaultMenuGroup) {
        value.clear();
        return 1;
      }
      return gDefaultMenuGroup->getProperty(0, kPropertyLongName, value, StringRef(), true)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    case kPropertyGlobalColor159:
    case kPropertyLinkColor:
    case kPropertyLinkHiliteColor:
    case kPropertyLinkVisitedColor:
    case kPropertyHiliteColor: getColorSetting(code, value); return 1;
    case kPropertyGlobalRect169:
      // The rectangle is kept as a position and a size but given as corners: left 10, top 20,
      // width 30 and height 40 come out as 10, 20, 40 and 60.
      putRect(value, gGlobalRect169.x, gGlobalRect169.y, gGlobalRect169.x + gGlobalRect169.width,
              gGlobalRect169.y + gGlobalRect169.height);
      return 1;
    case kPropertyPlatformText188: value.setCString(gEngineTexts[kPropertyPlatformText188]); return 1;
    case kPropertyIcon: value.setUnsigned(gEngineNumbers[code]); return 1;
    case kPropertyPlatformText82: value.setCString(gPlatform ? gPlatform->getText82() : ""); return 1;
    case kPropertyScreenDepthName: {
      // Without a platform a depth of 32 is assumed. Depths not listed below, such as 24 and 32,
      // take the last word.
      const uint16_t depth = gPlatform ? gPlatform->getScreenDepth() : 32;
      const int word = depth == 1    ? 0
                       : depth == 2  ? 1
                       : depth == 4  ? 2
                       : depth == 8  ? 3
                       : depth == 16 ? 4
                                     : 5;
      value.setCString(kScreenDepthWords[word]);
      return 1;
    }
    case kPropertyColorScreen:
      value.setText(booleanText(gPlatform && gPlatform->getScreenDepth() > 1));
      return 1;
    case kPropertySystemText: value.setCString(gPlatform ? gPlatform->getSystemText() : ""); return 1;
    case kPropertyMenuBar:
      if (!gStackMenuGroup) {
        value.clear();
        return 1;
      }
      return gStackMenuGroup->getProperty(0, kPropertyLongName, value, StringRef(), true)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    default: return 0;
  }
}

// Stores the value for the code: 1 when it is taken or has no effect, 0 when it is refused.
// Settings that alter what open stacks show redraw them after the store, so that the redraw sees
// the new value.
int setScreenProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyLockScreen: {
      bool on = false;
      if (!value.toBoolean(on, line, column, kRuntimeBadBooleanSetting)) return 0;
      // The same hold as the lock and unlock commands' and the stacks' lockScreen.
      if (on) {
        // Each true adds a hold, so two of them need two falses before the screen updates again.
        // The count stops at 65,535, because wrapping to 0 would drop every hold at once.
        if (gWindowUpdateLock < 0xFFFF) ++gWindowUpdateLock;
      } else if (gWindowUpdateLock > 0 && --gWindowUpdateLock == 0) {
        // Reached only when the last hold goes. A false with no hold left changes nothing, since
        // the count is tested before it is lowered. The default stack shows its cards first, then
        // the open stacks are redrawn.
        if (gDefaultStack) gDefaultStack->showCards(0);
        if (gOpenStacks) gOpenStacks->redrawAll(0);
      }
      return 1;
    }
    case kPropertyPlatformNumber35:
    case kPropertyPlatformNumber36:
    case kPropertyPlatformNumber37: {
      int32_t n = 0;
      if (!value.toInt32(n, line, column, kRuntimeBadPlatformNumber)) return 0;
      if (gPlatform) gPlatform->setSetting(static_cast<int>(code), n);
      return 1;
    }
    // A refusal gives 0 without recording a run-time error, unlike the text setting below.
    case kPropertyPlatformText38: return gPlatform && gPlatform->setText38(text) ? 1 : 0;
    case kPropertyPlatformText64:
      if (!gPlatform || !gPlatform->setText64(text)) return fail(node, kRuntimeBadPlatformText, text);
      return 1;
    case kPropertyScrollbarLook:
      // With a theme renderer of kind 7 the set is accepted and ignored. The value is not even
      // checked, so a text that is no boolean passes here without an error.
      if (gThemeRenderer && gThemeRenderer->getKind() == 7) return 1;
      if (!setFlagFromValue(node, value, gEngineFlags[kPropertyScrollbarLook])) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertyLookAndFeel: {
      const int w = matchWord(text, kLookWords);
      // A word outside the list is no error: it gives look code 2, which reads back as the plain
      // look unless a theme renderer is in use.
      uint16_t look = w == 0 ? 5 : w == 1 ? 4 : 2;
      // Waiting: the native look comes with the native-look renderer; asking for it keeps the
      // look in force.
      if (w == 2) return 1;
      // Redrawing all open stacks is saved for a real change of look.
      if (look != gLookCode) {
        gLookCode = look;
        redrawOpenStacks();
      }
      return 1;
    }
    case kPropertyScreenMouseLoc: {
      int16_t x = 0, y = 0;
      if (!parsePoint(text, x, y)) return fail(node, kRuntimeBadMouseLoc, text);
      if (gPlatform) gPlatform->setMousePosition(x, y);
      return 1;
    }
    case kPropertyBackdrop: {
      // Setting the backdrop to what it already is, without regard to case, ends here, as does
      // turning it off when it is off. This has to come before the old text is freed below.
      if (gBackdropText && text.equalsNoCase(StringRef::fromCString(gBackdropText))) return 1;
      if (!gBackdropText && matchWord(text, kBackdropOffWords) >= 0) return 1;
      replaceText(gBackdropText, nullptr);
      if (gImageCache) gImageCache->release(gBackdropImage);
      if (matchWord(text, kBackdropOffWords) >= 0) {
        if (gPlatform) {
          // Turning the backdrop off hides it and then resets it to the default colour with no
          // image and no text. gBackdropText is null by now, so the property reads as the first
          // off word.
          gPlatform->hideBackdrop(0);
          gPlatform->setBackdrop(Color(), 0, StringRef());
        }
        return 1;
      }
      gBackdropText = copyOrNull(value);
      // A number without a comma names a pattern image (below 300 a built-in one).
      uint32_t imageId = 0;
      if (text.view().find(',') == std::string_view::npos && parseUInt32(text, imageId) && imageId &&
          gImageCache) {
        // The image is looked up from the object the script was compiled for, else from the
        // handler's target, else from the default stack. With none of them no image is fetched.
        BaseObject* from = node.compileTimeObject ? node.compileTimeObject
                           : value.target         ? value.target
                                                  : gDefaultStack;
        // Built-in patterns are numbered from 1 for scripts and lie 136 higher in the cache: 5
        // fetches image 141, while 300 and above are used as they are. A text of 0 never gets
        // here.
        if (from) gBackdropImage = gImageCache->acquire(imageId < 300 ? imageId + 136 : imageId, from);
      }
      Color color;
      // The colour is parsed only when no image is shown. A text that is neither an image nor a
      // colour falls back to the default colour and is no error.
      if (gBackdropImage || !gPlatform || !gPlatform->parseColor(text, color, nullptr)) color = Color();
      if (gPlatform) {
        gPlatform->setBackdrop(color, gBackdropImage, text);
        gPlatform->showBackdrop(0);
      }
      return 1;
    }
    case kPropertyShowInvisibles:
      if (!setFlagFromValue(node, value, gShowInvisibleObjects)) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertyDefaultMenuBar: {
      // The group is looked for in the default stack only, so with no default stack no name can
      // match. The menu bar in force stays when nothing is found.
      BaseObject* group = gDefaultStack ? gDefaultStack->findObjectByTypeAndKey(kObjectGroup, text) : nullptr;
      if (!group) return fail(node, kRuntimeNoMenuGroup, text);
      gDefaultMenuGroup = static_cast<Group*>(group);
      if (gPlatform) gPlatform->updateMenuBar(0);
      return 1;
    }
    case kPropertyGlobalColor159:
    case kPropertyHiliteColor: return setColorSetting(node, code, value);
    case kPropertyLinkColor:
    case kPropertyLinkHiliteColor:
    case kPropertyLinkVisitedColor:
      // The three link colours redraw the open stacks once stored; the two colours above are
      // stored without a redraw.
      if (!setColorSetting(node, code, value)) return 0;
      redrawOpenStacks();
      return 1;
    case kPropertyGlobalRect169: {
      int16_t left = 0, top = 0, right = 0, bottom = 0;
      if (!parseRect(text, left, top, right, bottom)) {
        ScriptValue::recordError(kRuntimeBadRect, 0, column, text);
        return 0;
      }
      // The subtraction is done in 32 bits: the widest case, from -32,768 to 32,767, gives 65,535,
      // which still fits the unsigned 16-bit field. Empty or reversed sides become 1, so
      // 10,20,10,50 is kept with width 1 and height 30 and reads back with a right edge of 11.
      const int32_t width = right - left, height = bottom - top;
      gGlobalRect169 = {left, top, static_cast<uint16_t>(width < 1 ? 1 : width),
                        static_cast<uint16_t>(height < 1 ? 1 : height)};
      return 1;
    }
    case kPropertyPlatformText188:
      // The slot gets its own copy, which the get reads, so the setting can be read back even
      // without a platform.
      replaceText(gEngineTexts[kPropertyPlatformText188], copyOrNull(value));
      if (gPlatform) gPlatform->setText188(text);
      return 1;
    case kPropertyIcon: {
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, kRuntimeBadIcon)) return 0;
      // Compared before the store, since afterwards the two would always be equal. The platform is
      // told only about a real change, and only after the new number is in place.
      const bool changed = n != gEngineNumbers[kPropertyIcon];
      gEngineNumbers[kPropertyIcon] = n;
      if (changed && gPlatform) gPlatform->onSetting426Changed(n);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace engine_properties
