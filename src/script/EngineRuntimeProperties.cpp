// Engine-wide settings of the running handler and of the run: delimiters, stacks, limits, network.
#include "script/EngineProperties.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "images/codecs/PngDecoder.h"
#include "net/Socket.h"
#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/RunState.h"
#include "script/ScriptGlobals.h"
#include "script/ScriptRandom.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/StackFileHeader.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"
#include "values/Variable.h"

// Holds the engine-wide settings of the running handler and of the run itself. Both entry points
// switch over the property code. Delimiters, the number format and the comparison flags live in
// the ScriptValue passed in, which is the running context as well as the carrier of the value; the
// rest go to engine globals or to objects such as the default stack. A code with no case here
// gives 0 and records no error. In restricted mode the default folder can be neither read nor set,
// and the recursion limit and the proxy cannot be set.
int32_t gRandomSeed = 0;
char* gProxyHost = nullptr;
// Has a meaning only while gProxyHost is set: the two are stored together, and an empty proxy text
// puts them back to null and 0.
uint16_t gProxyPort = 0;

namespace engine_properties {
namespace {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr uint32_t kTicksPerSecond = 60;

// --- The format version of stack files ---------------------------------------------------------

void getFileFormatVersion(ScriptValue& value) {
  // The version is one number with a decimal digit for each part: 2700 gives "2.7" and 2450 gives
  // "2.4.5". The third part is written only when the last two digits are not both zero.
  const uint32_t v = gFileFormatVersion;
  std::string text = std::to_string(v / 1000 % 10) + "." + std::to_string(v / 100 % 10);
  if (v % 100 != 0) text.append(".").append(std::to_string(v / 10 % 10));
  putString(value, text);
}

// "2.7" or "2.7.1": at least two and at most three decimal numbers separated by points.
bool parseFileFormatVersion(StringRef text, uint32_t& version) {
  const std::string s(text.view());
  uint32_t parts[3] = {0, 0, 0};
  int count = 0;
  size_t i = 0;
  // Each pass reads one number and then either ends with the text or steps over a point. "2.7."
  // therefore fails because no number follows the last point, and "2.7x" fails at the x. A fourth
  // number is refused before it is read, which keeps the index inside parts.
  while (true) {
    if (count == 3) return false;
    int32_t n = 0;
    if (!readDecimal(s, i, n)) return false;
    parts[count++] = static_cast<uint32_t>(n);
    if (i == s.size()) break;
    if (s[i] != '.') return false;
    ++i;
  }
  if (count < 2) return false;
  // A missing third part counts as 0. "2.4.5" gives 2000 + 400 + 50 = 2450, while "2.8" gives 2800
  // and is refused. The sum is made in 64 bits so that huge parts cannot wrap around into the
  // accepted range.
  const uint64_t v = uint64_t{parts[0]} * 1000 + uint64_t{parts[1]} * 100 + uint64_t{parts[2]} * 10;
  if (v < 2400 || v > 2700) return false;
  version = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

// --- Get and set -------------------------------------------------------------------------------

int getRuntimeProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyCaseSensitive: value.setText(booleanText(value.caseSensitive)); return 1;
    // The pivot is kept as a signed 16-bit number but shown unsigned, to match what the set
    // accepts: a pivot stored as -1 reads as 65535.
    case kPropertyCenturyCutoff: value.setUnsigned(static_cast<uint16_t>(value.yearPivot)); return 1;
    case kPropertyHexNumbers: value.setText(booleanText(value.numberParseFlags)); return 1;
    case kPropertyItemDelimiter: value.setText(&value.itemDelimiter, 1); return 1;
    case kPropertyColumnDelimiter: value.setText(&value.columnDelimiter, 1); return 1;
    case kPropertyLineDelimiter: value.setText(&value.lineDelimiter, 1); return 1;
    case kPropertyRowDelimiter: value.setText(&value.rowDelimiter, 1); return 1;
    case kPropertyNumberFormat: {
      // The format is written into a second ScriptValue and copied out as a string, so value is
      // overwritten only after its own number format has been read.
      ScriptValue format(value);
      value.getNumberFormat(format);
      const std::string text(format.getText().view());
      putString(value, text);
      return 1;
    }
    case kPropertyWholeMatches: value.setText(booleanText(value.wholeMatch)); return 1;
    case kPropertyUseSystemDate: value.setText(booleanText(value.useSystemDateNames)); return 1;
    case kPropertyUseUnicode: value.setText(booleanText(value.twoByteChars)); return 1;
    case kPropertyEditBackground:
      if (!gDefaultStack) return fail(node, kRuntimeNeedsObject);
      return gDefaultStack->getProperty(0, kPropertyEditBackground, value, StringRef(), false)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    case kPropertyDefaultStack:
      if (!gDefaultStack) {
        value.clear();
        return 1;
      }
      return gDefaultStack->getProperty(0, kPropertyName, value, StringRef(), node.effective != 0)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    case kPropertyLockErrors: value.setText(booleanText(gNoDebugHooks)); return 1;
    case kPropertyDefaultFolder: {
      if (gRestrictedMode) return fail(node, kRuntimeRestricted);
      // Given a null buffer, getcwd allocates one of the right size, which must be freed here.
      // When it fails it gives null, and the property then reads as empty.
      char* folder = getcwd(nullptr, 0);
      value.setCString(folder ? folder : "");
      std::free(folder);
      return 1;
    }
    case kPropertyIdleRate: value.setUnsigned(gMessageRepeatInterval); return 1;
    case kPropertyIdleTicks:
      // Multiplying before dividing keeps the whole-number result useful: 500 ms gives 500 * 60 /
      // 1000 = 30 ticks, where dividing first would give 0.
      value.setUnsigned(static_cast<uint32_t>(gMessageRepeatInterval) * kTicksPerSecond / 1000);
      return 1;
    case kPropertyRecursionLimit: value.setUnsigned(gStackDepthLimit); return 1;
    case kPropertyDialogData:
      // Without a dialog data variable the property reads as empty; setting it in the same state
      // is an error.
      if (!gDialogDataVariable) value.clear();
      else gDialogDataVariable->value.toScriptValue(value, true);
      return 1;
    case kPropertyScreenGamma:
      value.setNumber(gScreenGamma);
      value.formatNumber();
      return 1;
    case kPropertySystemNumber127: value.setUnsigned(gEngineNumbers[kPropertySystemNumber127]); return 1;
    case kPropertyStackFileVersion: getFileFormatVersion(value); return 1;
    case kPropertySecureMode: value.setText(booleanText(gRestrictedMode)); return 1;
    case kPropertyHttpProxy:
      // The port is written out even when the script gave none, so a proxy set as "proxy" reads
      // back as "proxy:80".
      if (gProxyHost) putString(value, std::string(gProxyHost) + ":" + std::to_string(gProxyPort));
      else value.clear();
      return 1;
    case kPropertySocketTimeoutInterval: value.setNumber(gSocketTimeout * kMillisecondsPerSecond); return 1;
    case kPropertyRandomSeed: value.setInteger(gRandomSeed); return 1;
    case kPropertyConstantTrue289: value.setText(gTrueText); return 1;
    case kPropertyBackScriptList: {
      std::string text;
      ListNode* entry = gBackScripts;
      if (entry) {
        // The last entry first.
        ListNode* last = entry->prev;
        ListNode* at = last;
        do {
          auto* script = static_cast<ScriptObjectEntry*>(at);
          // Entries marked as removed, or with no object, can still be linked in the list and are
          // passed over. An object that does not give its name is left out without an error, and
          // the line break goes in only once a name is there.
          if (!script->removed && script->object) {
            ScriptValue name(value);
            if (script->object->getProperty(0, kPropertyShortName, name, StringRef(), false)) {
              if (!text.empty()) text += '\n';
              text += std::string(name.getText().view());
            }
          }
          at = at->prev;
        } while (at != last);
      }
      putString(value, text);
      return 1;
    }
    case kPropertyRecentCards:
    case kPropertyRecentNames:
      if (!gRecentCards) {
        value.clear();
        return 1;
      }
      return (code == kPropertyRecentCards ? gRecentCards->listProperty201(gDefaultStack, value)
                                           : gRecentCards->listProperty195(gDefaultStack, value))
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    case kPropertyAuxiliaryValue:
      if (!gAuxiliaryVariable) value.clear();
      else gAuxiliaryVariable->value.toScriptValue(value, true);
      return 1;
    default: return 0;
  }
}

// Converts the value for the code and stores it: 1 when done, 0 when refused. The handler settings
// are written into value itself, since it is the running context, so they change that context and
// no global.
int setRuntimeProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  const StringRef text = value.getText();
  const uint32_t line = node.line, column = node.column;
  switch (code) {
    case kPropertyCaseSensitive: return setFlagFromValue(node, value, value.caseSensitive);
    case kPropertyCenturyCutoff: {
      uint16_t n = 0;
      if (!readNumber16(node, value, kRuntimeBadCenturyCutoff, n)) return 0;
      value.yearPivot = static_cast<int16_t>(n);
      return 1;
    }
    case kPropertyHexNumbers: return setFlagFromValue(node, value, value.numberParseFlags);
    case kPropertyItemDelimiter: return value.setItemDelimiterFromText(line, column);
    case kPropertyColumnDelimiter: return value.setColumnDelimiterFromText(line, column);
    case kPropertyLineDelimiter: return value.setLineDelimiterFromText(line, column);
    case kPropertyRowDelimiter: return value.setRowDelimiterFromText(line, column);
    case kPropertyNumberFormat: return value.parseNumberFormat();
    case kPropertyWholeMatches: return setFlagFromValue(node, value, value.wholeMatch);
    case kPropertyUseSystemDate: return setFlagFromValue(node, value, value.useSystemDateNames);
    case kPropertyUseUnicode: return setFlagFromValue(node, value, value.twoByteChars);
    case kPropertyEditBackground:
      if (!gDefaultStack) return fail(node, kRuntimeNeedsObject, text);
      return gDefaultStack->setProperty(0, kPropertyEditBackground, value, StringRef(), StringRef(), false)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedSet, text);
    case kPropertyDefaultStack: {
      // With no application the stack counts as not found. The home stack and the default stack
      // move together, and only once a stack has been found.
      Stack* stack = gApplication ? gApplication->findStack(text) : nullptr;
      if (!stack) return fail(node, kRuntimeNoDefaultStack, text);
      gHomeStack = stack;
      gDefaultStack = stack;
      return 1;
    }
    case kPropertyLockErrors:
      gErrorReportTarget = value.target;
      return setFlagFromValue(node, value, gNoDebugHooks);
    case kPropertyDefaultFolder: {
      if (gRestrictedMode) return fail(node, kRuntimeRestricted);
      CStringHolder path(value);
      // A folder that cannot be entered is no run-time error: the message goes to the result
      // variable, if there is one, and the set still gives 1, so the handler runs on.
      if (!path.get() || chdir(path.get()) != 0) {
        if (gResultVariable) gResultVariable->setText(StringRef::fromCString("can't change folder"));
      }
      return 1;
    }
    case kPropertyIdleRate:
    case kPropertyIdleTicks: {
      uint16_t n = 0;
      if (!readNumber16(node, value, kRuntimeBadIdleRate, n)) return 0;
      // 30 ticks become 30 * 1000 / 60 = 500 ms. The largest input, 65,535 ticks, still fits 32
      // bits when multiplied, and its 1,092,250 ms are cut to 65,535 when stored.
      uint32_t ms = code == kPropertyIdleTicks ? static_cast<uint32_t>(n) * 1000 / kTicksPerSecond : n;
      // 0 and 1 both end up as 1, so the interval is never zero.
      if (ms < 2) ms = 1;
      gMessageRepeatInterval = static_cast<uint16_t>(ms > 0xFFFF ? 0xFFFF : ms);
      return 1;
    }
    case kPropertyRecursionLimit: {
      if (gRestrictedMode) return fail(node, kRuntimeRestricted);
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, kRuntimeBadNumberSetting)) return 0;
      // The limit may not fall below three times the machine stack in use at this point, or the
      // running handler could find itself over its own limit. With 100,000 in use, a request for
      // 50,000 becomes 300,000. The product is made in 64 bits so that it cannot overflow.
      const uint32_t inUse = machineStackDistance(__builtin_frame_address(0));
      const uint64_t floor = uint64_t{inUse} * 3;
      uint64_t limit = n < floor ? floor : n;
      const uint32_t maximum = maximumStackDepthLimit();
      // The maximum is applied after the floor, so it wins when the two conflict.
      if (limit > maximum) limit = maximum;
      gStackDepthLimit = static_cast<uint32_t>(limit);
      return 1;
    }
    case kPropertyDialogData:
      if (!gDialogDataVariable || !gDialogDataVariable->storeValue(value, 0))
        return fail(node, kRuntimeNeedsObject, text);
      return 1;
    case kPropertyScreenGamma: {
      // PNG gamma correction needs a positive display gamma.
      double gamma = 0;
      if (!value.toDouble(gamma, line, column, kRuntimeBadNumberSetting)) return 0;
      // Written as a negated comparison so that a NaN is refused too; testing for gamma <= 0 would
      // let it through.
      if (!(gamma > 0)) return fail(node, kRuntimeBadNumberSetting, text);
      gScreenGamma = gamma;
      return 1;
    }
    case kPropertySystemNumber127: {
      uint32_t n = 0;
      if (!value.toUInt32(n, line, column, kRuntimeBadSystemNumber127)) return 0;
      gEngineNumbers[kPropertySystemNumber127] = n;
      return 1;
    }
    case kPropertyStackFileVersion: {
      uint32_t version = 0;
      if (!parseFileFormatVersion(text, version)) {
        ScriptValue::recordError(kRuntimeBadStackFileVersion, 0, column, text);
        return 0;
      }
      gFileFormatVersion = version;
      return 1;
    }
    // The value is not looked at: setting this property to anything, even false, enters restricted
    // mode.
    case kPropertySecureMode: enterRestrictedMode(); return 1;
    case kPropertyHttpProxy: {
      if (gRestrictedMode) return fail(node, kRuntimeRestricted);
      if (text.isEmpty()) {
        replaceText(gProxyHost, nullptr);
        gProxyPort = 0;
        return 1;
      }
      const std::string s(text.view());
      // The first colon separates host and port: "proxy:8080" gives the host "proxy" and port
      // 8080. Without a colon the port stays 80 and the substr below takes the whole text, and a
      // port that is not a whole number becomes 0.
      const size_t colon = s.find(':');
      uint16_t port = 80;
      if (colon != std::string::npos) {
        int32_t n = 0;
        if (!parseInteger(StringRef(s.data() + colon + 1, static_cast<uint32_t>(s.size() - colon - 1)), n))
          n = 0;
        port = static_cast<uint16_t>(n);
      }
      const std::string host = s.substr(0, colon);
      replaceText(gProxyHost, duplicateCString(host.c_str()));
      gProxyPort = port;
      return 1;
    }
    case kPropertySocketTimeoutInterval: {
      double ms = 0;
      if (!value.toDouble(ms, line, column, kRuntimeBadSocketTimeout)) return 0;
      // Scripts give milliseconds but the timeout is kept in seconds: 2500 is stored as 2.5.
      // Anything below 1 ms, negative numbers included, brings back the default.
      gSocketTimeout = ms < 1 ? kDefaultSocketTimeout : ms / kMillisecondsPerSecond;
      return 1;
    }
    case kPropertyRandomSeed: {
      int32_t seed = 0;
      if (!value.toInt32(seed, line, column, kRuntimeBadRandomSeed)) return 0;
      gRandomSeed = seed;
      // Going through uint32_t keeps a negative seed from being sign-extended: -1 seeds with
      // 4,294,967,295. gRandomSeed keeps the signed number, so the script reads back what it set.
      seedScriptRandom(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
      return 1;
    }
    case kPropertyConstantTrue289:
      return setFlagFromValue(node, value, gEngineFlags[kPropertyConstantTrue289]);
    default: return 0;
  }
}

}  // namespace engine_properties
