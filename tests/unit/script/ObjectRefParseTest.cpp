// Parsing object and chunk references: which clauses a phrase fills, in which order clauses may
// come, ranges, containers, fixed objects, and the compile errors of the phrases that fail.
#include <gtest/gtest.h>

#include <string>

#include "script/ErrorList.h"
#include "script/ExpressionPrinter.h"
#include "script/Handler.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/Script.h"

namespace {

// One line per filled slot: "<slot> k<key> t<type> p<prefix>" for clauses (chains in order),
// then the kind, the function code when set, the marked flag and whether a source expression
// or a variable node is held.
std::string describe(const ObjectRef& ref) {
  std::string out;
  auto clause = [&](const char* slot, const ObjectRefClause* c) {
    for (; c; c = c->next) {
      out += std::string(slot) + " k" + std::to_string(c->key) + " t" + std::to_string(c->type);
      if (c->prefix) out += " p" + std::to_string(c->prefix);
      if (c->second) out += " range";
      out += "; ";
      if (c->next && std::string(slot) != "stack" && std::string(slot) != "group") break;
    }
  };
  clause("char", ref.characterPart);
  clause("token", ref.tokenPart);
  clause("word", ref.wordPart);
  clause("item", ref.itemPart);
  clause("line", ref.linePart);
  clause("control", ref.controlClause);
  clause("group", ref.groupChain);
  clause("card", ref.cardClause);
  clause("bg", ref.backgroundClause);
  clause("stack", ref.stackChain);
  out += "kind " + std::to_string(ref.kind);
  if (ref.functionCode) out += " fn" + std::to_string(ref.functionCode);
  if (ref.marked) out += " marked";
  if (ref.source) out += " source";
  if (ref.variableNode) out += " variable";
  return out;
}

class ObjectRefParseTest : public ::testing::Test {
 protected:
  void SetUp() override { gCompileErrors = &errors; }
  void TearDown() override { gCompileErrors = nullptr; }

  // Parses the text as a reference (container mode when asked) inside a handler of a compiled
  // script, so that plain words can name variables. Answers the description or the errors,
  // and the token that follows.
  std::string parse(const std::string& text, bool container = false, std::string* next = nullptr) {
    errors.clear();
    if (script.compile(nullptr, "on test\n  put 1 into known\nend test\n") != 1) return "no script";
    Handler* handler = nullptr;
    script.findHandler(kMessageHandler, StringRef::fromCString("test"), handler);
    Scanner scanner(nullptr, &script, text.c_str());
    scanner.handler = handler;
    ObjectRef ref(container ? kReferenceContainer : kReferenceObject);
    const int status = ref.parse(scanner, kNoArticle);
    if (next) {
      int tokenClass = 0;
      *next = scanner.nextToken(tokenClass) == kScanToken ? std::string(scanner.token.view()) : "";
    }
    if (!status) return "error " + std::string(errors.getText().text.view());
    return describe(ref);
  }

  ErrorList errors;
  Script script;
};

TEST_F(ObjectRefParseTest, PhrasesFillTheirClauses) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"char 2 of line 3 of field 1", "char k27 t65; line k27 t61; control k27 t58; kind 0"},
      {"field 1 of button 2", "control k27 t49; kind 0"},  // only the outer control stays
      {"card field 1", "control k27 t58 p45; kind 0"},
      {"bg button \"b\" of card 3", "control k27 t49 p44; card k27 t45; kind 0"},
      {"button id 12", "control k26 t49; kind 0"},
      {"field name 12 of card 2", "control k26 t58; card k27 t45; kind 0"},  // any property word
      {"the third word of line 1 of field \"x\"", "word k12 t63; line k27 t61; control k27 t58; kind 0"},
      {"word 1 of the last line of x", "word k27 t63; kind 0 source"},  // an article phrase is a value
      {"line 2 to 4 of \"abc\"", "line k28 t61 range; kind 3 source"},
      {"button 1 of group 2 of group 3", "control k27 t49; group k27 t47; group k27 t47; kind 0"},
      {"card 1 of stack \"a\" of stack \"b\"", "card k27 t45; stack k27 t41; stack k27 t41; kind 0"},
      {"this card", "card k9 t45; kind 0"},
      {"marked card 2", "card k27 t45; kind 0 marked"},
      {"word 1 of 42", "word k27 t63; kind 3 source"},
      {"item 1 of known", "item k27 t62; kind 3 source"},
      {"char 1 of (1 + 2)", "char k27 t65; kind 0 source"},
      {"char 1 of the target", "char k27 t65; kind 0 source"},  // an article phrase is a value
      {"the target", "kind 6 fn200"},
      {"the target()", "kind 6 fn200"},
      {"the owner of field 1", "kind 26 fn146 source"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

TEST_F(ObjectRefParseTest, ContainerModeMakesPlainWordsVariables) {
  EXPECT_EQ(parse("known", true), "kind 2 variable");
  EXPECT_EQ(parse("line 2 of fresh", true), "line k27 t61; kind 2 variable");  // a new implicit local
  EXPECT_EQ(parse("known[\"k\"]", true), "kind 2 variable");
  EXPECT_EQ(parse("char 1 of the target", true), "char k27 t65; kind 6 fn200");
  EXPECT_EQ(parse("the known", true), "error 44,1,5,known");
  EXPECT_EQ(parse("line 1 of empty", true), "error 44,1,11,empty");  // a constant is no container
}

TEST_F(ObjectRefParseTest, WrongPhrasesFailWithTheirCompileError) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"line 1 of char 2 of x", "error 37,1,11,char"},          // a line inside a character
      {"field 1 of card 2 of field 3", "error 37,1,22,field"},  // a field outside a card
      {"button 1 of button 2", "error 37,1,13,button"},
      {"line 1 to 2 to 3 of x", "error 39,1,13,to"},
      {"line 1 of", "error 41,1,8"},
      {"line 1 into x", "error 38,1,8,into"},
      {"field 1 of 7", "error 41,1,12,7"},
      {"line (1 of x", "error 119,1,9,of\n43,1,9,of"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

TEST_F(ObjectRefParseTest, TheReferenceEndsWhereTheCommandGoesOn) {
  std::string next;
  EXPECT_EQ(parse("field 1 to 3", false, &next), "control k27 t58; kind 0");
  EXPECT_EQ(next, "to");  // the range word after an object belongs to the command
  EXPECT_EQ(parse("line 2 of known into y", false, &next), "line k27 t61; kind 3 source");
  EXPECT_EQ(next, "into");
}

}  // namespace
