// Compiling object scripts into handler tables, and the names declared at script level.
#include "script/Script.h"

#include <algorithm>
#include <new>
#include <numeric>

#include "objects/MessageState.h"
#include "script/ControlStructures.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/LiteralNodes.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Compiles an object's script text into handler tables and answers name lookups on the result.
// compile() clears the earlier contents, files each handler under its kind and parses the
// declarations between handlers. When it succeeds it leaves the tables sorted by name, which the
// binary search in findHandler() depends on. A script owns its handlers and its chain of locals,
// while globals live in one engine-wide list and are only pointed to. Name lookups ignore case.
bool sameName(StringRef a, StringRef b) { return a.length == b.length && a.equalsNoCase(b); }

// The table order: without regard to ASCII case over the shorter length, then the shorter first.
int compareNames(StringRef a, StringRef b) {
  // When the common part is equal the length decides, so "open" comes before "openCard". Only
  // names of equal length can compare as 0, which keeps this in step with sameName().
  const uint32_t n = std::min(a.length, b.length);
  const int c = n ? compareNoCase(a.pointer, b.pointer, n) : 0;
  if (c != 0) return c;
  return a.length < b.length ? -1 : (a.length > b.length ? 1 : 0);
}

// Deletes every handler whose name an earlier handler of the table (in compile order) has, so
// that the first definition wins; the rest stay in compile order, or are sorted by name with
// `sorted`. n log n in the number of handlers.
void dropLaterDuplicates(std::vector<Handler*>& table, bool sorted) {
  // Indexes are sorted instead of the table itself, so the compile order is still there for the
  // unsorted result.
  std::vector<size_t> order(table.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // A stable sort keeps handlers of one name in compile order: the first of each run wins.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compareNames(table[a]->name, table[b]->name) < 0; });
  std::vector<bool> dropped(table.size(), false);
  // Equal names are neighbours in the sorted order, so each is compared with the first of its run.
  // For handlers b, A, a the order is 1, 2, 0: index 2 is dropped, leaving A, b when sorted and b,
  // A in compile order.
  for (size_t k = 1, runStart = 0; k < order.size(); ++k) {
    if (sameName(table[order[runStart]]->name, table[order[k]]->name)) dropped[order[k]] = true;
    else runStart = k;
  }
  std::vector<Handler*> kept;
  kept.reserve(table.size());
  for (size_t k = 0; k < table.size(); ++k) {
    const size_t i = sorted ? order[k] : k;
    if (dropped[i]) delete table[i];
    else kept.push_back(table[i]);
  }
  table.swap(kept);
}

void recordCompileError(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
}

}  // namespace

Variable* findOrMakeGlobal(StringRef name) {
  for (Variable* v = gGlobalVariables; v; v = v->next)
    if (sameName(v->name, name)) return v;
  Variable* made = new (std::nothrow) Variable(name);
  if (!made) return nullptr;
  // The variable is linked only after ownName() succeeds, so a failure leaves the global list as
  // it was.
  if (!made->ownName()) {
    delete made;
    return nullptr;
  }
  made->next = gGlobalVariables;
  gGlobalVariables = made;
  return made;
}

Script::~Script() { clear(); }

// Serves both the destructor and the start of a compile. The script's globals are forgotten but
// not deleted, because they belong to the list at gGlobalVariables and other scripts may point to
// them.
void Script::clear() {
  // The handlers go: what call sites remember of them goes too.
  noteMessagePathChanged();
  for (auto& table : tables) {
    for (Handler* handler : table) delete handler;
    table.clear();
  }
  while (locals) {
    Variable* next = locals->next;
    delete locals;
    locals = next;
  }
  globals.clear();
  constants.clear();
  localInitialValues.clear();
  localVariables.clear();
}

// Takes over the variables in keptLocals: addLocal() moves the ones it can use into this script,
// the rest are deleted, and the vector is empty on return, whether the compile succeeds or fails.
ScanStatus Script::compile(BaseObject* owner, const char* text, std::vector<Variable*>* keptLocals,
                           std::vector<int32_t>* slotMap) {
  if (gCompileErrors && !gCompileErrors->isEmpty()) gCompileErrors->clear();
  Scanner scanner(owner, this, text ? text : "");
  // This deletes the whole chain at locals, so the caller must have detached the variables in
  // keptLocals from it beforehand.
  clear();
  object = owner;
  reusableLocals = keptLocals;
  reusedSlots = slotMap;
  // Kept locals that no declaration took go when the compile ends.
  auto dropUnused = [&]() {
    if (keptLocals) {
      // Entries that addLocal() took are null by now, and deleting null does nothing.
      for (Variable* unused : *keptLocals) delete unused;
      keptLocals->clear();
    }
    reusableLocals = nullptr;
    reusedSlots = nullptr;
  };
  // Handlers compiled before the error stay in their tables, with later duplicates removed and in
  // compile order. The code recorded here follows any error nextToken() recorded itself.
  auto fail = [&](uint32_t code) {
    recordCompileError(code, scanner);
    for (auto& table : tables) dropLaterDuplicates(table, false);
    dropUnused();
    return kScanError;
  };
  for (;;) {
    int tokenClass = 0;
    int status = scanner.nextToken(tokenClass);
    if (status == kScanTextEnd) break;
    if (status == kScanError) return fail(kCompileScanAtLineStart);
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) break;
      continue;
    }
    const KeywordEntry* entry = nullptr;
    if (tokenClass != kTokenLetter || scanner.lookupKeyword(kCategoryScriptLevel, entry) != kScanToken) {
      if (scanner.skipLine() == kScanTextEnd) break;  // text between handlers is free
      continue;
    }
    if (entry->kind == kWordHandler) {
      int kind = entry->code;
      bool directCall = false;
      // The private word must be followed by a second handler word, but not by private, getProp or
      // setProp. The second word gives the kind, so a private handler shares the table, and the
      // duplicate check, with the other handlers of that kind.
      if (kind == kHandlerWordPrivate) {
        const KeywordEntry* second = nullptr;
        if (scanner.nextToken(tokenClass) != kScanToken ||
            scanner.lookupKeyword(kCategoryScriptLevel, second) != kScanToken ||
            second->kind != kWordHandler || second->code == kHandlerWordGetProp ||
            second->code == kHandlerWordSetProp || second->code == kHandlerWordPrivate)
          return fail(kCompileHandlerFailed);
        kind = second->code;
        directCall = true;
      }
      Handler* handler = new (std::nothrow) Handler(static_cast<uint8_t>(kind), directCall);
      if (!handler) return fail(kCompileHandlerFailed);
      scanner.handler = nullptr;
      if (!handler->compile(scanner, kind == kHandlerWordGetProp || kind == kHandlerWordSetProp)) {
        // Cleared before the delete, so that the scanner passed to the error list does not point
        // to a deleted handler.
        scanner.handler = nullptr;
        delete handler;
        return fail(kCompileHandlerFailed);
      }
      scanner.handler = nullptr;
      // Kinds count from 1 and tables from 0: kind 1 goes to tables[0].
      tables[kind - 1].push_back(handler);
    } else if (entry->kind == kWordDeclaration) {
      Statement* declaration = nullptr;
      const auto form =
          entry->code == kStatementConstant ? LocalDeclaration::kConstant : LocalDeclaration::kLocal;
      if (entry->code == kStatementGlobal) declaration = new (std::nothrow) GlobalDeclaration();
      else declaration = new (std::nothrow) LocalDeclaration(form);
      const int parsed = declaration && declaration->parse(scanner);
      // The node is needed only for its parse and goes whether that worked or not. A node that
      // could not be allocated counts as a failed parse.
      delete declaration;
      if (!parsed) return fail(kCompileDeclarationFailed);
    } else {
      continue;  // another script-level word: read on along the line
    }
    status = scanner.skipLine();
    if (status == kScanTextEnd) break;
    if (status != kScanToken) return fail(kCompileLineNotSkipped);
  }
  for (auto& table : tables) dropLaterDuplicates(table, true);
  dropUnused();
  return kScanToken;
}

void Script::listLocals(ScriptValue& out, bool first) const {
  // Pass first as false to continue a list already begun in out; it turns false by itself after
  // one name.
  for (Variable* v = locals; v; v = v->next, first = false) out.appendText(v->name, kAppendComma, first);
}

void Script::listGlobals(ScriptValue& out, bool first) const {
  for (Variable* v : globals) {
    out.appendText(v->name, kAppendComma, first);
    first = false;
  }
}

// Answers 1 with the handler, or 11 with null for an unknown kind or name. The search keeps the
// range from low up to but not including high. In close, mouseUp, openCard, looking for openCard
// tests index 1, moves low to 2 and finds it there.
int Script::findHandler(int kind, StringRef name, Handler*& handler) const {
  handler = nullptr;
  if (kind < 1 || kind > 4) return 11;
  const auto& table = tables[kind - 1];
  size_t low = 0;
  size_t high = table.size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    const int c = compareNames(table[middle]->name, name);
    if (c == 0) {
      handler = table[middle];
      return 1;
    }
    if (c < 0) low = middle + 1;
    else high = middle;
  }
  return 11;
}

// The first place that knows the name wins: the script's locals, its globals, the two sort
// variables, then the selected frame. Answers 1 with a new node, or 4 with null. index counts
// along the chain because a local's place there is its slot number.
int Script::findVariable(StringRef name, VariableNode*& node) {
  node = nullptr;
  Variable* found = nullptr;
  uint16_t index = 0;
  bool local = false;
  for (Variable* v = locals; v; v = v->next, ++index)
    if (sameName(v->name, name)) {
      found = v;
      local = true;
      break;
    }
  if (!found)
    for (Variable* v : globals)
      if (sameName(v->name, name)) found = v;
  if (!found) {
    // Either variable may be null. There is no early exit, so gSortItemVariable wins if both have
    // the name.
    for (Variable* v : {gSortAuxVariable, gSortItemVariable})
      if (v && sameName(v->name, name)) found = v;
  }
  if (!found) {
    // The debugger's selected frame: its handler, then its script.
    if (gLookupFrameIndex == 0xFFFF || gLookupFrameIndex >= gHandlerFrameDepth) return 4;
    ScriptValue* frame = gHandlerFrames[gLookupFrameIndex];
    // A frame of this same script has nothing more to offer. The test also ends the recursion
    // below: in the frame's script, frame->script is this.
    if (!frame || frame->script == this) return 4;
    if (frame->handler && frame->handler->findVariable(name, node) == 1) return 1;
    return frame->script ? frame->script->findVariable(name, node) : 4;
  }
  node = new (std::nothrow) VariableNode(nullptr, local ? index : 0, false);
  if (!node) return 4;
  node->variable = found;
  // The flag marks a script local, as in addLocal(); only then does the node's index mean a slot.
  if (local) node->flags |= 2;
  return 1;
}

// Makes a new literal node for each use. When memory runs out the answer is 4, the same as for an
// unknown name.
int Script::findConstant(StringRef name, Expression*& node) {
  node = nullptr;
  for (const auto& [constantName, value] : constants)
    if (sameName(constantName, name)) {
      node = new (std::nothrow) TextLiteralNode(value);
      return node ? 1 : 4;
    }
  return 4;
}

// Duplicates are not refused; findConstant() searches from the front, so the earlier definition
// wins.
int Script::addConstant(StringRef name, StringRef value) {
  constants.emplace_back(name, value);
  return 1;
}

// Declaring a name twice lists it once. If the variable cannot be made, nothing is added and no
// error is reported.
void Script::declareGlobal(StringRef name) {
  Variable* global = findOrMakeGlobal(name);
  if (global && std::find(globals.begin(), globals.end(), global) == globals.end()) globals.push_back(global);
}

// New locals go to the end of the chain, so the slots already given to nodes stay valid; the third
// local gets index 2. Names are not checked for duplicates here. Answers 0 when memory runs out.
int Script::addLocal(StringRef name, StringRef initialValue, VariableNode*& node, bool hasInitialValue) {
  node = nullptr;
  uint16_t index = 0;
  Variable** tail = &locals;
  while (*tail) {
    tail = &(*tail)->next;
    ++index;
  }
  // Without an initial value, a local of the previous script of that name lives on here.
  Variable* local = nullptr;
  if (!hasInitialValue && reusableLocals)
    for (size_t old = 0; old < reusableLocals->size() && !local; ++old) {
      Variable*& kept = (*reusableLocals)[old];
      if (!kept || !sameName(kept->name, name)) continue;
      local = kept;
      // Ownership moves to this script, so the cleanup in compile() must no longer see the
      // variable. Its old next link is cut as well, or its former neighbours would join the new
      // chain.
      kept = nullptr;
      local->next = nullptr;
      // Maps the old slot to the new one. If the kept locals were a, b and the new text declares b
      // first, entry 1 becomes 0. Entries of locals that were not taken are left as the caller set
      // them.
      if (reusedSlots && old < reusedSlots->size()) (*reusedSlots)[old] = index;
    }
  if (!local) local = new (std::nothrow) Variable(name);
  if (!local) return 0;
  *tail = local;
  if (hasInitialValue) local->value.setText(initialValue);
  // This vector and localVariables get one entry per local in slot order, so the same index serves
  // both. A reused local keeps its value, though no initial value is noted for it.
  localInitialValues.push_back(hasInitialValue ? initialValue : StringRef());
  localVariables.push_back(local);
  node = new (std::nothrow) VariableNode(nullptr, index, false);
  // The local is already in the chain at this point, so it is not leaked: clear() deletes it.
  if (!node) return 0;
  node->variable = local;
  node->flags |= 2;
  return 1;
}
