// The statement, function and operator factories: classes per code, the constants of shared
// classes, plain nodes for codes without a class, and allocation failure.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "commands/ApplicationCommands.h"
#include "commands/ArrayCommands.h"
#include "commands/ClipboardCommands.h"
#include "commands/EncryptionCommands.h"
#include "commands/GoCommand.h"
#include "commands/MediaCommands.h"
#include "commands/MessageCommands.h"
#include "commands/OpenWindowCommand.h"
#include "commands/SearchCommands.h"
#include "commands/ShowHideCommands.h"
#include "commands/StreamCommands.h"
#include "commands/TextCommands.h"
#include "commands/ValueCommands.h"
#include "commands/VisualEffectCommand.h"
#include "functions/ChunkOffsetFunction.h"
#include "functions/FunctionBases.h"
#include "functions/MathFunctions.h"
#include "functions/PatternFunctions.h"
#include "functions/RuntimeFunctions.h"
#include "script/ControlStructures.h"
#include "script/FunctionFactory.h"
#include "script/LiteralNodes.h"
#include "script/Operators.h"
#include "script/StatementFactory.h"
#include "shell/Allocator.h"

namespace {

// Makes the statement for the code and hands it over as a T, or gives null when the factory made
// another class. The first pointer keeps ownership until the cast has succeeded, so a node of the
// wrong class is deleted on the early return. Releasing it before the check would leak that node,
// and not releasing it at all would delete a matching one twice.
template <class T>
std::unique_ptr<T> madeStatement(int code) {
  std::unique_ptr<Statement> node(makeStatement(code));
  T* typed = dynamic_cast<T*>(node.get());
  if (!typed) return nullptr;
  node.release();
  return std::unique_ptr<T>(typed);
}

// The same hand-over as madeStatement, for expression nodes from makeFunction.
template <class T>
std::unique_ptr<T> madeFunction(int code) {
  std::unique_ptr<Expression> node(makeFunction(code));
  T* typed = dynamic_cast<T*>(node.get());
  if (!typed) return nullptr;
  node.release();
  return std::unique_ptr<T>(typed);
}

TEST(StatementFactoryTest, PlainStatementsForCodesWithoutAClass) {
  // 84 and 115 lie inside the range 1 to 128 but have no class of their own; 0, 129 and -1 lie
  // outside it. Both kinds must still give a usable node, not null.
  for (int code : {0, 84, 115, 129, -1}) {
    std::unique_ptr<Statement> node(makeStatement(code));
    ASSERT_NE(node, nullptr) << code;
    // typeid compares the exact class of the object. A dynamic_cast to Statement would succeed for
    // derived classes too and prove nothing here.
    EXPECT_EQ(typeid(*node), typeid(Statement)) << code;
  }
  // The reverse check: each code in the range, apart from the two gaps, must give a class derived
  // from Statement.
  for (int code = 1; code <= 128; ++code) {
    std::unique_ptr<Statement> node(makeStatement(code));
    ASSERT_NE(node, nullptr) << code;
    if (code != 84 && code != 115) {
      EXPECT_NE(typeid(*node), typeid(Statement)) << code;
    }
  }
}

TEST(StatementFactoryTest, WindowModesOfTheNineWindowCommands) {
  // The two arrays are paired by index: code 32 must give window mode 13, code 60 mode 5. A new
  // entry goes at the same place in both, and the loop bound grows with them.
  const int codes[] = {32, 60, 61, 66, 67, 73, 77, 105, 114};
  const int modes[] = {13, 5, 3, 9, 4, 8, 7, 6, 1};
  for (int i = 0; i < 9; ++i) {
    auto node = madeStatement<OpenWindowCommand>(codes[i]);
    ASSERT_NE(node, nullptr) << codes[i];
    EXPECT_EQ(node->windowMode, modes[i]) << codes[i];
  }
}

TEST(StatementFactoryTest, ConstantsOfSharedClasses) {
  struct FlagCase {
    int code;
    uint32_t property;
    uint8_t value;
  };
  // The codes come in pairs that share one property and differ in the value: 26 sets property 238
  // to 1 and 34 sets it to 0.
  for (FlagCase c :
       {FlagCase{26, 238, 1}, FlagCase{34, 238, 0}, FlagCase{48, 422, 1}, FlagCase{121, 422, 0}}) {
    auto node = madeStatement<SetFlagCommand>(c.code);
    ASSERT_NE(node, nullptr) << c.code;
    EXPECT_EQ(node->property, c.property) << c.code;
    EXPECT_EQ(node->value, c.value) << c.code;
  }
  // Four consecutive codes share the class, and the offset from 95 is the form: code 97 gives form
  // 2. The key kind is the same for all four.
  for (int form = 0; form < 4; ++form) {
    auto node = madeStatement<RsaCommand>(95 + form);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->form, form);
    EXPECT_EQ(node->keyKind, 2u);
  }
  // The temporary node lives until the end of the full expression, so its field is read before the
  // node is deleted.
  EXPECT_EQ(madeStatement<DoCommand>(22)->callerContext, 1);
  EXPECT_EQ(madeStatement<DoCommand>(29)->callerContext, 0);
  auto call = madeStatement<SendCommand>(8);
  auto send = madeStatement<SendCommand>(103);
  EXPECT_EQ(call->setTarget, 0);
  EXPECT_EQ(send->setTarget, 1);
  EXPECT_EQ(send->toProgram, 0);
  EXPECT_EQ(send->waitForReply, 1);
  // The mode is a set of bits in an unsigned value: code 14 starts with only the top bit set, code
  // 108 with none.
  EXPECT_EQ(madeStatement<SplitCombineCommand>(14)->mode, 0x80000000u);
  EXPECT_EQ(madeStatement<SplitCombineCommand>(108)->mode, 0u);
  EXPECT_EQ(madeStatement<UnionIntersectCommand>(52)->flags, 1u);
  EXPECT_EQ(madeStatement<UnionIntersectCommand>(122)->flags, 0u);
  EXPECT_EQ(madeStatement<CipherCommand>(23)->decrypt, 1);
  EXPECT_EQ(madeStatement<CipherCommand>(35)->decrypt, 0);
  EXPECT_EQ(madeStatement<MarkCommand>(59)->value, 1);
  EXPECT_EQ(madeStatement<MarkCommand>(125)->value, 0);
  EXPECT_EQ(madeStatement<MarkCommand>(59)->mode, 1u);
  EXPECT_EQ(madeStatement<PlayCommand>(71)->prepareOnly, 0);
  EXPECT_EQ(madeStatement<PlayCommand>(75)->prepareOnly, 1);
  EXPECT_EQ(madeStatement<PlayCommand>(75)->layer, 45u);
  EXPECT_EQ(madeStatement<PlayCommand>(75)->keyKind, 27u);
  EXPECT_EQ(madeStatement<StartCommand>(55)->kind, 7u);
  EXPECT_EQ(madeStatement<StartCommand>(109)->kind, 0u);
  EXPECT_EQ(madeStatement<IgnoredCommand>(24)->flag, 1);
  EXPECT_EQ(madeStatement<IgnoredCommand>(118)->flag, 0);
  EXPECT_FALSE(madeStatement<CopyCommand>(18)->isCut());
  EXPECT_TRUE(madeStatement<CopyCommand>(21)->isCut());
  EXPECT_EQ(madeStatement<LocalDeclaration>(16)->constantFlag, 1);
  EXPECT_EQ(madeStatement<LocalDeclaration>(56)->constantFlag, 0);
}

TEST(StatementFactoryTest, ConstructorDefaults) {
  // Nothing has been parsed into these nodes, so the fields hold what construction alone leaves in
  // them. A script that omits an optional part depends on such starting values.
  EXPECT_EQ(madeStatement<CloseCommand>(13)->kind, 4u);
  auto go = madeStatement<GoCommand>(44);
  EXPECT_EQ(go->windowMode, 16u);
  EXPECT_EQ(go->show, 1);
  EXPECT_EQ(madeStatement<PutCommand>(79)->mode, 7);
  EXPECT_EQ(madeStatement<ReadCommand>(81)->unit, 1u);
  EXPECT_EQ(madeStatement<WriteCommand>(128)->unit, 1u);
  EXPECT_EQ(madeStatement<SelectCommand>(102)->positionMode, 3);
  auto sort = madeStatement<SortCommand>(107);
  EXPECT_EQ(sort->chunkKind, 58u);
  EXPECT_EQ(sort->direction, 11u);
  EXPECT_EQ(sort->sortKind, 7u);
  auto open = madeStatement<OpenCommand>(65);
  EXPECT_EQ(open->mode, 5u);
  EXPECT_EQ(open->textMode, 1);
  EXPECT_EQ(open->verify, 1);
  auto effect = madeStatement<VisualEffectCommand>(126);
  EXPECT_EQ(effect->firstCode, 32);
  EXPECT_EQ(effect->secondCode, 38);
  auto switchNode = madeStatement<SwitchStatement>(112);
  // A new switch has neither cases nor a default; the named constant marks the missing default,
  // apart from the case count.
  EXPECT_EQ(switchNode->defaultStart, SwitchStatement::kNoDefault);
  EXPECT_EQ(switchNode->caseCount, 0);
  EXPECT_EQ(madeStatement<HideCommand>(47)->kind, 2u);
  EXPECT_EQ(madeStatement<FindCommand>(39)->mode, 1u);
}

TEST(StatementFactoryTest, NodesOwnTheirMembers) {
  // Filled members go with the node (the sanitizer build reports a leak or a double free).
  auto ifNode = madeStatement<IfStatement>(49);
  // The raw pointers pass to the node, so the test must not delete them. It has no expectations of
  // its own: the check is the destruction at the end of the scope.
  ifNode->condition = new TextLiteralNode(StringRef::fromCString("x"));
  ifNode->thenList = makeStatement(84);
  // The second statement hangs on the first through next, so deleting the list must reach beyond
  // its head. The else list holds another if node whose members are left unfilled.
  ifNode->thenList->next = makeStatement(115);
  ifNode->elseList = makeStatement(49);
  auto split = madeStatement<SplitCombineCommand>(14);
  split->primary = new ConstantNode(StringRef::fromCString("1"), 1);
}

TEST(FunctionFactoryTest, PlainNodesForCodesWithoutAClass) {
  // 202, 214 and 233 are gaps within 1 to 240, the others lie outside that range.
  for (int code : {202, 214, 233, 0, 241, -3}) {
    std::unique_ptr<Expression> node(makeFunction(code));
    ASSERT_NE(node, nullptr) << code;
    EXPECT_EQ(typeid(*node), typeid(Expression)) << code;
    // One above 13, the highest precedence in the operator table below.
    EXPECT_EQ(node->precedence, 14);
  }
  int memberless = 0;
  for (int code = 1; code <= 240; ++code) {
    std::unique_ptr<Expression> node(makeFunction(code));
    ASSERT_NE(node, nullptr) << code;
    // The cast also accepts classes derived from NoArgumentFunction, so the total changes whenever
    // a function moves to or from that base.
    if (dynamic_cast<NoArgumentFunction*>(node.get())) ++memberless;
  }
  EXPECT_EQ(memberless, 108);
}

TEST(FunctionFactoryTest, ConstantsOfSharedClasses) {
  EXPECT_EQ(madeFunction<ScreenRectsFunction>(169)->allScreens, 0);
  EXPECT_EQ(madeFunction<ScreenRectsFunction>(170)->allScreens, 1);
  EXPECT_EQ(madeFunction<InsertedScriptsFunction>(10)->front, 0);
  EXPECT_EQ(madeFunction<InsertedScriptsFunction>(75)->front, 1);
  EXPECT_EQ(madeFunction<PatternMatchFunction>(108)->positions, 1);
  EXPECT_EQ(madeFunction<PatternMatchFunction>(109)->positions, 0);
  // Paired by index again: code 97 searches by chunk code 61, code 139 by 65.
  const int codes[] = {97, 91, 235, 139};
  const int chunks[] = {61, 62, 63, 65};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(madeFunction<ChunkOffsetFunction>(codes[i])->chunkCode, chunks[i]);

  auto abs = madeFunction<AbsFunction>(1);
  abs->argument = new ConstantNode(StringRef::fromCString("-1"), -1);  // deleted with the node
}

TEST(OperatorFactoryTest, ClassesAndPrecedences) {
  // Indexed by operator code, with an unused entry at 0 so that no offset is needed: code 4 has
  // precedence 12, code 27 has 11.
  const int precedence[30] = {0, 1, 13, 13, 12, 13, 11, 11, 11, 11, 10, 10, 9,  9, 8,
                              8, 8, 8,  8,  7,  7,  7,  6,  5,  4,  3,  2,  11, 8, 8};
  for (int code = 1; code <= 29; ++code) {
    std::unique_ptr<Expression> node(makeOperator(code));
    ASSERT_NE(node, nullptr) << code;
    EXPECT_NE(typeid(*node), typeid(Expression)) << code;
    EXPECT_EQ(node->precedence, precedence[code]) << code;
  }
  // The codes just outside both ends of the range give plain nodes.
  for (int code : {0, 30}) {
    std::unique_ptr<Expression> node(makeOperator(code));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(typeid(*node), typeid(Expression));
  }
  // These nodes are constructed directly, without the factory, to check their own defaults.
  EXPECT_EQ(ExpressionListNode().precedence, 9);
  EXPECT_EQ(IsOperator().form, IsOperator::kIs);
  EXPECT_EQ(ThereIsOperator().form, IsOperator::kIs);
}

TEST(FactoryTest, AllocationFailureGivesNull) {
  // The reserves go first, so that the failures set up below reach the factories.
  releaseMemoryReserves();
  testing::internal::CaptureStderr();
  // Set again before each call, since the count covers a single allocation.
  failNextSystemAllocations(1);
  EXPECT_EQ(makeStatement(79), nullptr);
  failNextSystemAllocations(1);
  EXPECT_EQ(makeFunction(1), nullptr);
  failNextSystemAllocations(1);
  EXPECT_EQ(makeOperator(21), nullptr);
  // A code without a class needs an allocation for its plain node too, so it also gives null.
  failNextSystemAllocations(1);
  EXPECT_EQ(makeStatement(500), nullptr);
  testing::internal::GetCapturedStderr();
  // Leaves no failure pending for the tests that run afterwards.
  failNextSystemAllocations(0);
}

}  // namespace
