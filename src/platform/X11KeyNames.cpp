// The key-name table from Xlib's keysym names, which need no display connection.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/KeyNames.h"
#include "values/NumberText.h"
// After the layer's headers (see X11Xlib.h).
#include "platform/X11Xlib.h"

namespace {

struct FoldedName {
  std::string name;  // folded to lower case
  uint32_t keysym;
};

// The names of the keysyms below 0x10000, folded and sorted, for the lookups that match Xlib's
// spelling in neither form; made on first use. Where two names fold alike the lower keysym wins.
const std::vector<FoldedName>& foldedNames() {
  static const std::vector<FoldedName> table = [] {
    std::vector<FoldedName> names;
    for (uint32_t keysym = 0x20; keysym < 0x10000; ++keysym) {
      const char* name = XKeysymToString(static_cast<KeySym>(keysym));
      if (!name || !name[1]) continue;  // one-character names are the characters themselves
      std::string folded(name);
      copyFolded(reinterpret_cast<uint8_t*>(folded.data()), StringRef::fromCString(name));
      names.push_back(FoldedName{std::move(folded), keysym});
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const FoldedName& a, const FoldedName& b) { return a.name < b.name; });
    return names;
  }();
  return table;
}

}  // namespace

uint32_t lookupKeyName(StringRef name) {
  if (name.isEmpty() || name.length > 64) return 0;
  const std::string text(name.view());
  // Xlib also reads "0x" and a hexadecimal keysym number, which is no name.
  if (text.find('\0') != std::string::npos || (text.size() > 1 && text[0] == '0' && (text[1] | 0x20) == 'x'))
    return 0;
  const KeySym exact = XStringToKeysym(text.c_str());
  if (exact != NoSymbol) return static_cast<uint32_t>(exact);
  // The other names of a keysym ("Page_Up" beside "Prior") are spelled as capitalised words.
  std::string words(text);
  for (size_t i = 0; i < words.size(); ++i) {
    const bool first = i == 0 || words[i - 1] == '_';
    if (first && words[i] >= 'a' && words[i] <= 'z') words[i] = static_cast<char>(words[i] - 'a' + 'A');
    if (!first && words[i] >= 'A' && words[i] <= 'Z') words[i] = static_cast<char>(words[i] - 'A' + 'a');
  }
  const KeySym spelled = XStringToKeysym(words.c_str());
  if (spelled != NoSymbol) return static_cast<uint32_t>(spelled);
  std::string folded(text);
  copyFolded(reinterpret_cast<uint8_t*>(folded.data()), name);
  const std::vector<FoldedName>& names = foldedNames();
  auto found =
      std::lower_bound(names.begin(), names.end(), folded,
                       [](const FoldedName& entry, const std::string& key) { return entry.name < key; });
  return found != names.end() && found->name == folded ? found->keysym : 0;
}

const char* keyNameOf(uint32_t keysym) {
  if (!keysym) return nullptr;
  return XKeysymToString(static_cast<KeySym>(keysym));
}
