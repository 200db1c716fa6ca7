// Resolving references against a small document: a stack of three cards with fields, buttons and
// groups; clause forms, errors, fixed objects, references held in variables and their chunk
// parts, and counting.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/PopupTracking.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "script/VariableNode.h"
#include "text/Field.h"
#include "values/Variable.h"

namespace {

// Fixture around the stack "Doc": card one holds field Title and button OK, card two the nested
// groups, card three the fields Intro and Notes and the button Go. A test turns a phrase into an
// ObjectRef with parse, then runs that node through resolve, evaluate, countParts or deleteTarget,
// using a context built from script and handler.
class ObjectResolutionTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Doc");
    // Cards are numbered by the order of these calls, so cards[0] answers to "card 1" in the
    // phrases and cards[2] to "card 3".
    for (const char* cardName : {"one", "two", "three"}) {
      Card* card = addCard(stack);
      card->setName(StringRef::fromCString(cardName));
      cards.push_back(card);
    }
    title = place(new Field(), "Title", cards[0]);
    place(new Button(), "OK", cards[0]);
    place(new Field(), "Intro", cards[2]);
    notes = place(new Field(), "Notes", cards[2]);
    go = place(new Button(), "Go", cards[2]);
    // On card two: group "outer" holds group "inner", which holds button "deep".
    outer = place(new Group(), "outer", cards[1]);
    inner = child(new Group(), "inner", outer);
    deep = child(new Button(), "deep", inner);
    // The handler declares gRef as a global, so a phrase parsed with it can name gRef and global()
    // can reach the value. ASSERT leaves SetUp when the compile fails, before the handler is
    // looked up.
    ASSERT_EQ(script.compile(nullptr, "on test\n  global gRef\n  put 1 into gRef\nend test\n"), 1);
    script.findHandler(kMessageHandler, StringRef::fromCString("test"), handler);
  }

  // The owner is the stack even though the control sits on a card. The id is drawn from the stack
  // and set before registerObject, so that the control is registered under its final id.
  template <class T>
  T* place(T* control, const char* controlName, Card* on) {
    control->setName(StringRef::fromCString(controlName));
    control->owner = stack;
    control->id = stack->newObjectId();
    stack->registerObject(control);
    on->addControl(control, false);
    return control;
  }
  // The ring head is read into a local, extended by appendTo and stored back with setChildren,
  // which matters for the first child of an empty group. Unlike place, this helper does not call
  // registerObject itself; the tests reach these controls through their groups.
  template <class T>
  T* child(T* control, const char* controlName, Group* group) {
    control->setName(StringRef::fromCString(controlName));
    control->id = stack->newObjectId();
    Control* ring = group->children;
    control->appendTo(ring);
    group->setChildren(ring);
    return control;
  }

  // Parses the text as a reference; null (with a failed expectation) when it does not parse.
  ObjectRef* parse(const std::string& text, bool container = false) {
    // The scanner gets a bare pointer into the text, so the string must stay where it is. A
    // std::list does not move its earlier elements when one is added; a vector could.
    texts.push_back(text);
    Scanner scanner(nullptr, &script, texts.back().c_str());
    scanner.handler = handler;
    auto* ref = new ObjectRef(container ? kReferenceContainer : kReferenceObject);
    refs.emplace_back(ref);
    EXPECT_EQ(ref->parse(scanner, kNoArticle), 1) << text << ": " << gCompileErrors->accumulated;
    return ref;
  }
  // The object the text names (null when none), its card id, and the errors it recorded.
  BaseObject* resolve(const std::string& text, uint32_t* cardId = nullptr) {
    // Clearing here means that runtimeErrors() after several calls speaks for the last one only.
    // Calls made on parse() directly do not clear, so their errors add up.
    gRuntimeErrors->clear();
    ObjectRef* ref = parse(text);
    BaseObject* object = nullptr;
    uint32_t card = 0;
    ScriptValue context(nullptr, &script, handler);
    const int status = ref->resolve(context, object, card, true);
    // Status and object must agree: success comes with an object, failure leaves the pointer null.
    EXPECT_EQ(status != 0, object != nullptr) << text;
    if (cardId) *cardId = card;
    return object;
  }
  // findVariable hands out a node that must be deleted here. The Variable it resolves to is not
  // part of the node, so it can still be used after the delete.
  Variable* global() {
    VariableNode* node = nullptr;
    EXPECT_TRUE(handler->findVariable(StringRef::fromCString("gRef"), node));
    Variable* variable = node->resolve();
    delete node;
    return variable;
  }

  Stack* stack = nullptr;
  std::vector<Card*> cards;
  Field* title = nullptr;
  Field* notes = nullptr;
  Button* go = nullptr;
  Group* outer = nullptr;
  Group* inner = nullptr;
  Button* deep = nullptr;
  Script script;
  Handler* handler = nullptr;
  std::list<std::string> texts;
  std::vector<std::unique_ptr<ObjectRef>> refs;
};

TEST_F(ObjectResolutionTest, ClausesFindTheirObjects) {
  // With card three current, "field 2" without a card clause counts Intro, then Notes. The
  // lower-case "notes" and "doc" also show that names match whatever their case.
  stack->currentCard = cards[2];
  uint32_t cardId = 0;
  EXPECT_EQ(resolve("field \"notes\" of card 3", &cardId), notes);
  EXPECT_EQ(cardId, cards[2]->id);
  EXPECT_EQ(resolve("field 2", &cardId), notes);  // on the current card
  EXPECT_EQ(cardId, cards[2]->id);
  EXPECT_EQ(resolve("field id " + std::to_string(notes->id) + " of card \"three\""), notes);
  EXPECT_EQ(resolve("the last button of card 3"), go);
  EXPECT_EQ(resolve("card field 1 of card 1"), title);
  EXPECT_EQ(resolve("card 2"), cards[1]);
  EXPECT_EQ(resolve("this card"), cards[2]);
  EXPECT_EQ(resolve("card 2 of this stack"), cards[1]);
  EXPECT_EQ(resolve("stack \"doc\""), stack);
  EXPECT_EQ(resolve("card \"one\" of stack \"Doc\""), cards[0]);
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(ObjectResolutionTest, AFieldByIdOffTheCurrentCardIsFoundAmongTheStacksObjects) {
  EXPECT_EQ(resolve("field id " + std::to_string(notes->id)), notes);  // current card is one
  EXPECT_EQ(resolve("field id 9999"), nullptr);
  EXPECT_EQ(runtimeErrors(), "89,1,1,9999");
}

TEST_F(ObjectResolutionTest, WhatIsMissingGivesItsRunTimeError) {
  struct Case {
    const char* text;
    const char* errors;
  };
  // Each error reads code, line, column and sometimes the name looked for. The outer clause is
  // settled first: "field 1 of card 7" reports the missing card with 88, not the field with 89.
  const Case cases[] = {
      {"field 1 of card 7", "88,1,1"},
      {"field \"nothing\"", "89,1,1,nothing"},
      {"card \"nothing\"", "88,1,1"},
      {"card 1 of stack \"elsewhere\"", "91,1,1"},
      {"group 5", "87,1,1"},
      {"the owner of stack \"Doc\"", "92,1,1"},  // an open main stack has no owner to name
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolve(c.text), nullptr) << c.text;
    EXPECT_EQ(runtimeErrors(), c.errors) << c.text;
  }
}

TEST_F(ObjectResolutionTest, AFailedResolutionRecordsNothingWhileErrorsAreSuppressed) {
  // The depth is a global counter, so the decrement must be reached. EXPECT lets the test go on
  // after a failure, where ASSERT would leave errors suppressed for later tests.
  ++gErrorSuppressDepth;
  EXPECT_EQ(resolve("field 7"), nullptr);
  --gErrorSuppressDepth;
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(ObjectResolutionTest, TheOwnerAndTheFixedObjects) {
  EXPECT_EQ(resolve("the owner of card 2"), stack);
  // The owner named is the card on which the field was addressed, although the field's own owner
  // pointer is the stack.
  EXPECT_EQ(resolve("the owner of field \"notes\" of card 3"), cards[2]);
  EXPECT_EQ(resolve("the owner of this stack"), nullptr);  // an open main stack has no owner to name
  gMessageTarget = go;
  uint32_t cardId = 0;
  EXPECT_EQ(resolve("the target", &cardId), go);
  // The target arrives without a card of its own, so the card id is that of the current card, one,
  // even though the button lies on card three.
  EXPECT_EQ(cardId, cards[0]->id);
  EXPECT_EQ(resolve("field 2 of card 3 of the target"), go);  // a control ignores the clauses
  gMessageTarget = cards[2];
  EXPECT_EQ(resolve("field 2 of the target"), notes);  // a card is where the clauses start
  gTrackedObject = go;
  EXPECT_EQ(resolve("the menuObject"), go);
  gTrackedObject = nullptr;
  EXPECT_EQ(resolve("the menuObject"), nullptr);
  EXPECT_EQ(runtimeErrors(), "92,1,1");
  gMessageTarget = nullptr;
  EXPECT_EQ(resolve("the target"), nullptr);
  EXPECT_EQ(runtimeErrors(), "92,1,1");
}

TEST_F(ObjectResolutionTest, AVariableHoldingAReferenceResolvesToItsObject) {
  global()->value.setText(StringRef::fromCString("field \"Notes\" of card 3"));
  // Container mode makes the plain word gRef a variable. The last argument of resolve then decides
  // whether the variable's text may be read again as a reference.
  ObjectRef* ref = parse("gRef", true);
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  ScriptValue context(nullptr, &script, handler);
  EXPECT_EQ(ref->resolve(context, object, cardId, true), 1);
  EXPECT_EQ(object, notes);
  EXPECT_EQ(cardId, cards[2]->id);  // the card it was addressed on, not the current card
  EXPECT_EQ(ref->resolve(context, object, cardId, false), 0);  // re-reading must be allowed
  global()->value.setText(StringRef::fromCString("field \"Notes\" of card 3 and more"));
  EXPECT_EQ(ref->resolve(context, object, cardId, true), 0);
  // The list is not cleared between the two failing calls, so both are in it. Text left over after
  // a valid reference, here "and more", makes the whole text fail.
  EXPECT_EQ(gRuntimeErrors->accumulated, "69,1,1\n69,1,1,field \"Notes\" of card 3 and more");
}

TEST_F(ObjectResolutionTest, ChunkPartsOfAReReadTextServeOnlyThatRun) {
  ObjectRef* ref = parse("gRef", true);
  ScriptValue context(nullptr, &script, handler);
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  auto located = [&](const char* referenceText) {
    global()->value.setText(StringRef::fromCString(referenceText));
    EXPECT_EQ(ref->resolve(context, object, cardId, true), 1) << referenceText;
    ScriptValue text(context);
    text.setText(StringRef::fromCString("a b\nc d"));
    uint32_t start = 0, end = 0;
    EXPECT_EQ(ref->locateChunk(text, start, end, ChunkPurpose::kRead), 1);
    return std::string(text.getText().view().substr(start, end - start));
  };
  EXPECT_EQ(located("word 2 of line 2 of field 1"), "d");
  EXPECT_EQ(located("word 1 of field 1"), "a");  // the earlier line part is gone
  EXPECT_EQ(located("field 1"), "a b\nc d");
  EXPECT_TRUE(ref->hasNoChunk());
  EXPECT_EQ(ref->linePart, nullptr);  // the node itself never changes
}

TEST_F(ObjectResolutionTest, DeletingAControlParksItForDeletionBetweenEvents) {
  ScriptValue context(nullptr, &script, handler);
  EXPECT_EQ(parse("field \"Notes\" of card 3", true)->deleteTarget(context), 1);
  ASSERT_NE(gDeferredDeletions, nullptr);
  EXPECT_EQ(gDeferredDeletions, static_cast<ListNode*>(notes));  // alive until the loop's next turn
  EXPECT_EQ(resolve("field \"Notes\" of card 3"), nullptr);
  EXPECT_EQ(runtimeErrors(), "89,1,1,Notes");
  // A chunk of an object that holds no text of its own cannot be deleted.
  gRuntimeErrors->clear();
  EXPECT_EQ(parse("line 1 of card 3", true)->deleteTarget(context), 0);
  EXPECT_EQ(runtimeErrors(), "65,1,1");
}

// Three failures give four lines: the card and the group are found but hold no text, 94 each,
// while the missing field records 89 from the lookup and then 77.
TEST_F(ObjectResolutionTest, OnlyObjectsThatHoldTextEvaluate) {
  ScriptValue value(nullptr, &script, handler);
  EXPECT_EQ(parse("card 2")->evaluate(value), 0);
  EXPECT_EQ(parse("word 1 of group 1 of card 2")->evaluate(value), 0);
  EXPECT_EQ(parse("field \"none\"")->evaluate(value), 0);
  EXPECT_EQ(runtimeErrors(), "94,1,1\n94,1,1\n89,1,1,none\n77,1,1");
}

TEST_F(ObjectResolutionTest, AChunkOfTheOwnerIsTakenFromTheOwnersName) {
  ScriptValue value(nullptr, &script, handler);
  ASSERT_EQ(parse("the owner of field \"notes\" of card 3", true)->evaluate(value), 1);
  EXPECT_EQ(std::string(value.getText().view()), "card \"three\"");
  // The chunk is cut from the owner's name as text, card "three", so its second word keeps the
  // quotation marks.
  ASSERT_EQ(parse("word 2 of the owner of field \"notes\" of card 3", true)->evaluate(value), 1);
  EXPECT_EQ(std::string(value.getText().view()), "\"three\"");
  // Evaluating succeeds with an empty text here, whereas resolving the same phrase fails, because
  // there is no object to return.
  ASSERT_EQ(parse("the owner of this stack", true)->evaluate(value), 1);
  EXPECT_EQ(std::string(value.getText().view()), "");  // an open main stack has no owner to name
}

// The first argument is the code of the kind to count, the same numbers the parsed clauses carry:
// 45 cards, 49 buttons, 58 fields, 61 lines, 62 items, 65 characters. The count is left in
// value.number.
TEST_F(ObjectResolutionTest, CountsObjectsOfTheReferencedObject) {
  ScriptValue value(nullptr, &script, handler);
  EXPECT_EQ(parse("card 3")->countParts(58, 0, value), 1);
  EXPECT_EQ(value.number, 2);
  EXPECT_EQ(parse("this stack")->countParts(45, 0, value), 1);
  EXPECT_EQ(value.number, 3);
  EXPECT_EQ(parse("card 1")->countParts(49, 0, value), 1);  // the buttons of a card
  EXPECT_EQ(value.number, 1);
  EXPECT_EQ(parse("group \"inner\" of card 2")->countParts(49, 0, value), 1);  // and of a group
  EXPECT_EQ(value.number, 1);
  EXPECT_EQ(parse("(1)")->countParts(45, 0, value), 1);  // no object named: the default stack
  EXPECT_EQ(value.number, 3);
  EXPECT_EQ(runtimeErrors(), "");
  EXPECT_EQ(parse("card 9")->countParts(58, 0, value), 0);  // never the fields of another card
  EXPECT_EQ(parse("card 1 of stack \"elsewhere\"")->countParts(58, 0, value), 0);
  EXPECT_EQ(runtimeErrors(), "88,1,1\n91,1,1");
  // A reference to text counts inside its chunk: word 2 of "a b c" is "b", one character. A
  // trailing comma starts no further item, so "a,b," has two, and an empty text has no lines.
  EXPECT_EQ(parse("word 2 of \"a b c\"")->countParts(65, 0, value), 1);
  EXPECT_EQ(value.number, 1);
  EXPECT_EQ(parse("\"a,b,\"")->countParts(62, 0, value), 1);
  EXPECT_EQ(value.number, 2);
  EXPECT_EQ(parse("\"\"")->countParts(61, 0, value), 1);
  EXPECT_EQ(value.number, 0);
}

// The group chain is followed from the card inwards: group 1 of card 2 is outer, group 1 of that
// is inner, and button 1 of that is deep. A number therefore counts within the enclosing group,
// not over the whole card.
TEST_F(ObjectResolutionTest, AControlInsideAGroupInsideAGroup) {
  EXPECT_EQ(resolve("button \"deep\" of group \"inner\" of group \"outer\" of card 2"), deep);
  EXPECT_EQ(resolve("group \"inner\" of group 1 of card 2"), inner);
  EXPECT_EQ(resolve("button 1 of group 1 of group 1 of card 2"), deep);  // outermost first
  EXPECT_EQ(
      resolve("button id " + std::to_string(deep->id) + " of group \"inner\" of group \"outer\" of card 2"),
      deep);
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
