// The base of object visitors: one visit per kind of object, each forwarding to a more general
// one by default. A visit answers true to go on.
#pragma once

class BaseObject;
class Card;
class Control;
class Group;
class Paragraph;
class Stack;
class TextRun;

// The order of a walk (acceptVisitor): an owner is visited after its children, or before them.
enum VisitOrder : int {
  kVisitOwnerLast = 0,
  kVisitOwnerFirst = 1,
};

class Visitor {
 public:
  virtual ~Visitor() = default;
  virtual bool visitObject(BaseObject*) { return true; }
  virtual bool visitControl(Control* control);
  virtual bool visitStack(Stack* stack);
  virtual bool visitCard(Card* card);
  virtual bool visitGroup(Group* group);
  virtual bool visitParagraph(Paragraph*) { return true; }
  virtual bool visitTextRun(TextRun*) { return true; }
};
