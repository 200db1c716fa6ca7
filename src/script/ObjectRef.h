// The expression node that names an object or a chunk of text, with the clauses it is made of.
#pragma once
#include <cstdint>

#include "script/ChunkCounting.h"
#include "script/Expression.h"
#include "values/StringRef.h"

class BaseObject;

// The keys of a clause that are not the lookups' OrdinalForm values: the first ordinal key (the
// ordinal words' codes run from it to kOrdinalWordAny) and the range of a chunk.
inline constexpr uint32_t kFirstOrdinalKey = 7;
inline constexpr uint32_t kRangeKey = 28;

// One clause of a reference: how it picks (an ordinal code 7-24, 26 by id, 27 by name or
// number, 28 a range), the object or chunk word's code, the background or card prefix of a
// control word, the name, number or id (and the end of a range), and the next clause of a stack
// or group chain. Deleting a clause deletes its two expressions, not the chain.
struct ObjectRefClause {
  ObjectRefClause() = default;
  ~ObjectRefClause();
  ObjectRefClause(const ObjectRefClause&) = delete;
  ObjectRefClause& operator=(const ObjectRefClause&) = delete;

  uint32_t key = 0;
  int32_t type = 0;
  uint32_t prefix = 0;
  Expression* first = nullptr;
  Expression* second = nullptr;
  ObjectRefClause* next = nullptr;
};

// Deletes every clause of a chain.
void deleteClauseChain(ObjectRefClause* first);

class Field;
class Scanner;

// Where a chunk lies in a text: byte offsets from the text's start, end exclusive.
struct ChunkRange {
  uint32_t start = 0;
  uint32_t end = 0;
};

// What a chunk is located for: reading it, writing it (the line and item delimiters missing
// before it are inserted) or deleting it (the range widens by the delimiter or the blanks that
// go with it).
enum class ChunkPurpose : uint8_t { kRead, kWrite, kDelete };

// The numbers given to a reference's chunk parts, evaluated before the text they apply to is
// read: an ordinal may run a handler that changes that text. A part whose number is no number
// holds the code of its error (kRuntimeChunkNumber, kRuntimeChunkRangeStart or
// kRuntimeChunkRangeEnd), recorded when the chunk is located; the parts after it are not
// evaluated.
struct ChunkOrdinals {
  enum : int { kLine, kItem, kWord, kToken, kCharacter, kParts };
  struct Part {
    int64_t first = 0;
    int64_t last = 0;
    uint32_t failure = 0;
  };
  Part parts[kParts];
};

// The five chunk parts a location applies, innermost last.
struct ChunkParts {
  ObjectRefClause* line = nullptr;
  ObjectRefClause* item = nullptr;
  ObjectRefClause* word = nullptr;
  ObjectRefClause* token = nullptr;
  ObjectRefClause* character = nullptr;
  bool any() const { return line || item || word || token || character; }
};

// What a reference starts from: the objects its clauses name, a container (a variable or a
// chunk of one), a variable, a value read again as a reference, or a fixed object that a
// function word names (me, the menu object, the target, the templates in the order of the
// template functions, the selected objects, the object of a failed message, the top stack, the
// clicked stack, the stack under the pointer, a position function's object or text, and the
// owner of a nested reference).
enum ReferenceKind : uint32_t {
  kReferenceObject = 0,
  kReferenceContainer = 1,
  kReferenceVariable = 2,
  kReferenceSource = 3,
  kReferenceMe = 4,
  kReferenceMenuObject = 5,
  kReferenceTarget = 6,
  kReferenceFirstTemplate = 7,
  kReferenceLastTemplate = 19,
  kReferenceSelectedObjects = 20,
  kReferenceFailedMessageObject = 21,
  kReferenceTopStack = 22,
  kReferenceClickStack = 23,
  kReferenceMouseStack = 24,
  kReferencePosition = 25,
  kReferenceOwner = 26,
};

// The expression node for everything that names an object or a part of a text: objects reached
// through a chain of clauses, chunks of an object's text, of a variable or of any value, and
// the fixed objects that function words name (the target, the templates, the owner of an
// object). Every operation reports failure by recording an error and answering 0.
class ObjectRef : public Expression {
 public:
  // An empty reference of the kind: kReferenceObject, or kReferenceContainer for containers and
  // chunks.
  explicit ObjectRef(ReferenceKind startKind);
  ~ObjectRef() override;

  // Reads the clauses from the innermost part outwards (character, token, word, item, line,
  // control, groups, card, background, stacks), or a container, or the expression a chunk is
  // taken from. articleFlag: the caller has consumed the article. 1 ok; 0 after a compile error
  // (what was attached so far stays; the caller deletes the node).
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // The reference's text: a variable's value, an object's text, or the source expression's
  // value, narrowed to the chunk. 1 ok, 0 after a run-time error.
  int evaluate(ScriptValue& context) override;
  int getContainer(ScriptValue& context, Variable*& variable, Variant*& value) override;
  Variable* getVariable(ScriptValue& context) override;
  // Writes the context's value through the reference by put mode (7 into, 1 after, 4 before)
  // into a variable, a resource, a field or another object's text, padding a chunk that lies
  // past the end. 1 ok; 0 after a run-time error.
  int putValue(ScriptValue& context, int mode);
  // Removes the chunk from its variable, field or button text, or parks the object for
  // deletion between events. 1 ok; 0 after a run-time error.
  int deleteTarget(ScriptValue& context);
  // A property of the object, or of the chunk of a field's text. 1 ok, 0 after an error.
  // resolve with re-reading allowed; 0 after recording errorCode when nothing is found.
  int resolveOrRecord(ScriptValue& context, BaseObject*& object, uint32_t& cardId, uint32_t errorCode);
  // The resource clause's name evaluated into the value and replaced by the resource's
  // content. 0 after kRuntimeReferenceVariable, or kRuntimeRestricted in restricted mode.
  int readResource(ScriptValue& value);
  // Stores the value into the resource the reference names (the whole of it, or before or after
  // its contents); 0 after a recorded error. A failed write leaves its reason in the result.
  int putResource(ScriptValue& context, int mode);
  int getProperty(int code, ScriptValue& value, StringRef key, bool effective);
  // Sets a property of the object, of a chunk of a field's text, or of a button's menu line.
  int setProperty(int code, ScriptValue& value, StringRef name, StringRef key, bool raw);
  // Selects a field's text range, a button's menu line or (mode 3, no chunk) the object in
  // edit mode; mode 1 a caret after the chunk, 4 before it. whole: all of a field's text.
  int selectChunk(ScriptValue& context, int mode, bool whole, bool replaceSelection);
  // The field and the character range of the chunk, for commands that edit field text.
  int locateFieldChunk(ScriptValue& context, Field*& field, uint32_t& cardId, uint32_t& start, uint32_t& end);
  // Sets a true/false property of the object, or (with a chunk part) marks, unmarks, enables
  // or disables a line of a button's menu.
  int setFlagProperty(ScriptValue& context, int code, bool on);
  // The object the reference names when the statement runs, and the id of the card it was
  // addressed on (0 when none). 1 with the object; 0 without (most failures record a run-time
  // error). reread lets a container's or expression's value be read again as a reference; the
  // chunk parts such a text brings apply to the operation that is running, until the next
  // resolution.
  int resolve(ScriptValue& context, BaseObject*& object, uint32_t& cardId, bool reread);
  // The number of chunks (word codes 61-65) of the reference's text, or of objects of a type
  // (word codes 60 and below) in the referenced object, stored into the value as a number.
  // 1, or 0 when the reference's text could not be read.
  int countParts(int wordCode, int prefix, ScriptValue& value);
  // For a position function (kReferencePosition): the character range of the field's text it means.
  int getFunctionRange(Field* field, uint32_t& start, uint32_t& end);
  // The variable node of a container reference, else the source expression's.
  VariableNode* getVariableNode() override;

  // Evaluates the numbers of the chunk parts in force into the ordinals, in the order line, item,
  // word, token, character, up to the first that is no number.
  void evaluateOrdinals(ScriptValue& context, ChunkOrdinals& ordinals);
  // The character range of the chunk parts in the value's text, for the purpose, with the
  // ordinals evaluated before the text was read. source: the Variant the text was read from,
  // whose chunk cursor a read may use and keep (null when none). 1, or 0 after a run-time error.
  int locateChunk(ScriptValue& value, const ChunkOrdinals& ordinals, uint32_t& start, uint32_t& end,
                  ChunkPurpose purpose, Variant* source);
  // The same with the ordinals evaluated first, for a text that no ordinal can change.
  int locateChunk(ScriptValue& value, uint32_t& start, uint32_t& end, ChunkPurpose purpose);
  // Narrows the value's text to the chunk. 1, or 0 after kRuntimeChunkLocate.
  int extractChunk(ScriptValue& value, const ChunkOrdinals& ordinals, Variant* source);
  // A chunk part as a 0-based index and a number of chunks, both 0 or more, from its evaluated
  // numbers; the counter gives the number of chunks of [begin, end) when the part needs it,
  // unless knownCount already holds it (it is negative when not known, and keeps what the
  // counter gave). The arithmetic is 64-bit and saturates: numbers beyond the 64-bit range
  // stand for its ends. 1, or 0 after a run-time error.
  int computeOrdinal(const ObjectRefClause* part, const ChunkOrdinals::Part& numbers, int64_t& index,
                     int64_t& count, ScriptValue& context, const uint8_t* begin, const uint8_t* end,
                     ChunkCounter counter, int64_t& knownCount);
  // Moves each chunk part the other reference has into this one (replacing this one's).
  void takeChunkParts(ObjectRef& other);

  // Whether a chunk part is given, or the reference is a text range given by a position
  // function; and whether no chunk part is given. Both count the parts of a text re-read in
  // the running operation.
  bool refersToText() const;
  bool hasNoChunk() const;
  // The chunk parts in force: the node's own, each replaced by the one a text re-read in the
  // running operation brought.
  ChunkParts chunkParts() const;
  // Whether a stack, background, card, group or control clause is given.
  bool hasObjectClause() const;

  ObjectRefClause* resourceClause = nullptr;
  ObjectRefClause* stackChain = nullptr;
  ObjectRefClause* backgroundClause = nullptr;
  ObjectRefClause* cardClause = nullptr;
  ObjectRefClause* groupChain = nullptr;
  ObjectRefClause* controlClause = nullptr;
  ObjectRefClause* linePart = nullptr;
  ObjectRefClause* tokenPart = nullptr;
  ObjectRefClause* itemPart = nullptr;
  ObjectRefClause* wordPart = nullptr;
  ObjectRefClause* characterPart = nullptr;
  Expression* source = nullptr;
  VariableNode* variableNode = nullptr;
  BaseObject* compileTimeObject = nullptr;
  uint32_t kind = kReferenceObject;
  uint32_t functionCode = 0;
  uint8_t marked = 0;
  ObjectRef* next = nullptr;  // not followed or freed by the reference itself

 private:
  // The reference read from a value's text by the last resolution, with the scanner whose
  // text its expressions point into; its chunk parts override the node's own (see chunkParts).
  struct Reread;
  Reread* reread = nullptr;
  void dropReread();
  // Keeps a reference read from a text (and its scanner) as the re-read parts; takes both.
  void keepReread(Scanner* scanner, ObjectRef* reference);
  // Resolution steps (ObjectResolution.cpp).
  int resolveReread(ScriptValue& context, BaseObject*& object, uint32_t& cardId);
  // The field range of the chunk (ObjectRefAccess.cpp).
  int resolveFieldRange(ScriptValue& value, Field* field, uint32_t cardId, uint32_t& start, uint32_t& end,
                        ChunkPurpose purpose);
  // The Variant of the variable the reference reads, named without a key (as a container or as
  // the whole source expression), whose chunk cursor reads may use; else null.
  Variant* variableSource() const;
  void recordRun(uint32_t code) const;
  void recordRun(uint32_t code, StringRef source) const;
};
